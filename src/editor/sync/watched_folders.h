#pragma once

#include <QObject>

#include "widgets/list_models.h"

namespace orv {

class TAddSyncCfgItemForm;
class TSyncPage;
class UiPrompts;

// The watched folders of the "Synchronizer" page: the folder list, its buttons, and the entries of the
// clicked folder beside it. A folder's row holds its entries; the dialog edits them as text lines.
class TWatchedFolders : public QObject {
  Q_OBJECT
public:
  TWatchedFolders(TSyncPage* page, FolderListModel* folders, UiPrompts* prompts, QWidget* window);

  void PageViewClick();
  void AddPagesBtnClick();
  void ModifyPagesBtnClick();
  void DelPagesBtnClick();
  // The accepted dialog into the selected row.
  void StoreSyncDialog(const TAddSyncCfgItemForm& dialog);

signals:
  // UpdateListButtons of the whole window.
  void refreshButtons();

private:
  TSyncPage* m_page;
  FolderListModel* m_folders;
  UiPrompts* m_prompts;
  QWidget* m_window;
};

}  // namespace orv
