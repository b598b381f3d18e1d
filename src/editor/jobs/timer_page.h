#pragma once

#include "jobs/job_list_page.h"
#include "widgets/list_models.h"

namespace orv {

class TAddTimerCfgItemForm;

// The "Časovač" page: timer jobs are added and changed through the timer job dialog, which is loaded
// from a row's schedule text and stored back into the selected row.
class TTimerPage : public JobListPage {
  Q_OBJECT
public:
  TTimerPage(TimerListModel* jobs, UiPrompts* prompts, QWidget* parent = nullptr);

  // AddTimerBtnClick
  void AddBtnClick() override;
  // ModifyTimerBtnClick, also on a double-click on the list; nothing at all without a selected row.
  void ModifyBtnClick() override;

  // The dialog from row `row`: the name, the action's text, the source, the target, and the five fields
  // from the hidden schedule text alone (the shown display texts are not read).
  void LoadTimerDialog(TAddTimerCfgItemForm& dialog, int row) const;
  // The dialog into the selected row, if there is one; then the columns are fitted and the buttons
  // refreshed.
  void StoreTimerDialog(const TAddTimerCfgItemForm& dialog);

private:
  TimerListModel* m_jobs;
};

}  // namespace orv
