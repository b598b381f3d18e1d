#pragma once

#include <QValidator>

class QLineEdit;

namespace orv {

// What the settings fields let the user type: at most `maxLength` characters (0 for no limit), and,
// optionally, letters turned into upper case as they are typed. Unlike QLineEdit's own length limit,
// a longer text that the editor itself puts into the field stays whole; the user can only shorten it.
class FieldValidator : public QValidator {
public:
  FieldValidator(QLineEdit* edit, int maxLength, bool upperCase);
  State validate(QString& input, int& pos) const override;

private:
  QLineEdit* m_edit;
  int m_maxLength;
  bool m_upperCase;
};

}  // namespace orv
