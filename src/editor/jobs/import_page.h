#pragma once

#include "jobs/job_list_page.h"
#include "widgets/list_models.h"

namespace orv {

class TAddImpCfgItemForm;

// The "Import" page: import jobs added and changed through "Položka konfigurace importu".
class TImportPage : public JobListPage {
  Q_OBJECT
public:
  TImportPage(ImportListModel* jobs, UiPrompts* prompts, QWidget* parent = nullptr);

  // "Přidat" (Button4Click) and "Upravit" or a double-click (ModifyImportBtnClick).
  void AddBtnClick() override;
  void ModifyBtnClick() override;
  void Button4Click() { AddBtnClick(); }
  void ModifyImportBtnClick() { ModifyBtnClick(); }

  // The dialog into the selected row, then the buttons and the column widths.
  void StoreImportDialog(const TAddImpCfgItemForm& dialog);

private:
  ImportListModel* m_jobs;
};

}  // namespace orv
