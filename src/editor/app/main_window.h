#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "config/model.h"
#include "prompts/ui_prompts.h"
#include "storage/fingerprint.h"
#include "widgets/list_models.h"

class QPushButton;
class QTabWidget;

namespace orv {

class JobListPage;
class TErrorLogPage;
class TStatusView;
class TSyncPage;
class TWatchedFolders;
class UiPrompts;

// The editor's one window: the configuration on its pages, the service's status files, and "Použít"
// (validate, save and end) and "Zavřít" (end without saving).
class TOrvCfgMainForm : public QWidget {
  Q_OBJECT
public:
  enum class CloseIntent { None, Apply, Close };

  // `executableDir` is the folder of the executable; `arguments` the command line without the program.
  // The window owns `prompts` when given; by default it shows the real message boxes.
  TOrvCfgMainForm(const std::string& executableDir, const std::vector<std::string>& arguments,
                  std::unique_ptr<UiPrompts> prompts = nullptr, QWidget* parent = nullptr);
  ~TOrvCfgMainForm() override;

  const std::string& configPath() const { return m_configPath; }
  bool editable() const { return m_editable; }
  const TCfgModel& model() const { return m_model; }
  // The activation has run to its end: the controls filled, then, after the window's first paint, the
  // status views read.
  bool activationFinished() const { return m_activation == Activation::Finished; }

  void FormActivate();
  bool FormCloseQuery();
  bool CheckBeforeSave();
  bool ValidateSyncFields();
  void UpdateListButtons();
  void PageViewClick();
  void DelPagesBtnClick();

  QTabWidget* PageControl1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Zavřít"
  QPushButton* Button2 = nullptr;  // "Použít"
  TSyncPage* SyncPage = nullptr;
  JobListPage* TimerPage = nullptr;
  JobListPage* ImportPage = nullptr;
  JobListPage* MftpPage = nullptr;
  std::array<TStatusView*, 4> StatusViews{};
  TErrorLogPage* ErrorLogPage = nullptr;

protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FormCreate(const std::string& executableDir, const std::vector<std::string>& arguments);
  void buildWindow();
  void Button2Click(CloseIntent intent);
  void showViewOnlyNotice();
  void askToEditUnreadData();
  void showViewOnly();
  void loadStatusViews();
  bool save();
  void finishActivation();
  void fitHiddenLists();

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
  TWatchedFolders* m_watchedFolders = nullptr;
  // PageControl1 with every page and list view on it. Members are destroyed in reverse order, so this one
  // goes first, while the rows the views show still exist; left to QWidget, the views would go only after
  // every member, m_model included, and a window destroyed while visible with a rename box open would
  // commit the box into freed rows.
  std::unique_ptr<QTabWidget> m_pages;
};

}  // namespace orv
