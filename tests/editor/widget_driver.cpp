/*
 * Implements the driver functions declared in widget_driver.h: activating and closing windows,
 * typing key by key, clicking, reading lists and the focus, and watching for modal windows. The
 * typing helpers share focusAndSelectAll, so each field is reached as with Tab before any key goes
 * in; typeInto hands empty text to emptyField. ModalWatch polls QApplication::activeModalWidget()
 * on a 5 ms timer from the event loop, runs its act, and closes whatever the act leaves visible;
 * BoxAnswerer and the header's WhenShown are watches that supply their own match and act. Watchdog
 * rejects the modal dialogs still up when its single-shot timer fires.
 */
#include "widget_driver.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <qpa/qwindowsysteminterface.h>

namespace orv::guitest {

bool activate(QWidget* window) {
  window->activateWindow();
  // activateWindow only makes a request; qWaitFor keeps the event loop running for up to 5000 ms
  // until this widget is the application's active window, and returns false if it never becomes
  // one.
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

bool showActive(QWidget* window) {
  window->show();
  return activate(window);
}

bool closeAsWindowManager(QWidget* window) {
  QWindow* handle = window->windowHandle();
  // A widget with no native window has nothing to receive a close request, so the result is false.
  if (!handle) return false;
  // Delivered at once, as the platform's event loop delivers it; a message box that the request brings
  // up is answered while this waits.
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
  // With synchronous delivery the close event has been handled by the time the call returns, so
  // visibility already tells whether the window accepted it.
  return !window->isVisible();
}

// ---------------------------------------------------------------------------------------------------------

namespace {

// Focus first, as the user reaches a field; a field that has the focus already gets no new focus event.
template <typename Field>
void focusAndSelectAll(Field* field) {
  field->setFocus(Qt::TabFocusReason);
  field->selectAll();
}

}  // namespace

void typeAtCursor(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // Code points below 0x80 go as ordinary QTest keys: 'a' is keyClick('a'). A letter such as 'č'
    // goes as Key_unknown carrying the text "č", which the widget inserts from the event's text.
    if (c.unicode() < 0x80)
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void emptyField(QLineEdit* field) {
  focusAndSelectAll(field);
  QTest::keyClick(field, Qt::Key_Delete);
}

void emptyField(QAbstractSpinBox* field) {
  focusAndSelectAll(field);
  QTest::keyClick(field, Qt::Key_Delete);
}

void typeInto(QLineEdit* field, const QString& text) {
  // Typing nothing after select-all would leave the selected text in place, so empty text takes
  // the Delete path.
  if (text.isEmpty()) return emptyField(field);
  focusAndSelectAll(field);
  typeAtCursor(field, text);
}

void typeInto(QAbstractSpinBox* field, const QString& text) {
  if (text.isEmpty()) return emptyField(field);
  focusAndSelectAll(field);
  typeAtCursor(field, text);
}

void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // When nothing in the window has the focus, the key goes to the window itself.
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(target, key, modifiers);
}

// ---------------------------------------------------------------------------------------------------------

void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void clickCheckBox(QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  // The indicator rectangle comes from the box's own style, so the click lands on the box you tick
  // whatever style is in use.
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

void clickRow(QAbstractItemView* list, int row, int column) {
  const QModelIndex index = list->model()->index(row, column);
  // A row scrolled out of view has a visual rect outside the viewport, and a click there would
  // miss; scrollTo brings it in first.
  list->scrollTo(index);
  // Item views take their mouse events on the viewport, so the click goes there and not to the
  // view.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
}

void doubleClickRow(QAbstractItemView* list, int row) {
  const QModelIndex index = list->model()->index(row, 0);
  list->scrollTo(index);
  const QPoint at = list->visualRect(index).center();
  // The first press and release act as a single click and select the row; the second press plus
  // the double-click event is what triggers the view's double-click handling.
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// ---------------------------------------------------------------------------------------------------------

QStringList rowTexts(const QAbstractItemView* list, int row) {
  QStringList texts;
  const QAbstractItemModel* model = list->model();
  // Reads the model directly, so columns the view hides are included too; each cell's DisplayRole
  // is converted to a string.
  for (int c = 0; c < model->columnCount(); ++c) texts << model->index(row, c).data(Qt::DisplayRole).toString();
  return texts;
}

// Reads the spin box's inner line edit, which holds the text as typed rather than the spin box's
// value.
QString shownText(const QAbstractSpinBox* spin) { return spin->findChild<QLineEdit*>()->text(); }

QString focusName(QWidget* window) {
  for (QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) return w->objectName();
  return QStringLiteral("<none>");
}

QStringList tabWalk(QWidget* window, int steps, bool backwards) {
  QStringList names;
  for (int i = 0; i < steps; ++i) {
    // Shift+Tab reaches widgets as Key_Backtab with the Shift modifier.
    press(window, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    names << focusName(window);
  }
  return names;
}

QList<QWidget*> tabChain(QWidget* first) {
  QList<QWidget*> chain{first};
  for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->window() == first->window()) chain << w;
  return chain;
}

bool laidOutCleanly(const QList<QWidget*>& controls, QWidget* window, QString* problem) {
  for (QWidget* w : controls) {
    // Mapping each control's origin into the window puts every rectangle in one coordinate system
    // for the containment and overlap checks.
    const QRect r(w->mapTo(window, QPoint()), w->size());
    if (!window->rect().contains(r)) {
      *problem = w->objectName() + QStringLiteral(" is outside the window");
      return false;
    }
    // minimumSizeHint is the measure of the size the control needs to show its contents.
    if (w->width() < w->minimumSizeHint().width() || w->height() < w->minimumSizeHint().height()) {
      *problem = w->objectName() + QStringLiteral(" is cut off");
      return false;
    }
    // Every pair is compared both ways, and the first problem found is the one reported.
    for (QWidget* other : controls) {
      if (other == w) continue;
      const QRect o(other->mapTo(window, QPoint()), other->size());
      if (r.intersects(o)) {
        *problem = w->objectName() + QStringLiteral(" overlaps ") + other->objectName();
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------

ModalWatch::ModalWatch(Times times, Activation activation, std::function<bool(QWidget*)> matches,
                       std::function<void(QWidget*)> act)
    : m_times(times), m_activation(activation), m_matches(std::move(matches)), m_act(std::move(act)) {
  m_timer.setInterval(5);
  connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
  m_timer.start();
}

ModalWatch::~ModalWatch() { m_timer.stop(); }

void ModalWatch::poll() {
  // A window the act opens in turn (a message box over the dialog) waits in a nested event loop, from which
  // this timer could fire again; that window is for another watch.
  if (m_acting) return;
  QWidget* window = QApplication::activeModalWidget();
  if (!window || !window->isVisible() || !m_matches(window)) return;
  // Once stops polling before the act, so a later window of the same kind is not acted on;
  // EveryTime keeps polling.
  if (m_times == Once) m_timer.stop();
  m_acting = true;
  // The count rises before the act runs, so waitForCount counts a window even when the act fails
  // partway.
  ++m_count;
  // If the act deletes the window, the QPointer becomes null and the check below skips it.
  QPointer<QWidget> guard(window);
  // A failed activation is a failed check of the running test; the act still runs, so that it ends the window.
  if (m_activation == ActivateFirst)
    QTest::qVerify(activate(window), "activate(window)", "the modal window did not become active", __FILE__, __LINE__);
  m_act(window);
  // A window still visible after the act was not ended by it: a dialog is rejected so that its
  // exec() returns, and any other window is closed.
  if (guard && guard->isVisible()) {
    m_leftOpen = true;
    if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
      dialog->reject();
    else
      guard->close();
  }
  m_acting = false;
  // The window's exit, asked for during the act, interrupts the event dispatcher once; where a nested event
  // loop of the act (a qWait) takes that interruption, as Windows' dispatcher lets it, the window's own loop
  // would wait on for an event that never comes. Interrupting again makes it look at its exit flag; a loop
  // that is not ending just goes round once more.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->interrupt();
}

bool ModalWatch::waitForCount(int n, int timeoutMs) const {
  // Reaching the count is not enough: a window the act left open makes the wait fail.
  return QTest::qWaitFor([&] { return m_count >= n && !QApplication::activeModalWidget(); }, timeoutMs) && !m_leftOpen;
}

// ---------------------------------------------------------------------------------------------------------

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer) : BoxAnswerer({answer}) {}

// The match accepts only QMessageBox, so the act's static_cast sees nothing else.
BoxAnswerer::BoxAnswerer(std::initializer_list<QMessageBox::StandardButton> answers)
    : ModalWatch(
          EveryTime, AsShown, [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
          [this](QWidget* w) { answer(static_cast<QMessageBox*>(w)); }),
      m_answers(answers) {}

void BoxAnswerer::answer(QMessageBox* box) {
  SeenBox seen;
  seen.Text = box->text();
  seen.Title = box->windowTitle();
  seen.Icon = box->icon();
  seen.Buttons = box->standardButtons();
  // A box may have no default button, and then DefaultButton stays NoButton.
  if (box->defaultButton()) seen.DefaultButton = box->standardButton(box->defaultButton());
  // A box with no parent records no focus widget.
  if (QWidget* parent = box->parentWidget()) seen.FocusWhenShown = parent->window()->focusWidget();
  if (m_probe) seen.Note = m_probe();
  m_seen.append(seen);

  const std::size_t next = static_cast<std::size_t>(m_seen.size()) - 1;
  const QMessageBox::StandardButton answer =
      m_answers.empty() ? QMessageBox::Ok : m_answers[std::min(next, m_answers.size() - 1)];
  if (answer == QMessageBox::Escape) {
    QTest::keyClick(box, Qt::Key_Escape);
  } else if (QAbstractButton* button = box->button(answer)) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    // The box offers no button for the answer, so it is ended directly with NoButton as its
    // result.
    box->done(QMessageBox::NoButton);
  }
}

// ---------------------------------------------------------------------------------------------------------

Watchdog::Watchdog(int ms) : m_timer(std::make_unique<QTimer>()) {
  // Single-shot: the watchdog fires once, `ms` after it was constructed.
  m_timer->setSingleShot(true);
  QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
    fired = true;
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  m_timer->start(ms);
}

}  // namespace orv::guitest
