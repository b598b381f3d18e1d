/*
 * Validates a settings field's text as it changes, comparing the new input with the text the field
 * already holds.
 */
#include "app/field_validator.h"

#include <QLineEdit>

namespace orv {

FieldValidator::FieldValidator(QLineEdit* edit, int maxLength, bool upperCase)
    : QValidator(edit), m_edit(edit), m_maxLength(maxLength), m_upperCase(upperCase) {}

QValidator::State FieldValidator::validate(QString& input, int& /*pos*/) const {
  // The limit applies only to growing text. With a limit of 4 and "ABCDEF" in the field, "ABCDE"
  // passes because 5 is not above 6, but a seventh letter fails.
  if (m_maxLength > 0 && input.size() > m_maxLength && input.size() > m_edit->text().size()) return Invalid;
  if (m_upperCase) input = input.toUpper();
  return Acceptable;
}

}  // namespace orv
