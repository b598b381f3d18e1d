/*
 * A JobListPage for MFTP jobs that also keeps its model, typed as MftpListModel, in m_jobs.
 */
#pragma once

#include "jobs/job_list_page.h"
#include "jobs/list_models.h"

namespace orv {

class TMftpPage : public JobListPage {
  Q_OBJECT
public:
  TMftpPage(MftpListModel* jobs, UiPrompts* prompts, QWidget* parent = nullptr);

  void AddBtnClick() override;
  void ModifyBtnClick() override;

private:
  MftpListModel* m_jobs;
};

}  // namespace orv
