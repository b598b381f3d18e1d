/*
 * The import jobs' page: a JobListPage of kind Import whose add and modify handlers only call the
 * base.
 */
#include "jobs/import_page.h"

namespace orv {

TImportPage::TImportPage(ImportListModel* jobs, UiPrompts* prompts, QWidget* parent)
    : JobListPage(JobKind::Import, jobs, prompts, parent), m_jobs(jobs) {}

void TImportPage::AddBtnClick() { JobListPage::AddBtnClick(); }

void TImportPage::ModifyBtnClick() { JobListPage::ModifyBtnClick(); }

}  // namespace orv
