#include "jobs/timer_page.h"

#include <QComboBox>
#include <QLineEdit>

#include "timer/timer_job_dialog.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"

namespace orv {

namespace {

constexpr int FirstActionText = 36;  // texts 36 to 38: the actions at positions 0 to 2
// Places in a timer row's sub-items (the row layout of the list).
constexpr int ActionSubItem = 5;
constexpr int SourceSubItem = 6;
constexpr int TargetSubItem = 7;
constexpr int ScheduleSubItem = 8;

}  // namespace

TTimerPage::TTimerPage(TimerListModel* jobs, UiPrompts* prompts, QWidget* parent)
    : JobListPage(JobKind::Timer, jobs, prompts, parent), m_jobs(jobs) {}

void TTimerPage::AddBtnClick() {
  try {
    TAddTimerCfgItemForm dialog(prompts(), window());
    dialog.ResetSchedule();
    if (dialog.exec() == QDialog::Accepted) {
      list()->selectRow(m_jobs->appendItem(TTimerCfgItem{}));
      StoreTimerDialog(dialog);
    }
  } catch (...) {
    // Nothing is reported; whatever was stored stays.
  }
  emit refreshButtons();
}

void TTimerPage::ModifyBtnClick() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  try {
    TAddTimerCfgItemForm dialog(prompts(), window());
    LoadTimerDialog(dialog, row);
    if (dialog.exec() == QDialog::Accepted) StoreTimerDialog(dialog);
  } catch (...) {
    // Nothing is reported; the row stays as it was unless it was stored.
  }
  emit refreshButtons();
}

void TTimerPage::LoadTimerDialog(TAddTimerCfgItemForm& dialog, int row) const {
  const QModelIndex caption = m_jobs->index(row, 0);
  const QStringList sub = caption.data(SubItemsRole).toStringList();
  const auto subItem = [&sub](int i) { return i < sub.size() ? sub[i] : QString(); };
  dialog.ResetSchedule();
  dialog.LoadSchedule(toCp(subItem(ScheduleSubItem)));
  dialog.SettingName->setText(caption.data(Qt::DisplayRole).toString());
  for (int p = 0; p < 3; ++p)
    if (subItem(ActionSubItem) == qtext(FirstActionText + p)) dialog.Action->setCurrentIndex(p);
  dialog.SourceName->setText(subItem(SourceSubItem));
  dialog.TargetName->setText(subItem(TargetSubItem));
}

void TTimerPage::StoreTimerDialog(const TAddTimerCfgItemForm& dialog) {
  const int row = list()->selectedRow();
  if (row >= 0) {
    // The row's shown texts follow from the item: the five display texts from the schedule text, the
    // action's text from the action.
    TTimerCfgItem job;
    job.Name = toCp(dialog.SettingName->text());
    job.Schedule = dialog.scheduleText();
    job.Action = static_cast<TTimerAction>(std::max(0, dialog.Action->currentIndex()));
    job.Source = toCp(dialog.SourceName->text());
    job.Target = toCp(dialog.TargetName->text());
    m_jobs->replaceItem(row, std::move(job));
  }
  FitColumns(list());
  emit refreshButtons();
}

}  // namespace orv
