#pragma once

// The controls of the editor's dialogs as a test drives them, each found by its name in the design (its
// objectName), as the accessibility tree finds it: the dialogs keep their widgets to themselves.

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <array>

#include "widget_driver.h"
#include "widgets/spin_edit.h"

namespace orv::guitest {

// The texts of a list, row by row, as the user reads them.
inline QStringList listTexts(const QAbstractItemView* list) {
  QStringList texts;
  for (int row = 0; row < list->model()->rowCount(); ++row) texts << list->model()->index(row, 0).data().toString();
  return texts;
}

// "Položka konfigurace synchronizeru".
struct WatchedFolderControls {
  explicit WatchedFolderControls(QWidget& d)
      : SettingName(child<QLineEdit>(d, "SettingName")),
        FolderName(child<QLineEdit>(d, "FolderName")),
        Button1(child<QPushButton>(d, "Button1")),
        PagesList(child<QListView>(d, "PagesList")),
        AddPagesBtn(child<QPushButton>(d, "AddPagesBtn")),
        DelPagesBtn(child<QPushButton>(d, "DelPagesBtn")),
        Panel2(child<QFrame>(d, "Panel2")),
        OnePage(child<QRadioButton>(d, "OnePage")),
        RangePages(child<QRadioButton>(d, "RangePages")),
        OnePageValue(child<SpinEdit>(d, "OnePageValue")),
        FromLabel(child<QLabel>(d, "FromLabel")),
        FromPage(child<SpinEdit>(d, "FromPage")),
        ToLabel(child<QLabel>(d, "ToLabel")),
        ToPage(child<SpinEdit>(d, "ToPage")),
        MaskName(child<QLineEdit>(d, "MaskName")),
        Button2(child<QPushButton>(d, "Button2")),
        UpDateBtn(child<QPushButton>(d, "UpDateBtn")),
        Button7(child<QPushButton>(d, "Button7")),
        Button6(child<QPushButton>(d, "Button6")) {}
  QLineEdit* SettingName;
  QLineEdit* FolderName;
  QPushButton* Button1;  // "Procházet" by the folder
  QListView* PagesList;
  QPushButton* AddPagesBtn;
  QPushButton* DelPagesBtn;
  QFrame* Panel2;  // the entry editor
  QRadioButton* OnePage;
  QRadioButton* RangePages;
  SpinEdit* OnePageValue;
  QLabel* FromLabel;
  SpinEdit* FromPage;
  QLabel* ToLabel;
  SpinEdit* ToPage;
  QLineEdit* MaskName;
  QPushButton* Button2;  // "Procházet" by the mask
  QPushButton* UpDateBtn;
  QPushButton* Button7;  // "Zavřít"
  QPushButton* Button6;  // "Storno"
};

// A page-access entry made as the user makes it: "Přidat", a single page (`to` < 0) or a range, the mask,
// "Upravit přístupová práva".
inline void addEntry(const WatchedFolderControls& d, int from, int to, const QString& mask = {}) {
  click(d.AddPagesBtn);
  if (to < 0) {
    typeInto(d.OnePageValue, QString::number(from));
  } else {
    click(d.RangePages);
    typeInto(d.FromPage, QString::number(from));
    typeInto(d.ToPage, QString::number(to));
  }
  typeInto(d.MaskName, mask);
  click(d.UpDateBtn);
}

// "Nastavení času", the schedule field dialog.
struct ScheduleFieldControls {
  explicit ScheduleFieldControls(QWidget& d)
      : RadioButtons(child<QGroupBox>(d, "RadioButtons")),
        UnNecessaryBtn(child<QRadioButton>(d, "UnNecessaryBtn")),
        ConcreteBtn(child<QRadioButton>(d, "ConcreteBtn")),
        RepeatelyBtn(child<QRadioButton>(d, "RepeatelyBtn")),
        ManyValuesBtn(child<QRadioButton>(d, "ManyValuesBtn")),
        UnNecessary(child<QLabel>(d, "UnNecessary")),
        ConcreteValue(child<QGroupBox>(d, "ConcreteValue")),
        ConcreteSpin(child<SpinEdit>(d, "ConcreteSpin")),
        Repeately(child<QGroupBox>(d, "Repeately")),
        RepeatSpin(child<SpinEdit>(d, "RepeatSpin")),
        ManyValues(child<QGroupBox>(d, "ManyValues")),
        IntervalBtn(child<QRadioButton>(d, "IntervalBtn")),
        ValueBtn(child<QRadioButton>(d, "ValueBtn")),
        StartLbl(child<QLabel>(d, "StartLbl")),
        StartValue(child<SpinEdit>(d, "StartValue")),
        EndLbl(child<QLabel>(d, "EndLbl")),
        EndValue(child<SpinEdit>(d, "EndValue")),
        PutInBtn(child<QPushButton>(d, "PutInBtn")),
        PutOutBtn(child<QPushButton>(d, "PutOutBtn")),
        ListValues(child<QListView>(d, "ListValues")),
        Button7(child<QPushButton>(d, "Button7")),
        Button6(child<QPushButton>(d, "Button6")) {}
  QGroupBox* RadioButtons;
  QRadioButton* UnNecessaryBtn;  // "Kdykoliv"
  QRadioButton* ConcreteBtn;     // "Jeden termín"
  QRadioButton* RepeatelyBtn;    // "Opakovaně"
  QRadioButton* ManyValuesBtn;   // "Více termínů"
  QLabel* UnNecessary;
  QGroupBox* ConcreteValue;
  SpinEdit* ConcreteSpin;
  QGroupBox* Repeately;
  SpinEdit* RepeatSpin;
  QGroupBox* ManyValues;
  QRadioButton* IntervalBtn;
  QRadioButton* ValueBtn;
  QLabel* StartLbl;
  SpinEdit* StartValue;
  QLabel* EndLbl;
  SpinEdit* EndValue;
  QPushButton* PutInBtn;   // "->"
  QPushButton* PutOutBtn;  // "<-"
  QListView* ListValues;
  QPushButton* Button7;  // "Zavřít"
  QPushButton* Button6;  // "Storno"
};

// "Nastavení časovače", the timer job dialog.
struct TimerJobControls {
  explicit TimerJobControls(QWidget& d)
      : GroupBox1(child<QGroupBox>(d, "GroupBox1")),
        NamePanel(child<QFrame>(d, "NamePanel")),
        SettingName(child<QLineEdit>(d, "SettingName")),
        ActionPanel(child<QFrame>(d, "ActionPanel")),
        Action(child<QComboBox>(d, "Action")),
        SourceName(child<QLineEdit>(d, "SourceName")),
        Button1(child<QPushButton>(d, "Button1")),
        TargetName(child<QLineEdit>(d, "TargetName")),
        Button2(child<QPushButton>(d, "Button2")),
        GroupBox2(child<QGroupBox>(d, "GroupBox2")),
        Minute(child<QLineEdit>(d, "Minute")),
        Hour(child<QLineEdit>(d, "Hour")),
        WeekDay(child<QLineEdit>(d, "WeekDay")),
        Day(child<QLineEdit>(d, "Day")),
        Month(child<QLineEdit>(d, "Month")),
        SetTimeBtn(child<QPushButton>(d, "SetTimeBtn")),
        Button7(child<QPushButton>(d, "Button7")),
        Button6(child<QPushButton>(d, "Button6")) {}
  // The field edit of field 1 (minutes) to 5 (months).
  QLineEdit* fieldEdit(int field) const { return std::array<QLineEdit*, 5>{Minute, Hour, WeekDay, Day, Month}[field - 1]; }
  QGroupBox* GroupBox1;  // " Nastavení činnosti "
  QFrame* NamePanel;
  QLineEdit* SettingName;
  QFrame* ActionPanel;
  QComboBox* Action;
  QLineEdit* SourceName;
  QPushButton* Button1;
  QLineEdit* TargetName;
  QPushButton* Button2;
  QGroupBox* GroupBox2;  // " Nastavení časovače "
  QLineEdit* Minute;
  QLineEdit* Hour;
  QLineEdit* WeekDay;
  QLineEdit* Day;
  QLineEdit* Month;
  QPushButton* SetTimeBtn;  // "Upravit"
  QPushButton* Button7;     // "Zavřít"
  QPushButton* Button6;     // "Storno"
};

}  // namespace orv::guitest
