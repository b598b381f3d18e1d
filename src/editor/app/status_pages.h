#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QPushButton;
class QSpinBox;

namespace orv {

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
class TStatusView : public FixedFontView {
public:
  TStatusView(const QString& objectName, QWidget* parent = nullptr);
};

// The "Error.log" page: the error log under the time it was written (StatusFollower fills both), the limit
// of its size (a main setting) and "Vymazat".
class TErrorLogPage : public QWidget {
  Q_OBJECT
public:
  TErrorLogPage(UiPrompts* prompts, QWidget* parent = nullptr);
  void DelErrorLogBtnClick();

  StatusTimeLine* TimeLine = nullptr;
  FixedFontView* Error_Log = nullptr;
  QSpinBox* ErrorLogLimitSpin = nullptr;
  QPushButton* DelErrorLogBtn = nullptr;

private:
  UiPrompts* m_prompts;
};

}  // namespace orv
