#pragma once

#include <QSpinBox>

namespace orv {

// A spin edit with the rules the editor's dialogs are built on:
// - MinValue and MaxValue bound the value, except while they are equal: then any value is taken;
// - setting a value brings it into the bounds; setting the value already shown changes nothing;
// - value() is the number in the text, or MinValue when the text is no whole number;
// - a typed value is brought into the bounds when the field loses the focus;
// - Change() follows every change of the text (typing, the arrows, or a value set from code);
// - the mouse wheel turns it only while it has the focus.
class SpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit SpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return m_min; }
  int MaxValue() const { return m_max; }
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
  void setMaxLength(int length);

  void stepBy(int steps) override;

signals:
  void Change();

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  int m_min = 0;
  int m_max = 0;
};

}  // namespace orv
