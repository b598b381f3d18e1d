#pragma once

#include <array>

#include "config/model.h"
#include "timer/schedule.h"
#include "widgets/editor_dialog.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace orv {

class RefusalLine;
class ScheduleFieldDialog;
class UiPrompts;

// "Nastavení časovače": one timer job's name, action, source, target and five schedule fields. The fields
// are never typed: each shows the display text of its expression, read-only, and "Upravit" opens the
// schedule field dialog on the current one, the field edit that last had the focus. The dialog keeps its
// one schedule field dialog, with the field and the mode last given to it, for its whole life.
class TimerJobDialog : public EditorDialog {
  Q_OBJECT
public:
  // `prompts` answers the page-file chooser of the two "Procházet" buttons; it must outlive the dialog.
  explicit TimerJobDialog(UiPrompts& prompts, QWidget* parent = nullptr);
  ~TimerJobDialog() override;

  // The job's name, action, source and target, and its five fields from the schedule text alone; a
  // schedule text that is empty leaves every field at "*" ("Kdykoliv"), and a field whose expression is not
  // valid shows "Kdykoliv" while it keeps its expression.
  void load(const TTimerCfgItem& job);
  // The job as the dialog holds it, texts exactly as typed.
  TTimerCfgItem item() const;
  // The field that "Upravit" works on.
  ScheduleField currentField() const { return m_currentField; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void buildForm();
  void updateAcceptButton();
  // `field` becomes the current one: "Upravit" beside its edit, and the schedule field dialog set to it.
  void selectField(ScheduleField field);
  void placeEditButton();
  void editField();
  void showField(ScheduleField field);
  void browseSource();
  void browseTarget();
  QLineEdit* fieldEdit(ScheduleField field) const { return m_fieldEdits[static_cast<std::size_t>(field)]; }

  UiPrompts& m_prompts;
  ScheduleFieldDialog* m_fieldDialog = nullptr;
  ScheduleFields m_fieldExpressions;
  ScheduleField m_currentField = ScheduleField::Minutes;

  QLineEdit* m_nameEdit = nullptr;
  QComboBox* m_actionList = nullptr;
  QLineEdit* m_sourceEdit = nullptr;
  QLineEdit* m_targetEdit = nullptr;
  QGroupBox* m_scheduleGroup = nullptr;
  std::array<QLineEdit*, ScheduleFieldCount> m_fieldEdits{};
  QPushButton* m_editFieldButton = nullptr;
  QPushButton* m_acceptButton = nullptr;
  RefusalLine* m_refusal = nullptr;
};

}  // namespace orv
