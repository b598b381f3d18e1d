#pragma once

#include <QSpinBox>
#include <QString>
#include <QValidator>

class QLineEdit;

namespace orv {

// What the settings fields let the user type: at most `maxLength` characters (0 for no limit), and,
// optionally, the letters a to z turned into upper case as they are typed (letters with diacritics stay as
// they are, as everywhere in the editor). Unlike QLineEdit's own length limit, a longer text that the editor
// itself puts into the field (setFieldText) stays whole; the user can only shorten it.
class FieldValidator : public QValidator {
public:
  FieldValidator(QLineEdit* edit, int maxLength, bool upperCase);
  State validate(QString& input, int& pos) const override;

  // Puts `text` into the field as the editor does (at activation): not limited in length, and not typing,
  // so it never counts as the user's change.
  static void setFieldText(QLineEdit* edit, const QString& text);

private:
  int m_maxLength;
  bool m_upperCase;
  // The field's text before the change being validated: QLineEdit already holds the new text when it asks.
  QString m_before;
  mutable bool m_editorText = false;
};

// A spin field in which any whole number can be typed; a number outside the range is brought to the nearer
// bound when the field loses the focus. (QSpinBox on its own refuses the key that would leave the range,
// so 70000 typed into a field that ends at 60000 would become 7000.)
class RangeSpinBox : public QSpinBox {
public:
  using QSpinBox::QSpinBox;

protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

private:
  QString numberPart(const QString& text) const;  // without prefix, suffix and surrounding blanks
};

}  // namespace orv
