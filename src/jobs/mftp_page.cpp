/*
 * The MFTP jobs' page: a JobListPage of kind Mftp whose add and modify handlers only call the
 * base.
 */
#include "jobs/mftp_page.h"

namespace orv {

TMftpPage::TMftpPage(MftpListModel* jobs, UiPrompts* prompts, QWidget* parent)
    : JobListPage(JobKind::Mftp, jobs, prompts, parent), m_jobs(jobs) {}

void TMftpPage::AddBtnClick() { JobListPage::AddBtnClick(); }

void TMftpPage::ModifyBtnClick() { JobListPage::ModifyBtnClick(); }

}  // namespace orv
