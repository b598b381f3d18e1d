/*
 * The timer jobs' page: a JobListPage of kind Timer whose add and modify handlers only call the
 * base.
 */
#include "jobs/timer_page.h"

namespace orv {

TTimerPage::TTimerPage(TimerListModel* jobs, UiPrompts* prompts, QWidget* parent)
    : JobListPage(JobKind::Timer, jobs, prompts, parent), m_jobs(jobs) {}

void TTimerPage::AddBtnClick() { JobListPage::AddBtnClick(); }

void TTimerPage::ModifyBtnClick() { JobListPage::ModifyBtnClick(); }

}  // namespace orv
