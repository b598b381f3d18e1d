#pragma once

// Helpers of the import and MFTP job tests: modal job dialogs driven from the event loop while the code
// under test sits in exec(), and keys sent where the user's focus is.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>


namespace orv::jobtest {

// Acts once on every modal dialog of type T that comes up, from the event loop, as the user would while
// the page waits in exec(). A dialog that the action leaves open is cancelled after a while, so that a
// failing test ends instead of hanging.
template <typename T>
class DialogDriver : public QObject {
public:
  explicit DialogDriver(std::function<void(T*)> act) : m_act(std::move(act)) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start();
  }

  int count() const { return m_count; }
  // Waits until `n` dialogs have come up and no modal window is left.
  [[nodiscard]] bool waitForCount(int n, int timeoutMs = 5000) const {
    return QTest::qWaitFor([&] { return m_count >= n && !QApplication::activeModalWidget(); }, timeoutMs);
  }

private:
  void poll() {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    if (dialog == m_current) {
      if (m_since.elapsed() > 5000) dialog->reject();
      return;
    }
    m_current = dialog;
    m_since.start();
    ++m_count;
    m_act(dialog);
  }

  std::function<void(T*)> m_act;
  QTimer m_timer;
  QPointer<T> m_current;
  QElapsedTimer m_since;
  int m_count = 0;
};

// Runs `dialog` modally with `act` as the user's part; returns the modal result.
inline int execWith(QDialog& dialog, const std::function<void()>& act) {
  QTimer::singleShot(0, &dialog, [&] { act(); });
  QTimer::singleShot(5000, &dialog, [&] {
    if (dialog.isVisible()) dialog.reject();
  });
  return dialog.exec();
}

// A key pressed where the dialog's focus is.
inline void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(target, key, modifiers);
}

// The user replaces a spin edit's text by typing.
inline void typeIntoSpin(QSpinBox* spin, const QString& text) {
  spin->setFocus(Qt::OtherFocusReason);
  spin->selectAll();
  if (text.isEmpty())
    QTest::keyClick(spin, Qt::Key_Delete);
  else
    QTest::keyClicks(spin, text);
}

// The tab order as the user walks it with Tab from the focused control: the names of `steps` controls.
inline QStringList tabWalk(QWidget* window, int steps, bool backwards = false) {
  QStringList names;
  for (int i = 0; i < steps; ++i) {
    press(window, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    names << (window->focusWidget() ? window->focusWidget()->objectName() : QString());
  }
  return names;
}

// No two of the controls overlap, and each is at least as big as it needs to be to show its caption.
inline bool laidOutCleanly(const QList<QWidget*>& controls, QWidget* window, QString* problem) {
  for (QWidget* w : controls) {
    const QRect r(w->mapTo(window, QPoint()), w->size());
    if (!window->rect().contains(r)) {
      *problem = w->objectName() + QStringLiteral(" is outside the window");
      return false;
    }
    if (w->width() < w->minimumSizeHint().width() || w->height() < w->minimumSizeHint().height()) {
      *problem = w->objectName() + QStringLiteral(" is cut off");
      return false;
    }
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

}  // namespace orv::jobtest
