#pragma once

#include <QGroupBox>
#include <vector>

#include "config/model.h"
#include "widgets/file_checks.h"
#include "widgets/list_models.h"

class QPushButton;

namespace orv {

class ReportListView;
class UiPrompts;

// " Sledované adresáře ", the third group of the "Synchronizer" page: the watched folders, their buttons,
// and the page-access entries of the folder last clicked beside them. "Přidat" and "Upravit" run the
// watched-folder dialog on a folder, and a folder goes into its row only when the dialog ends with
// "Zavřít".
class WatchedFolders : public QGroupBox {
  Q_OBJECT
public:
  // The rows are `folders`; `prompts` answers the boxes and the dialog's choosers. Both must outlive it.
  WatchedFolders(FolderListModel* folders, UiPrompts& prompts, QWidget* parent = nullptr,
                 FileQueries queries = FileQueries::system());

  // "Upravit" and "Odebrat" enabled exactly with a selected folder; "Přidat" always.
  void updateButtons();
  // The columns of both lists as wide as their texts.
  void fitColumns();

signals:
  // UpdateListButtons of the whole window.
  void refreshButtons();

private:
  // A click on the folders: the clicked folder's entries beside them.
  void folderClicked();
  void addFolder();
  void changeFolder();
  void removeFolder();
  // The folder of the watched-folder dialog, which ended with "Zavřít", into the selected row.
  void storeFolder(const TSyncCfgItem& folder);
  void showEntries(const std::vector<TSyncPages>& entries);

  FolderListModel* m_folders;
  UiPrompts& m_prompts;
  FileQueries m_queries;
  std::vector<TSyncPages> m_shownEntries;
  PagesListModel* m_entries = nullptr;
  ReportListView* m_folderView = nullptr;
  QPushButton* m_modifyButton = nullptr;
  QPushButton* m_removeButton = nullptr;
  ReportListView* m_entryView = nullptr;
};

}  // namespace orv
