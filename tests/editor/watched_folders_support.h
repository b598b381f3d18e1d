#pragma once

// Test helpers for the watched folders, their dialog and the choosers (header only).

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/spin_edit.h"
#include "gui_test_support.h"

namespace orv::guitest {

inline void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The user replaces the text of a field: focus, select all, delete, type.
inline void retype(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  typeText(edit, text);
}

inline void retype(SpinEdit* spin, const QString& text) {
  spin->setFocus(Qt::MouseFocusReason);
  spin->selectAll();
  QTest::keyClick(spin, Qt::Key_Delete);
  QTest::keyClicks(spin, text);
}

// Acts once on the first modal window of type T that comes up: polls QApplication::activeModalWidget()
// from the event loop, so that it also works while the code under test sits in exec(). The action runs
// from a timer; what it opens in turn (a message box) needs its own answerer. An action that does not
// close the window (a failed check returns early) leaves it to be cancelled here, so nothing hangs.
template <typename T>
class ModalDriver : public QObject {
public:
  explicit ModalDriver(std::function<void(T*)> act) : m_act(std::move(act)) {
    m_timer = new QTimer(this);
    m_timer->setInterval(5);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer->start();
  }

  bool ran() const { return m_ran; }
  bool leftOpen() const { return m_leftOpen; }
  // Waits until the action has run and no modal window is left.
  [[nodiscard]] bool waitDone(int timeoutMs = 10000) const {
    return QTest::qWaitFor([this] { return m_ran && !QApplication::activeModalWidget(); }, timeoutMs);
  }

private:
  void poll() {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    m_timer->stop();
    m_ran = true;
    QPointer<T> guard(window);
    m_act(window);
    if (guard && guard->isVisible()) {
      m_leftOpen = true;
      guard->reject();
    }
  }

  std::function<void(T*)> m_act;
  QTimer* m_timer = nullptr;
  bool m_ran = false;
  bool m_leftOpen = false;
};

}  // namespace orv::guitest
