#pragma once

#include <string>

#include "widgets/editor_dialog.h"

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orv {

class SpinEdit;

// "Nastavení času": composes one schedule field in one of four modes without the user typing its syntax.
// Each mode keeps its expression in a text of its own, so switching modes loses nothing; only the mode
// checked at "Zavřít" makes the result. The timer job dialog owns one editor for its whole life and sets
// its bounds whenever one of its field edits gains the focus.
class TTimerCommandForm : public EditorDialog {
  Q_OBJECT
public:
  explicit TTimerCommandForm(QWidget* parent = nullptr);

  // The field's bounds on all four spin edits; the values start from them.
  void SetFieldRange(int lo, int hi);
  // Clears the three mode texts and the list; the mode stays.
  void ResetEditor();
  // Opens on a field's display text (code page 1250): the mode and the mode's text it stands for.
  void LoadDisplayText(const std::string& display);

  // The composed expression, valid after "Zavřít".
  const std::string& ResultText() const { return m_resultText; }
  const std::string& ValueText() const { return m_valueText; }
  const std::string& RepeatText() const { return m_repeatText; }
  // Every element followed by ",", "" for an empty list.
  const std::string& ListText() const { return m_listText; }

  void UnNecessaryBtnClick();
  void IntervalBtnClick();
  void ConcreteSpinChange();
  void RepeatSpinChange();
  void StartValueChange();
  void PutInBtnClick();
  void PutOutBtnClick();
  void ListValuesClick();
  void Button7Click();

  QGroupBox* RadioButtons = nullptr;
  QRadioButton* UnNecessaryBtn = nullptr;  // "Kdykoliv"
  QRadioButton* ConcreteBtn = nullptr;     // "Jeden termín"
  QRadioButton* RepeatelyBtn = nullptr;    // "Opakovaně"
  QRadioButton* ManyValuesBtn = nullptr;   // "Více termínů"
  QLabel* UnNecessary = nullptr;
  QGroupBox* ConcreteValue = nullptr;
  QLabel* Hodnota = nullptr;
  SpinEdit* ConcreteSpin = nullptr;
  QGroupBox* Repeately = nullptr;
  QLabel* Label1 = nullptr;
  SpinEdit* RepeatSpin = nullptr;
  QGroupBox* ManyValues = nullptr;
  QRadioButton* IntervalBtn = nullptr;
  QRadioButton* ValueBtn = nullptr;
  QLabel* StartLbl = nullptr;
  SpinEdit* StartValue = nullptr;
  QLabel* EndLbl = nullptr;
  SpinEdit* EndValue = nullptr;
  QPushButton* PutInBtn = nullptr;   // "->"
  QPushButton* PutOutBtn = nullptr;  // "<-"
  QListWidget* ListValues = nullptr;
  QFrame* Panel1 = nullptr;
  QPushButton* Button7 = nullptr;  // "Zavřít"
  QPushButton* Button6 = nullptr;  // "Storno"

protected:
  void showEvent(QShowEvent* event) override;

private:
  void buildForm();
  void FormActivate();
  void LoadControls();
  void UpdateButtons();
  // Typed values brought into the bounds, with the start/end rule, before they are used.
  void commitSpins();

  std::string m_valueText;
  std::string m_repeatText;
  std::string m_listText;
  std::string m_resultText;
};

}  // namespace orv
