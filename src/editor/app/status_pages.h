#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QPushButton;
class QSpinBox;

namespace orv {

class UiPrompts;

// A read-only view of one of the service's status files, shown whole and unchanged.
class TStatusView : public QPlainTextEdit {
public:
  TStatusView(const QString& objectName, QWidget* parent = nullptr);
  // Replaces the content with the file's; a file that cannot be read leaves the view as it was.
  void loadFile(const QString& path);

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool m_fontSet = false;
};

// The "Error.log" page: the error log, the limit of its size (a main setting) and "Vymazat".
class TErrorLogPage : public QWidget {
  Q_OBJECT
public:
  TErrorLogPage(UiPrompts* prompts, QWidget* parent = nullptr);
  // Rich text shows as its text, anything else as code page 1250 plain text.
  void loadFile(const QString& path);
  void DelErrorLogBtnClick();

  QPlainTextEdit* Error_Log = nullptr;
  QSpinBox* ErrorLogLimitSpin = nullptr;
  QPushButton* DelErrorLogBtn = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  UiPrompts* m_prompts;
  bool m_fontSet = false;
};

}  // namespace orv
