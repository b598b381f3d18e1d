#pragma once

// Driving Qt widgets as a user does, for the editor's GUI tests: typing into fields, clicking, walking the
// tab order, reading lists, and acting on the modal dialogs and message boxes that come up while the code
// under test waits in exec(). Nothing here knows the editor; its fixtures are in gui_test_support.h.
//
//   WhenShown<MftpJobDialog> dialog(Once, [&](MftpJobDialog* d) {
//     typeInto(child<QLineEdit>(*d, "SettingName"), QStringLiteral("Počasí"));  // replaces the text, key by key
//     click(child<QPushButton>(*d, "Button7"));
//   });
//   click(addButton);                      // returns once the dialog has ended
//   QVERIFY(dialog.waitForCount(1));
//   BoxAnswerer boxes(QMessageBox::Yes);   // answers every message box while it lives

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QAbstractSpinBox;
class QCheckBox;
class QLineEdit;
class QWidget;

namespace orv::guitest {

template <typename T>
T* child(QObject& parent, const char* name) {
  return parent.findChild<T*>(QString::fromLatin1(name));
}

// ---- Windows ---------------------------------------------------------------------------------------------

// Makes `window` the active window and waits until it is (false after 5 s). The window manager does this when
// a dialog over the window closes; the offscreen platform leaves it to the test. Focus events, and so a spin
// edit's bounding when the focus leaves it, happen only in the active window.
[[nodiscard]] bool activate(QWidget* window);
// Shows `window` and makes it active.
[[nodiscard]] bool showActive(QWidget* window);
// Asks `window` to close as the window manager does for the title bar's close button, Alt+F4 or the system
// menu (on X11 a WM_DELETE_WINDOW message, on Windows WM_CLOSE): through the platform's close request, which
// a modal window blocks and QWidget::close() bypasses. True when the window accepted and closed.
[[nodiscard]] bool closeAsWindowManager(QWidget* window);

// ---- Typing ----------------------------------------------------------------------------------------------

// The user replaces the field's whole text: gives it the focus (as Tab does), selects all, and types `text`
// key by key, Czech letters included; an empty `text` empties the field as emptyField does. The keys go to
// the field even when typing moves the focus on.
void typeInto(QLineEdit* field, const QString& text);
void typeInto(QAbstractSpinBox* field, const QString& text);
// The user empties the field: focus, select all, Delete.
void emptyField(QLineEdit* field);
void emptyField(QAbstractSpinBox* field);
// Types `text` key by key where the widget's cursor is, without giving it the focus or selecting anything.
// QTest::keyClicks spells ASCII only; this also types the letters outside it.
void typeAtCursor(QWidget* widget, const QString& text);
// A key pressed where the window's focus is.
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// ---- Clicking --------------------------------------------------------------------------------------------

// A left click in the middle of the button.
void click(QAbstractButton* button);
// A left click on a check box's indicator, as the user ticks or unticks it.
void clickCheckBox(QCheckBox* box);
// A left click in the middle of a row's cell of a list.
void clickRow(QAbstractItemView* list, int row, int column = 0);
// A double-click on a row's first cell, as the platform delivers it: press, release, press, double-click,
// release.
void doubleClickRow(QAbstractItemView* list, int row);

// ---- Reading ---------------------------------------------------------------------------------------------

// All the texts of one row, column by column.
QStringList rowTexts(const QAbstractItemView* list, int row);
// The text a spin box shows, which may differ from its value while the user types.
QString shownText(const QAbstractSpinBox* spin);
// The name of the control that has the focus in `window`: the nearest named one, so that a spin box's inner
// editor counts as the spin box; "<none>" when the focus is elsewhere.
QString focusName(QWidget* window);
// The tab order as the user walks it with Tab (or Shift+Tab) from the focused control: the focusName of
// each of `steps` controls.
QStringList tabWalk(QWidget* window, int steps, bool backwards = false);
// The widgets that Tab visits from `first` on, in order, until it comes back to `first` (no keys pressed).
QList<QWidget*> tabChain(QWidget* first);
// No two of the controls overlap, each lies inside `window`, and each is at least as big as it needs to be
// to show its caption; else `problem` says which is not.
bool laidOutCleanly(const QList<QWidget*>& controls, QWidget* window, QString* problem);

// ---- Modal dialogs and message boxes ---------------------------------------------------------------------

enum Times { Once, EveryTime };
enum Activation {
  AsShown,       // act on the window as it comes up, active or not
  ActivateFirst  // make it the active window first (a failed check if it does not become active), so that
                 // clicks and Tab move the focus as they do for the user
};

// While it lives, acts on the modal windows that come up: it looks at QApplication::activeModalWidget()
// every few milliseconds from the event loop, so it also runs while the code under test waits in exec().
// A window that the act leaves open (a failed check returned early) is closed, so that nothing hangs, and
// counts as left open.
class ModalWatch : public QObject {
public:
  ~ModalWatch() override;

  // How many windows the act has run on.
  int count() const { return m_count; }
  bool leftOpen() const { return m_leftOpen; }
  // Waits until the act has run on `n` windows and no modal window is up; false after `timeoutMs`, or when
  // the act left a window open.
  [[nodiscard]] bool waitForCount(int n, int timeoutMs = 5000) const;

protected:
  ModalWatch(Times times, Activation activation, std::function<bool(QWidget*)> matches,
             std::function<void(QWidget*)> act);

private:
  void poll();

  Times m_times;
  Activation m_activation;
  std::function<bool(QWidget*)> m_matches;
  std::function<void(QWidget*)> m_act;
  QTimer m_timer;
  bool m_acting = false;
  int m_count = 0;
  bool m_leftOpen = false;
};

// Runs `act` on the modal windows of type T that come up: the first one only, or every one.
template <typename T>
class WhenShown : public ModalWatch {
public:
  WhenShown(Times times, std::function<void(T*)> act) : WhenShown(times, AsShown, std::move(act)) {}
  WhenShown(Times times, Activation activation, std::function<void(T*)> act)
      : ModalWatch(
            times, activation, [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
            [act = std::move(act)](QWidget* w) { act(static_cast<T*>(w)); }) {}
};

// What the user saw in one message box.
struct SeenBox {
  QString Text;
  QString Title;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
  QWidget* FocusWhenShown = nullptr;  // the parent window's focus widget as the box came up
  QString Note;                       // whatever the probe returned as the box came up
};

// Answers every message box that comes up while it lives: records what the box shows, runs the probe, and
// clicks the next of `answers` (the last one again once they have run out). QMessageBox::Escape presses the
// Esc key on the box instead; an answer the box does not offer closes it with none (the test sees that in
// SeenBox::Buttons).
class BoxAnswerer : public ModalWatch {
public:
  explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
  BoxAnswerer(std::initializer_list<QMessageBox::StandardButton> answers);

  // Runs as each box comes up, before it is answered; its result goes into SeenBox::Note.
  void setProbe(std::function<QString()> probe) { m_probe = std::move(probe); }
  const QList<SeenBox>& seen() const { return m_seen; }

private:
  void answer(QMessageBox* box);

  std::vector<QMessageBox::StandardButton> m_answers;
  QList<SeenBox> m_seen;
  std::function<QString()> m_probe;
};

// Rejects every modal dialog still up `ms` after it was made, so that a dialog no WhenShown acted on ends
// in a failed check instead of a hung test.
class Watchdog {
public:
  explicit Watchdog(int ms = 20000);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  bool fired = false;

private:
  std::unique_ptr<QTimer> m_timer;
};

}  // namespace orv::guitest
