#pragma once

#include <QAbstractSpinBox>

namespace orv {

// A spin edit with the rules the editor's dialogs are built on:
// - minimum() and maximum() bound the value, except while they are equal: then any value is taken;
// - setting a value brings it into the bounds; setting the value already shown changes nothing;
// - value() is the number in the text, or minimum() when the text is no whole number;
// - a typed value is brought into the bounds when it is committed: the field loses the focus, Enter is
//   pressed in it, or the dialog calls commit() before it uses the value; never in the middle of typing;
// - changed() follows every change of the text (typing, the arrows, or a value set from code);
// - committed() follows every value that is no longer being typed: a commit, an arrow step, a value set
//   from code; rules between fields (an interval's end not below its start) hang on it, not on changed();
// - the mouse wheel turns it only while it has the focus.
// The text is the state, so that an emptied or half-typed text reads as the rules say. It is a
// QAbstractSpinBox of its own rather than a QSpinBox, whose value() and setValue() would stand beside
// these with other rules.
class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
public:
  explicit SpinEdit(QWidget* parent = nullptr);

  int minimum() const { return m_min; }
  int maximum() const { return m_max; }
  // The bounds alone; the value shown stays as it is until it is set or the field loses the focus.
  void setMinimum(int value) { m_min = value; }
  void setMaximum(int value) { m_max = value; }
  void setBounds(int minimum, int maximum) {
    m_min = minimum;
    m_max = maximum;
  }
  bool bounded() const { return m_min != m_max; }
  int bounded(int value) const;  // `value` brought into the bounds (unchanged while unbounded)

  int value() const;
  void setValue(int value);
  // The typed value brought into the bounds, then committed().
  void commit();
  void setMaxLength(int length);
  void setSingleStep(int step) { m_step = step; }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void changed();
  void committed();

protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  // Raises changed() when the text differs from the one last reported.
  void noticeText();
  // False when the text was shown already.
  bool showText(const QString& text);
  // The room of the widest number an int can hold, as a spin box over the whole int range would take.
  QSize withRoomForNumbers(QSize hint) const;

  int m_min = 0;
  int m_max = 0;
  int m_step = 1;
  QString m_reported;
};

}  // namespace orv
