#pragma once

#include <QSpinBox>

namespace orv {

// A spin edit with the rules the editor's dialogs are built on:
// - MinValue and MaxValue bound the value, except while they are equal: then any value is taken;
// - setting a value brings it into the bounds; setting the value already shown changes nothing;
// - value() is the number in the text, or MinValue when the text is no whole number;
// - a typed value is brought into the bounds when it is committed: the field loses the focus, Enter is
//   pressed in it, or the dialog calls commit() before it uses the value; never in the middle of typing;
// - Change() follows every change of the text (typing, the arrows, or a value set from code);
// - Committed() follows every value that is no longer being typed: a commit, an arrow step, a value set
//   from code; rules between fields (an interval's end not below its start) hang on it, not on Change();
// - the mouse wheel turns it only while it has the focus.
// The text is the state: QSpinBox's own value is only kept in step with it, so that an emptied or
// half-typed text reads as the rules say rather than as the last number the box accepted.
class SpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit SpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return m_min; }
  int MaxValue() const { return m_max; }
  // The bounds alone; the value shown stays as it is until it is set or the field loses the focus.
  void setMinValue(int value) { m_min = value; }
  void setMaxValue(int value) { m_max = value; }
  void setBounds(int minValue, int maxValue) {
    m_min = minValue;
    m_max = maxValue;
  }
  bool bounded() const { return m_min != m_max; }
  int bounded(int value) const;  // `value` brought into the bounds (unchanged while unbounded)

  int value() const;
  void setValue(int value);
  // The typed value brought into the bounds, then Committed().
  void commit();
  void setMaxLength(int length);

  void stepBy(int steps) override;

signals:
  void Change();
  void Committed();

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  // Raises Change() when the text differs from the one last reported. QAbstractSpinBox rewrites its
  // editor with the editor's signals blocked, so the editor's own signal alone misses changes from code.
  void noticeText();
  // False when the text was shown already.
  bool showText(const QString& text);

  int m_min = 0;
  int m_max = 0;
  QString m_reported;
};

}  // namespace orv
