/*
 * Builders and helpers that the editor's forms share: captions, panels, the dialog's close
 * buttons, fixed window sizing, accessible names and a wheel filter. Each builder creates its
 * widgets under the given parent and returns them for the caller to lay out, and the close
 * buttons' row layout has no parent until the caller adds it.
 */
#include "widgets/widget_parts.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace orv {

// Drops each "&" that has a character after it and keeps that character, so "&Název" gives "Název"
// and "A&&B" gives "A&B". A lone "&" at the end stays.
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

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

namespace {
QFrame* panel(const char* objectName, QFrame::Shadow shadow, QWidget* parent) {
  auto* frame = named<QFrame>(objectName, parent);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(shadow);
  return frame;
}
}  // namespace

QFrame* raisedPanel(const char* objectName, QWidget* parent) { return panel(objectName, QFrame::Raised, parent); }
QFrame* loweredPanel(const char* objectName, QWidget* parent) { return panel(objectName, QFrame::Sunken, parent); }

void keepRoomWhenHidden(QWidget* widget) {
  // sizePolicy() returns a copy, so the changed policy has to be set back.
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

CloseButtons makeCloseButtons(QDialog* dialog) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* accept = box->addButton(QStringLiteral("Zavřít"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = box->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  accept->setObjectName(QStringLiteral("Button7"));
  cancel->setObjectName(QStringLiteral("Button6"));
  accept->setDefault(true);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addWidget(box);
  return {box, accept, cancel, row};
}

void fixSizeAndCentre(QWidget* window, QSize designClientSize) {
  // Activating the layout first makes sizeHint() reflect the widgets just added.
  if (window->layout()) window->layout()->activate();
  // expandedTo keeps the larger value of each dimension: a hint of 400×300 and a design size of
  // 420×280 give 420×300. The default, invalid size leaves the hint as it is.
  window->setFixedSize(window->sizeHint().expandedTo(designClientSize));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->rect().center());
}

namespace {

class WheelOnlyWithFocusFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events other than wheel events, and wheels over the focused field, pass on. The cast holds
    // because the filter is installed only on a widget.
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
  // The filter's parent is the field, so it is deleted with it.
  field->installEventFilter(new WheelOnlyWithFocusFilter(field));
}

}  // namespace orv
