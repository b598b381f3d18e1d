#pragma once

#include "jobs/job_list_page.h"
#include "widgets/list_models.h"

namespace orv {

class TAddMftpCfgItemForm;

// The "MFTP" page: MFTP jobs added and changed through "Nastavení MFTP".
class TMftpPage : public JobListPage {
  Q_OBJECT
public:
  TMftpPage(MftpListModel* jobs, UiPrompts* prompts, QWidget* parent = nullptr);

  // "Přidat" (MFTPAddBtnClick) and "Upravit" or a double-click (MFTPModifyBtnClick).
  void AddBtnClick() override;
  void ModifyBtnClick() override;
  void MFTPAddBtnClick() { AddBtnClick(); }
  void MFTPModifyBtnClick() { ModifyBtnClick(); }

  // The dialog into the selected row, then the buttons and the column widths.
  void StoreMftpDialog(const TAddMftpCfgItemForm& dialog);

private:
  MftpListModel* m_jobs;
};

}  // namespace orv
