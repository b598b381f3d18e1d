#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QPushButton;
class QSpinBox;

namespace orv {

class StatusFollower;
class StatusTimeLine;
class UiPrompts;

// A read-only, unwrapped view of a file's text in the fixed 8-point font. Setting the font lays the text
// out again, and the first view to take it loads the font; none of the views is in view when the window
// opens, so each takes it only when it is first shown or filled, after the window's first paint.
class FixedFontView : public QPlainTextEdit {
public:
  FixedFontView(const QString& objectName, QWidget* parent = nullptr);
  void showText(const QString& text);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void useFixedFont();
  bool m_fontSet = false;
};

// A view of one of the service's status files, shown whole and unchanged (StatusFollower fills it).
class StatusView : public FixedFontView {
public:
  StatusView(const QString& objectName, QWidget* parent = nullptr);
};

// The "Error.log" page: the error log under the time it was written, the limit of its size (a main
// setting) and "Vymazat".
class ErrorLogPage : public QWidget {
  Q_OBJECT
public:
  ErrorLogPage(UiPrompts* prompts, QWidget* parent = nullptr);
  // From follower->start() on, the page shows the error log as it is now.
  void followWith(StatusFollower* follower);
  // The limit of the error log's size in kB, a main setting that this page shows.
  int errorLogLimit() const;
  void setErrorLogLimit(int kilobytes);

private:
  // "Vymazat": the error log emptied, after the user agreed.
  void emptyErrorLog();

  UiPrompts* m_prompts;
  StatusTimeLine* m_timeLine = nullptr;
  FixedFontView* m_logView = nullptr;
  QSpinBox* m_limitSpin = nullptr;
};

}  // namespace orv
