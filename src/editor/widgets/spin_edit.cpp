/*
 * A number field whose only state is the line edit's text, with optional bounds. value() parses
 * that text, bounded() clamps into [m_min, m_max] unless the two are equal, and setValue() and
 * commit() write the clamped number back through showText(). noticeText() compares the text with
 * the last one reported, so changed() fires once per distinct text. Focus loss and Enter commit,
 * and arrow steps go through setValue().
 */
#include "widgets/spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "text/ascii_text.h"
#include "widgets/qt_text.h"

namespace orv {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  // Plain ASCII digits and "-" whatever the user's locale, as the numbers go into the file as they are.
  setLocale(QLocale::c());
  setFocusPolicy(Qt::StrongFocus);
  // m_reported is set before the textChanged connection, so building the field raises no
  // changed().
  lineEdit()->setText(QStringLiteral("0"));
  m_reported = lineEdit()->text();
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::noticeText);
}

// With bounds 1..10, 0 becomes 1 and 15 becomes 10; with both bounds 0 any value passes.
int SpinEdit::bounded(int value) const {
  if (!bounded()) return value;
  if (value < m_min) return m_min;
  if (value > m_max) return m_max;
  return value;
}

int SpinEdit::value() const {
  const std::string text = toCp(lineEdit()->text());
  // Not clamped: with minimum 0 a typed "-5" reads as -5 until it is committed.
  return WholeNumber(trimBlanks(text)).value_or(m_min);
}

void SpinEdit::setValue(int value) {
  // committed() only when the text really changed, so setting the value already shown does
  // nothing.
  if (showText(QString::number(bounded(value)))) emit committed();
}

void SpinEdit::commit() {
  showText(QString::number(bounded(value())));
  // Emitted even when the text is unchanged, so the rules between fields run on every commit.
  emit committed();
}

bool SpinEdit::showText(const QString& text) {
  if (lineEdit()->text() == text) return false;
  lineEdit()->setText(text);
  return true;
}

void SpinEdit::noticeText() {
  const QString text = lineEdit()->text();
  // textChanged and the explicit calls after key presses and focus loss can report the same text;
  // only a new text counts.
  if (text == m_reported) return;
  m_reported = text;
  emit changed();
}

void SpinEdit::setMaxLength(int length) { lineEdit()->setMaxLength(length); }

void SpinEdit::stepBy(int steps) {
  // Computed in long long so that value plus steps times step cannot overflow int, then clamped to
  // the int range before setValue bounds it.
  const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * m_step;
  setValue(
      static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

QValidator::State SpinEdit::validate(QString& input, int& /*pos*/) const {
  // A whole number, or the start of one; letters and other signs are not taken.
  const QString number = input.trimmed();
  const qsizetype digits = number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+')) ? 1 : 0;
  for (qsizetype i = digits; i < number.size(); ++i)
    if (number[i] < QLatin1Char('0') || number[i] > QLatin1Char('9')) return QValidator::Invalid;
  // An empty text or a lone sign is allowed as the start of a number.
  if (number.size() == digits) return QValidator::Intermediate;
  bool fits = false;
  // toInt fails on a number outside int, for example "99999999999", which is refused.
  number.toInt(&fits);
  return fits ? QValidator::Acceptable : QValidator::Invalid;
}

QSize SpinEdit::withRoomForNumbers(QSize hint) const {
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  // The minimum int gives the longest decimal text an int can have, minus sign included.
  const QString widest = QString::number(std::numeric_limits<int>::min()) + QLatin1Char(' ');
  const QSize text(fontMetrics().horizontalAdvance(widest) + 2, lineEdit()->sizeHint().height());
  return hint.expandedTo(style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this));
}

QSize SpinEdit::sizeHint() const { return withRoomForNumbers(QAbstractSpinBox::sizeHint()); }

QSize SpinEdit::minimumSizeHint() const { return withRoomForNumbers(QAbstractSpinBox::minimumSizeHint()); }

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  // The bounded number goes into the text first: an emptied text becomes the minimum.
  commit();
  QAbstractSpinBox::focusOutEvent(event);
  noticeText();
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  // Enter belongs to the dialog's default button, which takes the value as committed here.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    commit();
    // Ignored so the key reaches the dialog and its default button.
    event->ignore();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
  noticeText();
}

void SpinEdit::wheelEvent(QWheelEvent* event) {
  // Without focus the wheel goes on to the parent, so scrolling over the dialog does not change
  // the number.
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QAbstractSpinBox::wheelEvent(event);
}

}  // namespace orv
