#include "widgets/spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "config/value_text.h"
#include "widgets/qt_text.h"

namespace orv {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
  // Plain ASCII digits and "-" whatever the user's locale, as the numbers go into the file as they are.
  setLocale(QLocale::c());
  // The box itself takes any int; the bounds are kept here, because they may be "none".
  QSpinBox::setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  QSpinBox::setValue(0);
  setFocusPolicy(Qt::StrongFocus);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  m_reported = lineEdit()->text();
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::noticeText);
  connect(this, &QSpinBox::textChanged, this, &SpinEdit::noticeText);
}

int SpinEdit::bounded(int value) const {
  if (!bounded()) return value;
  if (value < m_min) return m_min;
  if (value > m_max) return m_max;
  return value;
}

int SpinEdit::value() const {
  const std::string text = toCp(lineEdit()->text());
  return WholeNumber(trimBlanks(text)).value_or(m_min);
}

void SpinEdit::setValue(int value) {
  if (showText(QString::number(bounded(value)))) emit Committed();
}

void SpinEdit::commit() {
  showText(QString::number(bounded(value())));
  emit Committed();
}

bool SpinEdit::showText(const QString& text) {
  if (lineEdit()->text() == text) return false;
  QSpinBox::setValue(text.toInt());
  // QSpinBox leaves the editor alone when its own value does not change (after typing, for example).
  if (lineEdit()->text() != text) lineEdit()->setText(text);
  noticeText();
  return true;
}

void SpinEdit::noticeText() {
  const QString text = lineEdit()->text();
  if (text == m_reported) return;
  m_reported = text;
  emit Change();
}

void SpinEdit::setMaxLength(int length) { lineEdit()->setMaxLength(length); }

void SpinEdit::stepBy(int steps) {
  const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * singleStep();
  setValue(
      static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  selectAll();
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  // The bounded number goes into the text first, so that QSpinBox finds nothing to correct: an emptied
  // text becomes MinValue, not the number the box held before.
  commit();
  QSpinBox::focusOutEvent(event);
  noticeText();
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  // Enter belongs to the dialog's default button, which takes the value as committed here; QSpinBox
  // would instead "correct" a half-typed text to the number it held before.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    commit();
    event->ignore();
    return;
  }
  QSpinBox::keyPressEvent(event);
  noticeText();
}

void SpinEdit::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QSpinBox::wheelEvent(event);
}

}  // namespace orv
