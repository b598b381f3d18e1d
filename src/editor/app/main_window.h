#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "config/model.h"
#include "storage/fingerprint.h"
#include "widgets/list_models.h"

class QPushButton;
class QTabWidget;

namespace orv {

class ErrorLogPage;
class JobListPage;
class StatusFollower;
class StatusView;
class SyncPage;
class UiPrompts;

// The editor's one window: the configuration on its pages, the service's status files, and "Použít"
// (validate, save and end) and "Zavřít" (end without saving).
class MainWindow : public QWidget {
  Q_OBJECT
public:
  // `executableDir` is the folder of the executable; `arguments` the command line without the program.
  // The window owns `prompts` when given; by default it shows the real message boxes.
  MainWindow(const std::string& executableDir, const std::vector<std::string>& arguments,
             std::unique_ptr<UiPrompts> prompts = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  const std::string& configPath() const { return m_configPath; }
  bool editable() const { return m_editable; }
  const TCfgModel& model() const { return m_model; }
  // The first activation's step: the controls filled from the model, the lock's outcome shown, and after
  // the window's first paint the status views read. The window runs it when it is first activated (or
  // first shown, where a platform never activates it), and only once.
  void activate();
  // The activation has run to its end.
  bool activationFinished() const { return m_activation == Activation::Finished; }

protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  enum class CloseIntent { None, Apply, Close };

  void load(const std::string& executableDir, const std::vector<std::string>& arguments);
  void buildWindow();
  void requestClose(CloseIntent intent);
  // Whether a close request may go on: after "Použít", only when the fields pass and the file is saved.
  bool mayClose();
  bool checkBeforeSave();
  bool validateSyncFields();
  bool save();
  void showViewOnlyNotice();
  void askToEditUnreadData();
  void showViewOnly();
  void loadStatusViews();
  void finishActivation();
  void fitHiddenLists();
  void updateListButtons();

  std::unique_ptr<UiPrompts> m_prompts;
  // The configuration being edited. The list views point into its lists and write into them (a rename box
  // that closes commits its text), so it must outlive every view: see m_pages.
  TCfgModel m_model;
  std::string m_configPath;
  bool m_editable = false;
  // Why the editor is view-only, as the notice says it once the window is shown.
  QString m_viewOnlyNotice;
  // What a save would not write back of the file that was read, as the question before editing it says
  // it once the window is shown; empty when nothing.
  QString m_unreadQuestion;
  // What the load found at the path (and, after a save that the window survives, what the save left), so
  // that "Použít" notices a file that another program changed meanwhile.
  FileFingerprint m_loaded;
  // How far the activation has come: the controls filled from the model (at the window's first activation,
  // or its first show where a platform never activates it), then what waits for the first paint: the
  // status views and the column widths of the pages not shown at first.
  enum class Activation { NotYet, ControlsFilled, Finished };
  Activation m_activation = Activation::NotYet;
  bool m_painted = false;            // the window has been painted once
  bool m_hiddenListsFitted = false;  // also when a page was shown before the activation finished
  CloseIntent m_closeIntent = CloseIntent::None;
  FolderListModel* m_folders = nullptr;
  TimerListModel* m_timerJobs = nullptr;
  ImportListModel* m_importJobs = nullptr;
  MftpListModel* m_mftpJobs = nullptr;

  QPushButton* m_closeButton = nullptr;  // "Zavřít"
  QPushButton* m_applyButton = nullptr;  // "Použít"
  SyncPage* m_syncPage = nullptr;
  std::array<JobListPage*, 3> m_jobPages{};  // timer, import, MFTP
  std::array<StatusView*, 4> m_statusViews{};
  ErrorLogPage* m_errorLogPage = nullptr;
  // Keeps the status pages showing their files as they are now, from the end of the activation on.
  StatusFollower* m_statusFiles = nullptr;
  // The pages with every page and list view on them. Members are destroyed in reverse order, so this one
  // goes first, while the rows the views show still exist; left to QWidget, the views would go only after
  // every member, m_model included, and a window destroyed while visible with a rename box open would
  // commit the box into freed rows.
  std::unique_ptr<QTabWidget> m_pages;
};

}  // namespace orv
