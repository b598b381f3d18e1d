#pragma once

#include <QObject>

#include "jobs/list_models.h"

namespace orv {

class TSyncPage;
class UiPrompts;

// The watched folders of the "Synchronizer" page: the folder list, its buttons, and the entries of the
// clicked folder beside it.
class TWatchedFolders : public QObject {
  Q_OBJECT
public:
  TWatchedFolders(TSyncPage* page, FolderListModel* folders, UiPrompts* prompts, QWidget* window);

  void PageViewClick();
  void AddPagesBtnClick();
  void ModifyPagesBtnClick();
  void DelPagesBtnClick();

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
