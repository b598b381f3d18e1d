/*
 * A JobListPage for timer jobs that also keeps its model, typed as TimerListModel, in m_jobs.
 */
#pragma once

#include "jobs/job_list_page.h"
#include "jobs/list_models.h"

namespace orv {

class TTimerPage : public JobListPage {
  Q_OBJECT
public:
  TTimerPage(TimerListModel* jobs, UiPrompts* prompts, QWidget* parent = nullptr);

  void AddBtnClick() override;
  void ModifyBtnClick() override;

private:
  TimerListModel* m_jobs;
};

}  // namespace orv
