/*
 * A JobListPage for import jobs that also keeps its model, typed as ImportListModel, in m_jobs.
 */
#pragma once

#include "jobs/job_list_page.h"
#include "jobs/list_models.h"

namespace orv {

class TImportPage : public JobListPage {
  Q_OBJECT
public:
  TImportPage(ImportListModel* jobs, UiPrompts* prompts, QWidget* parent = nullptr);

  void AddBtnClick() override;
  void ModifyBtnClick() override;

private:
  ImportListModel* m_jobs;
};

}  // namespace orv
