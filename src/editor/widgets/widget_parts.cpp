#include "widgets/widget_parts.h"

#include <QEvent>

namespace orv {

QString withoutMnemonic(const QString& caption) {
  QString text;
  text.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

void nameField(QWidget* field, const QString& caption) { field->setAccessibleName(withoutMnemonic(caption)); }

namespace {

class WheelOnlyWithFocusFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
    // Left to the widgets around the field, which may scroll.
    event->ignore();
    return true;
  }
};

}  // namespace

void wheelOnlyWithFocus(QWidget* field) {
  // Qt::WheelFocus, the default of spin boxes and drop-down lists, would give the focus first.
  field->setFocusPolicy(Qt::StrongFocus);
  field->installEventFilter(new WheelOnlyWithFocusFilter(field));
}

}  // namespace orv
