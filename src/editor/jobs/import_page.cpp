/*
 * Drives the "Import" page's add and change through the TAddImpCfgItemForm dialog. The dialog's
 * result goes into the selected row through StoreImportDialog. Adding first appends an empty item
 * and selects it, so the same store serves both. Any exception in a dialog's round is swallowed,
 * and refreshButtons is emitted in every case.
 */
#include "jobs/import_page.h"

#include "jobs/import_job_dialog.h"
#include "widgets/list_view.h"

namespace orv {

TImportPage::TImportPage(ImportListModel* jobs, UiPrompts* prompts, QWidget* parent)
    : JobListPage(JobKind::Import, jobs, prompts, parent), m_jobs(jobs) {}

void TImportPage::AddBtnClick() {
  // A failure anywhere in the dialog's round is not reported; the buttons are refreshed all the same.
  try {
    TAddImpCfgItemForm dialog(*prompts(), window());
    if (dialog.exec() == QDialog::Accepted) {
      // appendItem returns the new row; selecting it makes it the row that StoreImportDialog then
      // writes.
      list()->selectRow(m_jobs->appendItem({}));
      StoreImportDialog(dialog);
    }
  } catch (...) {
  }
  emit refreshButtons();
}

void TImportPage::ModifyBtnClick() {
  const int row = list()->selectedRow();
  // With no row selected, no dialog opens; only the buttons are refreshed.
  if (row >= 0) {
    try {
      TAddImpCfgItemForm dialog(*prompts(), window());
      dialog.LoadImportDialog(m_jobs->item(row));
      if (dialog.exec() == QDialog::Accepted) StoreImportDialog(dialog);
    } catch (...) {
    }
  }
  emit refreshButtons();
}

void TImportPage::StoreImportDialog(const TAddImpCfgItemForm& dialog) {
  const int row = list()->selectedRow();
  // The dialog was modal, so the row selected before it opened is still the one written.
  if (row >= 0) m_jobs->replaceItem(row, dialog.job());
  emit refreshButtons();
  FitColumns(list());
}

}  // namespace orv
