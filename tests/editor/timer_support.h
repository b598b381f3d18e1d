#pragma once

// Driving the timer dialogs as the user does: they are real modal dialogs, so every step inside one runs
// from the event loop while its exec() waits, and a stuck dialog is closed by a watchdog rather than
// hanging the test run.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace orv::timertest {

// The window manager gives the focus back to `window` when a dialog over it closes; the offscreen platform
// leaves that to the test.
[[nodiscard]] inline bool reactivate(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000);
}

// Runs `act` once on the first visible modal dialog of type T that comes up (activated first, so that
// clicks move the focus as they do for the user). `act` must end that dialog, or open the next one.
template <typename T>
void whenShown(std::function<void(T*)> act, int timeoutMs = 10000) {
  auto* poll = new QTimer(qApp);
  poll->setObjectName(QStringLiteral("timertest-poll"));
  poll->setInterval(5);
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, started, act = std::move(act), timeoutMs] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      if (started->elapsed() > timeoutMs) {
        poll->stop();
        poll->deleteLater();
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    // A dialog counts as active for QTest while its owner is; wait until it has the focus itself.
    (void)reactivate(dialog);
    act(dialog);
  });
  poll->start();
}

// Drops the steps still waiting for a dialog, so that a failed test's leftovers never act in the next one.
inline void cancelPending() {
  for (QTimer* poll : qApp->findChildren<QTimer*>(QStringLiteral("timertest-poll"), Qt::FindDirectChildrenOnly)) {
    poll->stop();
    poll->deleteLater();
  }
}

// Closes every modal dialog still up `ms` after it was made, so a failed step ends in a failed check.
class Watchdog {
public:
  explicit Watchdog(int ms = 20000) : m_timer(new QTimer) {
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
      fired = true;
      while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    m_timer->start(ms);
  }
  bool fired = false;

private:
  std::unique_ptr<QTimer> m_timer;
};

// The user replaces the whole text of a field: focus, select all, type (nothing typed empties it).
inline void retype(QWidget* field, const QString& text) {
  field->setFocus(Qt::TabFocusReason);
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
    spin->selectAll();
  else if (auto* edit = qobject_cast<QLineEdit*>(field))
    edit->selectAll();
  if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
  for (const QChar c : text) {
    // QTest knows keys for ASCII only; a Czech letter is typed as a key press that carries its text.
    if (c.unicode() < 0x80)
      QTest::keyClick(field, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// The text a spin edit shows.
inline QString shownText(QAbstractSpinBox* spin) { return spin->findChild<QLineEdit*>()->text(); }

// The widgets that Tab visits from `first` on, in order, until it comes back to `first`.
inline QList<QWidget*> tabChain(QWidget* first) {
  QList<QWidget*> chain{first};
  for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->window() == first->window()) chain << w;
  return chain;
}

}  // namespace orv::timertest
