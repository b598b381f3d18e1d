#include "app/spin_edit.h"

#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "app/qt_text.h"
#include "config/common.h"

namespace orv {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
  // The box itself takes any int; the bounds are kept here, because they may be "none".
  QSpinBox::setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  QSpinBox::setValue(0);
  setFocusPolicy(Qt::StrongFocus);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  connect(this, &QSpinBox::textChanged, this, &SpinEdit::Change);
}

int SpinEdit::bounded(int value) const { return bounded() ? std::clamp(value, m_min, std::max(m_min, m_max)) : value; }

int SpinEdit::value() const {
  const std::string text = toCp(lineEdit()->text());
  if (!IsWholeNumber(trimBlanks(text))) return m_min;
  return std::stoi(std::string(trimBlanks(text)));
}

void SpinEdit::setValue(int value) {
  const int v = bounded(value);
  if (lineEdit()->text() == QString::number(v)) return;
  QSpinBox::setValue(v);
  // QSpinBox keeps its old text when the number is unchanged but the text differs (e.g. after typing).
  if (lineEdit()->text() != QString::number(v)) lineEdit()->setText(QString::number(v));
}

void SpinEdit::setMaxLength(int length) { lineEdit()->setMaxLength(length); }

void SpinEdit::stepBy(int steps) {
  const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * singleStep();
  setValue(static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  selectAll();
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  const int typed = value();
  QSpinBox::focusOutEvent(event);
  setValue(typed);
}

void SpinEdit::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QSpinBox::wheelEvent(event);
}

}  // namespace orv
