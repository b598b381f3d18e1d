#pragma once

#include <string>

#include "timer/schedule.h"
#include "widgets/editor_dialog.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStringListModel;

namespace orv {

class SpinEdit;

// One schedule field of a timer job: which field, and its expression.
struct ScheduleFieldItem {
  ScheduleField Field = ScheduleField::Minutes;
  std::string Expression;
  bool operator==(const ScheduleFieldItem&) const = default;
};

// "Nastavení času": composes one schedule field in one of four modes without the user typing its syntax:
// any value, one value, a repeat, and several values and intervals in a list. Each mode keeps its own
// value (the spin edits, the list), so switching modes loses nothing; only the mode checked at "Zavřít"
// makes the result. The timer job dialog owns one for its whole life: the field it was last set to and the
// mode last chosen stay across openings.
class ScheduleFieldDialog : public EditorDialog {
  Q_OBJECT
public:
  explicit ScheduleFieldDialog(QWidget* parent = nullptr);

  // The field's bounds (fieldBounds) on the four spin edits, with the values starting from them, and
  // "Opakovaně" offered for every field but the weekdays; the timer job dialog sets it whenever one of its
  // field edits gains the focus.
  void setField(ScheduleField field);
  // Opens on a field: set to it, the values cleared to its bounds, then the mode and the value that the
  // expression's display text stands for; an expression without one (not valid) keeps the mode.
  void load(const ScheduleFieldItem& item);
  // The field and the expression "Zavřít" composed; the loaded expression until then.
  ScheduleFieldItem item() const { return m_item; }

  // "Zavřít": the expression of the checked mode, its values first brought into the bounds.
  void accept() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  enum Mode { AnyValue = 0, OneValue = 1, Repeat = 2, SeveralValues = 3 };

  void buildForm();
  // The values cleared to the bounds, the list emptied and "Interval" chosen; the mode stays.
  void reset();
  void modeChanged();
  void elementKindChanged();
  void updateButtons();
  void keepEndFromStart();
  void putIn();
  void takeOut();
  void commitSpins();
  int checkedMode() const;

  ScheduleFieldItem m_item;
  QStringListModel* m_elements = nullptr;

  QGroupBox* m_modeGroup = nullptr;
  QButtonGroup* m_modes = nullptr;
  QRadioButton* m_repeatOption = nullptr;
  QStackedWidget* m_modeAreas = nullptr;
  SpinEdit* m_valueSpin = nullptr;
  SpinEdit* m_repeatSpin = nullptr;
  QRadioButton* m_intervalOption = nullptr;
  QRadioButton* m_singleValueOption = nullptr;
  QLabel* m_startLabel = nullptr;
  SpinEdit* m_startSpin = nullptr;
  QLabel* m_endLabel = nullptr;
  SpinEdit* m_endSpin = nullptr;
  QPushButton* m_takeOutButton = nullptr;
  QListView* m_elementView = nullptr;
  QPushButton* m_acceptButton = nullptr;
};

}  // namespace orv
