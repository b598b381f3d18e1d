#pragma once

#include <array>
#include <string>

#include "timer/schedule.h"
#include "widgets/editor_dialog.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class RefusalLine;
class TTimerCommandForm;
class UiPrompts;

// "Nastavení časovače": one timer job's name, action, source, target and five schedule fields. The fields
// are never typed: each shows its display text read-only, and "Upravit" opens the field editor on the
// current one. The dialog keeps its one field editor, with the bounds and mode choice last given to it,
// for its whole life.
class TAddTimerCfgItemForm : public EditorDialog {
  Q_OBJECT
public:
  // `prompts` answers the page-file chooser of the two "Procházet" buttons.
  explicit TAddTimerCfgItemForm(UiPrompts* prompts, QWidget* parent = nullptr);
  ~TAddTimerCfgItemForm() override;

  // All five fields "*" ("Kdykoliv") and the action "Zkopírovat"; name, source and target stay.
  void ResetSchedule();
  // The five fields from a schedule text (code page 1250); an empty text changes nothing, and a field
  // whose expression is not valid shows "Kdykoliv" while keeping its expression.
  void LoadSchedule(const std::string& schedule);
  void UpdateAcceptButton();

  // The field expressions, field 1 (minutes) first.
  const ScheduleFields& FieldExprs() const { return m_fieldExprs; }
  std::string scheduleText() const { return joinSchedule(m_fieldExprs); }
  QLineEdit* CurrentEdit() const { return m_currentEdit; }
  int CurrentField() const { return m_currentField; }
  TTimerCommandForm* fieldEditor() const { return m_fieldEditor; }
  QLineEdit* fieldEdit(int field) const { return m_fieldEdits[static_cast<std::size_t>(field - 1)]; }

  void SourceNameChange();
  void MinuteEnter();
  void HourEnter();
  void WeekDayEnter();
  void DayEnter();
  void MonthEnter();
  void SetTimeBtnClick();
  void Button1Click();
  void Button2Click();

  QGroupBox* GroupBox1 = nullptr;  // " Nastavení činnosti "
  QFrame* NamePanel = nullptr;
  QLabel* NameLbl = nullptr;
  QLineEdit* SettingName = nullptr;
  QFrame* ActionPanel = nullptr;
  QLabel* ActionLbl = nullptr;
  QComboBox* Action = nullptr;
  QLabel* SourceLbl = nullptr;
  QLineEdit* SourceName = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* TargetLbl = nullptr;
  QLineEdit* TargetName = nullptr;
  QPushButton* Button2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;  // " Nastavení časovače "
  QLineEdit* Minute = nullptr;
  QLineEdit* Hour = nullptr;
  QLineEdit* WeekDay = nullptr;
  QLineEdit* Day = nullptr;
  QLineEdit* Month = nullptr;
  std::array<QLabel*, ScheduleFieldCount> FieldLabels{};
  QPushButton* SetTimeBtn = nullptr;  // "Upravit"
  QPushButton* Button7 = nullptr;     // "Zavřít"
  QPushButton* Button6 = nullptr;     // "Storno"
  RefusalLine* Refusal = nullptr;     // why "Zavřít" is disabled: a value the file cannot carry

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void buildForm();
  void FormActivate();
  // `edit` becomes the current field edit, with "Upravit" beside it and "Opakovaně" offered again.
  void SelectFieldEdit(QLineEdit* edit);
  void placeSetTimeBtn();
  void fieldEntered(QLineEdit* edit);

  UiPrompts* m_prompts;
  TTimerCommandForm* m_fieldEditor = nullptr;
  std::array<QLineEdit*, ScheduleFieldCount> m_fieldEdits{};
  ScheduleFields m_fieldExprs;
  QLineEdit* m_currentEdit = nullptr;
  int m_currentField = 1;
  bool m_activated = false;
};

}  // namespace orv
