#include "widgets/field_validator.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace orv {

FieldValidator::FieldValidator(QLineEdit* edit, int maxLength, bool upperCase)
    : QValidator(edit), m_maxLength(maxLength), m_upperCase(upperCase), m_before(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
}

QValidator::State FieldValidator::validate(QString& input, int& /*pos*/) const {
  if (!m_editorText && m_maxLength > 0 && input.size() > m_maxLength && input.size() > m_before.size()) return Invalid;
  if (m_upperCase) {
    for (QChar& c : input)
      if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - ('a' - 'A'));
  }
  return Acceptable;
}

void FieldValidator::setFieldText(QLineEdit* edit, const QString& text) {
  const auto* validator = dynamic_cast<const FieldValidator*>(edit->validator());
  if (validator) validator->m_editorText = true;
  edit->setText(text);
  if (validator) validator->m_editorText = false;
}

QString RangeSpinBox::numberPart(const QString& text) const {
  QString number = text;
  if (number.startsWith(prefix())) number.remove(0, prefix().size());
  if (!suffix().isEmpty() && number.endsWith(suffix())) number.chop(suffix().size());
  return number.trimmed();
}

QValidator::State RangeSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  if (state != QValidator::Invalid) return state;
  // A whole number, or the start of one, that only lies outside the range: let it stand until the field
  // is left, where the nearer bound replaces it.
  QString number = numberPart(input);
  if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('-'))) number.remove(0, 1);
  for (QChar c : number)
    if (!c.isDigit()) return QValidator::Invalid;
  return QValidator::Intermediate;
}

void RangeSpinBox::fixup(QString& input) const {
  // Called when the field is left with a text that is not acceptable as it stands: a whole number
  // outside the range becomes the nearer bound. (QSpinBox's own correction would take the bound nearest to 0.)
  bool ok = false;
  const qlonglong number = numberPart(input).toLongLong(&ok);
  if (ok) {
    input = textFromValue(static_cast<int>(std::clamp<qlonglong>(number, minimum(), maximum())));
    return;
  }
  QSpinBox::fixup(input);
}

}  // namespace orv
