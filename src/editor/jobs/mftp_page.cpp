#include "jobs/mftp_page.h"

#include "jobs/mftp_job_dialog.h"
#include "widgets/list_view.h"

namespace orv {

namespace {

constexpr int PageColumn = 1;
constexpr int IntervalColumn = 2;

}  // namespace

TMftpPage::TMftpPage(MftpListModel* jobs, UiPrompts* prompts, QWidget* parent)
    : JobListPage(JobKind::Mftp, jobs, prompts, parent), m_jobs(jobs) {}

void TMftpPage::AddBtnClick() {
  // A failure anywhere in the dialog's round is not reported; the buttons are refreshed all the same.
  try {
    TAddMftpCfgItemForm dialog(window());
    if (dialog.exec() == QDialog::Accepted) {
      list()->selectRow(m_jobs->appendItem({}));
      StoreMftpDialog(dialog);
    }
  } catch (...) {
  }
  emit refreshButtons();
}

void TMftpPage::ModifyBtnClick() {
  const int row = list()->selectedRow();
  if (row >= 0) {
    try {
      TAddMftpCfgItemForm dialog(window());
      // The dialog reads the row as the list shows it.
      const auto text = [&](int column) { return m_jobs->index(row, column).data(Qt::DisplayRole).toString(); };
      dialog.LoadMftpDialog(text(0), text(PageColumn), text(IntervalColumn));
      if (dialog.exec() == QDialog::Accepted) StoreMftpDialog(dialog);
    } catch (...) {
    }
  }
  emit refreshButtons();
}

void TMftpPage::StoreMftpDialog(const TAddMftpCfgItemForm& dialog) {
  const int row = list()->selectedRow();
  if (row >= 0) m_jobs->replaceItem(row, dialog.job());
  emit refreshButtons();
  FitColumns(list());
}

}  // namespace orv
