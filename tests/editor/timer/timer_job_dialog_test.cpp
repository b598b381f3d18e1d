// The timer job dialog "Nastavení časovače" with its real field editor: both run modally and are driven
// with real clicks, keys, accelerators and focus moves.
#include "timer/timer_job_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>
#include <QtTest>

#include "gui_test_support.h"
#include "test_support.h"
#include "timer/schedule_field_dialog.h"
#include "widgets/save_refusal.h"
#include "widgets/spin_edit.h"

using orv::SpinEdit;
using orv::TAddTimerCfgItemForm;
using orv::TTimerCommandForm;
using orv::test::cp;
using namespace orv::guitest;

namespace {

const QString Any = QStringLiteral("Kdykoliv");

QStringList fieldTexts(const TAddTimerCfgItemForm& d) {
  return {d.Minute->text(), d.Hour->text(), d.WeekDay->text(), d.Day->text(), d.Month->text()};
}

QStringList expressions(const TAddTimerCfgItemForm& d) {
  QStringList list;
  for (const std::string& e : d.FieldExprs()) list << QString::fromStdString(e);
  return list;
}

// "Upravit" in the job dialog; `inEditor` runs in the field editor and must end it.
void pressUpravit(TAddTimerCfgItemForm* d, std::function<void(TTimerCommandForm*)> inEditor) {
  WhenShown<TTimerCommandForm> editor(Once, ActivateFirst, std::move(inEditor));
  QTest::mouseClick(d->SetTimeBtn, Qt::LeftButton);
  QVERIFY(activate(d));
}

// The field editor's bounds and "Opakovaně" as the user finds them.
struct EditorState {
  int Min = -1, Max = -1;
  bool RepeatOffered = false;
};
EditorState stateOf(TTimerCommandForm* e) {
  return {e->ConcreteSpin->MinValue(), e->ConcreteSpin->MaxValue(), e->RepeatelyBtn->isEnabled()};
}

// The dialog shown and active outside a modal run, for checks that need no result.
struct Shown {
  QueuedPrompts prompts;
  TAddTimerCfgItemForm dialog{&prompts};
  Shown() {
    dialog.ResetSchedule();
    dialog.show();
    dialog.activateWindow();
  }
  bool ready() { return QTest::qWaitForWindowActive(&dialog); }
  ~Shown() {
    while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
  }
};

}  // namespace

class AddTimerFormTest : public QObject {
  Q_OBJECT

private slots:
  void formHasTheControlsCaptionsAndLayout();
  void tabOrderAndLabelAccelerators();
  void newJobShowsKdykolivCopyAndZavritNeedsTheFields();
  void deleteNeedsNoTarget();
  void valueTheFileCannotCarryIsRefused_data();
  void valueTheFileCannotCarryIsRefused();
  void chosenPathTheFileCannotCarryIsRefused();
  void upravitBeforeAnyFieldFocusEditsTheMinutes();
  void eachFieldFocusGivesItsBoundsAndRepeatRule_data();
  void eachFieldFocusGivesItsBoundsAndRepeatRule();
  void upravitMovesBesideTheCurrentField();
  void upravitTwiceKeepsTheFieldsBounds();
  void tabToUpravitMakesTheMonthsCurrent();
  void hourFiveGivesTheScheduleTextWithOnlyTheHour();
  void cancelledEditorLeavesTheField();
  void weekdayRepeatOpensInRepeatAndComesBackUnchanged();
  void loadScheduleShowsTheFieldsOfTheText();
  void expressionNotInComposedFormStaysUntilOpenedAndAccepted();
  void prochazetChoosesPageFilesInLowerCase();
  void zavritAndStornoEndTheDialog_data();
  void zavritAndStornoEndTheDialog();
  void oneFieldEditorForTheDialogsLife();
  void wheelChangesTheActionOnlyInTheList();
};

void AddTimerFormTest::formHasTheControlsCaptionsAndLayout() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  QCOMPARE(d.windowTitle(), QStringLiteral("Nastavení časovače"));
  QCOMPARE(d.GroupBox1->title(), QStringLiteral(" Nastavení činnosti "));
  QCOMPARE(d.GroupBox2->title(), QStringLiteral(" Nastavení časovače "));
  for (const char* name : {"Button1", "Button2"})
    QCOMPARE(d.findChild<QPushButton*>(QString::fromLatin1(name))->text(), QStringLiteral("Procházet"));
  QCOMPARE(d.SetTimeBtn->text(), QStringLiteral("Upravit"));
  QCOMPARE(d.Button7->text(), QStringLiteral("Zavřít"));
  QCOMPARE(d.Button6->text(), QStringLiteral("Storno"));
  QVERIFY(d.Button7->isDefault());
  QCOMPARE(d.Action->count(), 3);
  QCOMPARE(d.Action->itemText(0), QStringLiteral("Zkopírovat"));
  QCOMPARE(d.Action->itemText(1), QStringLiteral("Vymazat"));
  QCOMPARE(d.Action->itemText(2), QStringLiteral("Přesunout"));
  QVERIFY(!d.Action->isEditable());
  for (const char* name : {"SettingName", "SourceName", "TargetName"}) {
    auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(edit && !edit->isReadOnly(), name);
    QCOMPARE(edit->maxLength(), 32767);  // no limit of the dialog's own
  }
  for (const char* name : {"Minute", "Hour", "WeekDay", "Day", "Month"}) {
    auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(edit && edit->isReadOnly() && !edit->hasFrame(), name);
  }
  // The fields from top to bottom, with the name and action panels lowered.
  for (int f = 2; f <= 5; ++f) QVERIFY(d.fieldEdit(f)->y() > d.fieldEdit(f - 1)->y());
  QCOMPARE(d.NamePanel->frameShadow(), QFrame::Sunken);
  QCOMPARE(d.ActionPanel->frameShadow(), QFrame::Sunken);
  QVERIFY(d.NamePanel->isAncestorOf(d.SettingName));
  for (QWidget* w :
       {static_cast<QWidget*>(d.Action), static_cast<QWidget*>(d.SourceName), static_cast<QWidget*>(d.Button1),
        static_cast<QWidget*>(d.TargetName), static_cast<QWidget*>(d.Button2)})
    QVERIFY(d.ActionPanel->isAncestorOf(w));

  // Fixed size, and nothing cut off or outside the dialog.
  QCOMPARE(d.minimumSize(), d.maximumSize());
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&d) || w->isWindow()) continue;
    const QRect inDialog(w->mapTo(&d, QPoint(0, 0)), w->size());
    QVERIFY2(d.rect().contains(inDialog), qPrintable(w->objectName()));
    if (auto* label = qobject_cast<QLabel*>(w))
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    if (auto* button = qobject_cast<QPushButton*>(w))
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
  }
  // "Upravit" does not cover a field edit.
  for (QLineEdit* edit : {d.Minute, d.Hour, d.WeekDay, d.Day, d.Month})
    QVERIFY(!edit->geometry().intersects(d.SetTimeBtn->geometry()));
}

void AddTimerFormTest::tabOrderAndLabelAccelerators() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  const QList<QWidget*> expected = {d.SettingName, d.Action,     d.SourceName, d.Button1, d.TargetName,
                                    d.Button2,     d.Minute,     d.Hour,       d.WeekDay, d.Day,
                                    d.Month,       d.SetTimeBtn, d.Button7,    d.Button6};
  // Walked with the Tab key from the name; "Zavřít" is disabled for a new job and is passed over.
  d.SettingName->setFocus(Qt::OtherFocusReason);
  QList<QWidget*> walked{QApplication::focusWidget()};
  for (int i = 0; i < expected.size() - 2; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget();
  }
  QList<QWidget*> enabledOrder = expected;
  enabledOrder.removeAll(d.Button7);
  QCOMPARE(walked, enabledOrder);
  QList<QWidget*> chain;
  for (QWidget* w : tabChain(d.SettingName))
    if (expected.contains(w)) chain << w;
  QCOMPARE(chain, expected);

  // Each label's accelerator moves the focus to its field; a schedule field entered so becomes current.
  const std::pair<Qt::Key, QWidget*> accelerators[] = {
      {Qt::Key_N, d.SettingName}, {Qt::Key_A, d.Action}, {Qt::Key_Z, d.SourceName},
      {Qt::Key_C, d.TargetName},  {Qt::Key_M, d.Minute}, {Qt::Key_H, d.Hour},
      {Qt::Key_D, d.WeekDay},     {Qt::Key_Y, d.Day},    {Qt::Key_S, d.Month}};
  for (const auto& [key, field] : accelerators) {
    d.Button6->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&d, key, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), field);
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && edit->isReadOnly()) QCOMPARE(d.CurrentEdit(), edit);
  }
}

void AddTimerFormTest::newJobShowsKdykolivCopyAndZavritNeedsTheFields() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  QCOMPARE(fieldTexts(d), QStringList(5, Any));
  QCOMPARE(expressions(d), QStringList(5, QStringLiteral("*")));
  QCOMPARE(d.Action->currentText(), QStringLiteral("Zkopírovat"));
  QCOMPARE(d.CurrentField(), 1);
  QCOMPARE(d.CurrentEdit(), d.Minute);
  QVERIFY(!d.Button7->isEnabled());
  typeInto(d.SettingName, QStringLiteral("Archiv"));
  QVERIFY(!d.Button7->isEnabled());
  typeInto(d.SourceName, QStringLiteral("/srv/a"));
  QVERIFY(!d.Button7->isEnabled());
  typeInto(d.TargetName, QStringLiteral("/srv/b"));
  QVERIFY(d.Button7->isEnabled());
  // Move needs the target as copy does.
  d.Action->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(d.Action, Qt::Key_Down);
  QTest::keyClick(d.Action, Qt::Key_Down);
  QCOMPARE(d.Action->currentIndex(), 2);
  QVERIFY(d.Button7->isEnabled());
  typeInto(d.TargetName, QString());
  QVERIFY(!d.Button7->isEnabled());
  typeInto(d.TargetName, QStringLiteral("/srv/b"));
  // Emptying the name or the source disables again; blanks are text.
  typeInto(d.SettingName, QString());
  QVERIFY(!d.Button7->isEnabled());
  typeInto(d.SettingName, QStringLiteral(" "));
  QVERIFY(d.Button7->isEnabled());
  typeInto(d.SourceName, QString());
  QVERIFY(!d.Button7->isEnabled());
  // A source of blanks only is no path the job line can carry: refused, and the line says why.
  typeInto(d.SourceName, QStringLiteral("  "));
  QVERIFY(!d.Button7->isEnabled());
  QCOMPARE(d.Refusal->text(), QStringLiteral("Zdroj nesmí obsahovat jen mezery."));
  typeInto(d.SourceName, QStringLiteral("/srv/a"));
  QVERIFY(d.Button7->isEnabled());
  QCOMPARE(d.Refusal->text(), QString());
  // An empty field edit keeps it disabled (only a loaded row could leave one empty).
  d.Day->setText(QString());
  QVERIFY(!d.Button7->isEnabled());
  d.ResetSchedule();
  QVERIFY(d.Button7->isEnabled());
}

void AddTimerFormTest::deleteNeedsNoTarget() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  typeInto(d.SettingName, QStringLiteral("Úklid"));
  typeInto(d.SourceName, QStringLiteral("/srv/tmp"));
  QVERIFY(!d.Button7->isEnabled());
  d.Action->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(d.Action, Qt::Key_Down);
  QCOMPARE(d.Action->currentText(), QStringLiteral("Vymazat"));
  QVERIFY(d.Button7->isEnabled());
  QTest::keyClick(d.Action, Qt::Key_Up);
  QCOMPARE(d.Action->currentText(), QStringLiteral("Zkopírovat"));
  QVERIFY(!d.Button7->isEnabled());
  // A target of blanks only is stored as none: enough for a delete job, refused for a copy.
  typeInto(d.TargetName, QStringLiteral("  "));
  QVERIFY(!d.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QStringLiteral("Cíl nesmí obsahovat jen mezery."));
  d.Action->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(d.Action, Qt::Key_Down);
  QVERIFY(d.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QString());
}

void AddTimerFormTest::valueTheFileCannotCarryIsRefused_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("at");  // the character that the user then removes
  QTest::addColumn<QString>("message");
  const QString pathMessage = QStringLiteral(" nesmí obsahovat mezeru, středník ani zavináč.");
  QTest::newRow("name with a semicolon") << "SettingName"
                                         << "Job;one" << 3 << "Název nesmí obsahovat středník.";
  QTest::newRow("source with a blank") << "SourceName"
                                       << "/data/my pages/p100.pg" << 8 << QStringLiteral("Zdroj") + pathMessage;
  QTest::newRow("source with a semicolon") << "SourceName"
                                           << "/data/a;b" << 7 << QStringLiteral("Zdroj") + pathMessage;
  QTest::newRow("source with an at sign") << "SourceName"
                                          << "/data/a@b" << 7 << QStringLiteral("Zdroj") + pathMessage;
  QTest::newRow("source ending in a blank") << "SourceName"
                                            << "/data/a " << 7 << QStringLiteral("Zdroj") + pathMessage;
  QTest::newRow("target with a blank") << "TargetName"
                                       << "/srv/b c" << 6 << QStringLiteral("Cíl") + pathMessage;
  QTest::newRow("target starting with a blank") << "TargetName"
                                                << " /srv/b" << 0 << QStringLiteral("Cíl") + pathMessage;
  QTest::newRow("name with a letter outside the code page")
      << "SettingName" << QStringLiteral("Job 漢") << 4 << QStringLiteral("Název nesmí obsahovat znak „漢“.");
  QTest::newRow("name too long") << "SettingName" << QString(1000, QLatin1Char('n')) << 999
                                 << "Název smí mít nejvýše 999 znaků.";
}

void AddTimerFormTest::valueTheFileCannotCarryIsRefused() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(int, at);
  QFETCH(QString, message);
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  typeInto(d.SettingName, QStringLiteral("Archiv"));
  typeInto(d.SourceName, QStringLiteral("/srv/a"));
  typeInto(d.TargetName, QStringLiteral("/srv/b"));
  QVERIFY(d.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QString());

  auto* edit = d.findChild<QLineEdit*>(field);
  typeInto(edit, typed);
  QVERIFY(!d.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), message);
  // Enter does not accept past the disabled "Zavřít".
  press(&d, Qt::Key_Return);
  QVERIFY(d.isVisible());
  // Removing the character takes the refusal back at once.
  edit->setCursorPosition(at + 1);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(edit->text(), QString(typed).remove(at, 1));
  QCOMPARE(shownRefusal(&d), QString());
  QVERIFY(d.Button7->isEnabled());
}

void AddTimerFormTest::chosenPathTheFileCannotCarryIsRefused() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  typeInto(d.SettingName, QStringLiteral("Archiv"));
  typeInto(d.TargetName, QStringLiteral("/srv/b"));
  // The chooser's path lands in the field whole, blank and all, and is refused there.
  s.prompts.fileAnswers = {QStringLiteral("/Data/My Pages/P100.PG")};
  QTest::mouseClick(d.Button1, Qt::LeftButton);
  QCOMPARE(d.SourceName->text(), QStringLiteral("/data/my pages/p100.pg"));
  QVERIFY(!d.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QStringLiteral("Zdroj nesmí obsahovat mezeru, středník ani zavináč."));
  s.prompts.fileAnswers = {QStringLiteral("/Data/Pages/P100.PG")};
  QTest::mouseClick(d.Button1, Qt::LeftButton);
  QVERIFY(d.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QString());
  s.prompts.fileAnswers = {QStringLiteral("/Out/a;b.pg")};
  QTest::mouseClick(d.Button2, Qt::LeftButton);
  QCOMPARE(shownRefusal(&d), QStringLiteral("Cíl nesmí obsahovat mezeru, středník ani zavináč."));
  QVERIFY(!d.Button7->isEnabled());
}

void AddTimerFormTest::upravitBeforeAnyFieldFocusEditsTheMinutes() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  EditorState seen;
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [&](TAddTimerCfgItemForm* dlg) {
    pressUpravit(dlg, [&](TTimerCommandForm* e) {
      seen = stateOf(e);
      QTest::mouseClick(e->ConcreteBtn, Qt::LeftButton);
      typeInto(e->ConcreteSpin, QStringLiteral("75"));
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    QTest::mouseClick(dlg->Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  QCOMPARE(seen.Min, 0);
  QCOMPARE(seen.Max, 59);
  QVERIFY(seen.RepeatOffered);
  QCOMPARE(d.Minute->text(), QStringLiteral("Když nastane: 59"));
  QCOMPARE(expressions(d), (QStringList{"59", "*", "*", "*", "*"}));
}

void AddTimerFormTest::eachFieldFocusGivesItsBoundsAndRepeatRule_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("number");
  QTest::addColumn<int>("lo");
  QTest::addColumn<int>("hi");
  QTest::addColumn<bool>("repeat");
  QTest::newRow("minutes") << "Minute" << 1 << 0 << 59 << true;
  QTest::newRow("hours") << "Hour" << 2 << 0 << 23 << true;
  QTest::newRow("weekdays") << "WeekDay" << 3 << 1 << 7 << false;
  QTest::newRow("days") << "Day" << 4 << 1 << 31 << true;
  QTest::newRow("months") << "Month" << 5 << 1 << 12 << true;
}

void AddTimerFormTest::eachFieldFocusGivesItsBoundsAndRepeatRule() {
  QFETCH(QString, field);
  QFETCH(int, number);
  QFETCH(int, lo);
  QFETCH(int, hi);
  QFETCH(bool, repeat);
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  EditorState seen;
  QString endShown;
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [&](TAddTimerCfgItemForm* dlg) {
    // Coming from the weekdays field, whose rule must not stick.
    QTest::mouseClick(dlg->WeekDay, Qt::LeftButton);
    QTest::mouseClick(dlg->findChild<QLineEdit*>(field), Qt::LeftButton);
    pressUpravit(dlg, [&](TTimerCommandForm* e) {
      seen = stateOf(e);
      endShown = shownText(e->EndValue);
      for (SpinEdit* spin : {e->RepeatSpin, e->StartValue, e->EndValue}) {
        QCOMPARE(spin->MinValue(), lo);
        QCOMPARE(spin->MaxValue(), hi);
      }
      QTest::mouseClick(e->Button6, Qt::LeftButton);
    });
    QTest::mouseClick(dlg->Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  QCOMPARE(d.CurrentField(), number);
  QCOMPARE(d.CurrentEdit()->objectName(), field);
  QCOMPARE(seen.Min, lo);
  QCOMPARE(seen.Max, hi);
  QCOMPARE(seen.RepeatOffered, repeat);
  QCOMPARE(endShown, QString::number(hi));
}

void AddTimerFormTest::upravitMovesBesideTheCurrentField() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  for (QLineEdit* edit : {d.Month, d.Hour, d.Day, d.Minute, d.WeekDay}) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(d.SetTimeBtn->y(), edit->y() - 2);
    QVERIFY(d.SetTimeBtn->x() > edit->geometry().right());
  }
  // Moving the focus elsewhere keeps the current field and the button's place.
  QTest::mouseClick(d.SettingName, Qt::LeftButton);
  QCOMPARE(d.CurrentEdit(), d.WeekDay);
  QCOMPARE(d.SetTimeBtn->y(), d.WeekDay->y() - 2);
}

void AddTimerFormTest::upravitTwiceKeepsTheFieldsBounds() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  QList<EditorState> seen;
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [&](TAddTimerCfgItemForm* dlg) {
    QTest::mouseClick(dlg->Day, Qt::LeftButton);
    pressUpravit(dlg, [&](TTimerCommandForm* e) {
      seen << stateOf(e);
      QTest::mouseClick(e->Button6, Qt::LeftButton);
    });
    // The job dialog is active again, with the focus on "Upravit": no field was entered.
    pressUpravit(dlg, [&](TTimerCommandForm* e) {
      seen << stateOf(e);
      QTest::mouseClick(e->ConcreteBtn, Qt::LeftButton);
      typeInto(e->ConcreteSpin, QStringLiteral("40"));
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    QTest::mouseClick(dlg->Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  QCOMPARE(seen.size(), 2);
  for (const EditorState& state : seen) {
    QCOMPARE(state.Min, 1);
    QCOMPARE(state.Max, 31);
  }
  QCOMPARE(d.Day->text(), QStringLiteral("Když nastane: 31"));
  QCOMPARE(d.CurrentField(), 4);
}

void AddTimerFormTest::tabToUpravitMakesTheMonthsCurrent() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  QTest::mouseClick(d.Hour, Qt::LeftButton);
  for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.SetTimeBtn));
  QCOMPARE(d.CurrentEdit(), d.Month);
  QCOMPARE(d.CurrentField(), 5);
  QCOMPARE(d.fieldEditor()->ConcreteSpin->MaxValue(), 12);
  // Shift+Tab back into the fields enters them the other way round.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(d.CurrentEdit(), d.Day);
  QCOMPARE(d.fieldEditor()->ConcreteSpin->MaxValue(), 31);
}

void AddTimerFormTest::hourFiveGivesTheScheduleTextWithOnlyTheHour() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [](TAddTimerCfgItemForm* dlg) {
    typeInto(dlg->SettingName, QStringLiteral("Ranní"));
    typeInto(dlg->SourceName, QStringLiteral("/srv/a"));
    typeInto(dlg->TargetName, QStringLiteral("/srv/b"));
    QTest::mouseClick(dlg->Hour, Qt::LeftButton);
    pressUpravit(dlg, [](TTimerCommandForm* e) {
      QTest::mouseClick(e->ConcreteBtn, Qt::LeftButton);
      typeInto(e->ConcreteSpin, QStringLiteral("5"));
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    QTest::mouseClick(dlg->Button7, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(fieldTexts(d), (QStringList{Any, QStringLiteral("Když nastane: 5"), Any, Any, Any}));
  QCOMPARE(d.scheduleText(), std::string("* 5 * * *"));
}

void AddTimerFormTest::cancelledEditorLeavesTheField() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  d.LoadSchedule("0 */2 * 1,15 *");
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [](TAddTimerCfgItemForm* dlg) {
    QTest::mouseClick(dlg->Day, Qt::LeftButton);
    pressUpravit(dlg, [](TTimerCommandForm* e) {
      QTest::mouseClick(e->UnNecessaryBtn, Qt::LeftButton);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(dlg->Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  QCOMPARE(d.Day->text(), QStringLiteral("Když nastane: 1,15"));
  QCOMPARE(d.scheduleText(), std::string("0 */2 * 1,15 *"));
}

void AddTimerFormTest::weekdayRepeatOpensInRepeatAndComesBackUnchanged() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  d.LoadSchedule("* * */2 * *");
  bool offered = true;
  bool repeatChecked = false;
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [&](TAddTimerCfgItemForm* dlg) {
    QTest::mouseClick(dlg->WeekDay, Qt::LeftButton);
    pressUpravit(dlg, [&](TTimerCommandForm* e) {
      offered = e->RepeatelyBtn->isEnabled();
      repeatChecked = e->RepeatelyBtn->isChecked();
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    QTest::mouseClick(dlg->Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  QVERIFY(!offered);
  QVERIFY(repeatChecked);
  QCOMPARE(d.WeekDay->text(), QStringLiteral("Každých: 2"));
  QCOMPARE(d.FieldExprs()[2], std::string("*/2"));
}

void AddTimerFormTest::loadScheduleShowsTheFieldsOfTheText() {
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  d.LoadSchedule("0 */2 * 1,15 *");
  QCOMPARE(fieldTexts(d), (QStringList{QStringLiteral("Když nastane: 0"), QStringLiteral("Každých: 2"), Any,
                                       QStringLiteral("Když nastane: 1,15"), Any}));
  QCOMPARE(d.scheduleText(), std::string("0 */2 * 1,15 *"));
  // An empty text changes nothing.
  d.LoadSchedule("");
  QCOMPARE(d.scheduleText(), std::string("0 */2 * 1,15 *"));
  // Invalid or missing expressions show "Kdykoliv" and are kept as they are.
  d.LoadSchedule("a 5 1,,2");
  QCOMPARE(fieldTexts(d), (QStringList{Any, QStringLiteral("Když nastane: 5"), Any, Any, Any}));
  QCOMPARE(expressions(d), (QStringList{"a", "5", "1,,2", "", ""}));
  // The fields show the expressions as stored, numbers outside the bounds included.
  d.LoadSchedule(cp("75 x/5 20-10 5-5 12"));
  QCOMPARE(fieldTexts(d), (QStringList{QStringLiteral("Když nastane: 75"), QStringLiteral("Každých: 5"),
                                       QStringLiteral("Když nastane: 20-10"), QStringLiteral("Když nastane: 5-5"),
                                       QStringLiteral("Když nastane: 12")}));
  d.ResetSchedule();
  QCOMPARE(d.scheduleText(), std::string("* * * * *"));
}

void AddTimerFormTest::expressionNotInComposedFormStaysUntilOpenedAndAccepted() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  d.LoadSchedule("x/5 * * * *");
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [](TAddTimerCfgItemForm* dlg) {
    typeInto(dlg->SettingName, QStringLiteral("Jiné jméno"));
    QTest::mouseClick(dlg->Button7, Qt::LeftButton);
  });
  d.SourceName->setText(QStringLiteral("/a"));
  d.TargetName->setText(QStringLiteral("/b"));
  QCOMPARE(d.exec(), int(QDialog::Accepted));
  QCOMPARE(d.scheduleText(), std::string("x/5 * * * *"));

  WhenShown<TAddTimerCfgItemForm> again(Once, ActivateFirst, [](TAddTimerCfgItemForm* dlg) {
    QTest::mouseClick(dlg->Minute, Qt::LeftButton);
    pressUpravit(dlg, [](TTimerCommandForm* e) { QTest::mouseClick(e->Button7, Qt::LeftButton); });
    QTest::mouseClick(dlg->Button7, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(d.scheduleText(), std::string("*/5 * * * *"));
  QCOMPARE(d.Minute->text(), QStringLiteral("Každých: 5"));
}

void AddTimerFormTest::prochazetChoosesPageFilesInLowerCase() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  typeInto(d.SettingName, QStringLiteral("Stránky"));
  typeInto(d.SourceName, QStringLiteral("*.pg"));
  s.prompts.fileAnswers = {QStringLiteral("/Data/ČÁST/P100.PG"), QString(), QStringLiteral("/Pages/Out/P200.PG")};
  QTest::mouseClick(d.Button1, Qt::LeftButton);
  QCOMPARE(d.SourceName->text(), QStringLiteral("/data/ČÁst/p100.pg"));
  QVERIFY(!d.Button7->isEnabled());
  // Cancel leaves the field as it was, here empty.
  QTest::mouseClick(d.Button2, Qt::LeftButton);
  QCOMPARE(d.TargetName->text(), QString());
  QTest::mouseClick(d.Button2, Qt::LeftButton);
  QCOMPARE(d.TargetName->text(), QStringLiteral("/pages/out/p200.pg"));
  QVERIFY(d.Button7->isEnabled());
  // The chooser started from each field's text, over the job dialog.
  QStringList initialNames;
  for (const QueuedPrompts::Call& call : s.prompts.fileCalls) {
    initialNames << call.Argument;
    QCOMPARE(call.Owner, static_cast<QWidget*>(&d));
  }
  QCOMPARE(initialNames, (QStringList{QStringLiteral("*.pg"), QString(), QString()}));
}

void AddTimerFormTest::zavritAndStornoEndTheDialog_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("filled");  // name, source and target set, so that "Zavřít" is enabled
  QTest::addColumn<int>("result");
  QTest::newRow("Storno clicked") << "Storno" << true << int(QDialog::Rejected);
  QTest::newRow("Esc") << "Esc" << true << int(QDialog::Rejected);
  QTest::newRow("close box") << "close box" << true << int(QDialog::Rejected);
  // Enter in a field presses the default button; with "Zavřít" disabled it does not end the dialog.
  QTest::newRow("Enter in a field") << "Enter in SourceName" << true << int(QDialog::Accepted);
  QTest::newRow("Enter while Zavřít is disabled") << "Enter in SettingName" << false << int(QDialog::Rejected);
}

void AddTimerFormTest::zavritAndStornoEndTheDialog() {
  QFETCH(QString, how);
  QFETCH(bool, filled);
  QFETCH(int, result);
  Watchdog watchdog;
  QueuedPrompts prompts;
  TAddTimerCfgItemForm d(&prompts);
  d.ResetSchedule();
  if (filled) {
    d.SettingName->setText(QStringLiteral("a"));
    d.SourceName->setText(QStringLiteral("b"));
    d.TargetName->setText(QStringLiteral("c"));
  }
  bool stillOpen = false;
  WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [&](TAddTimerCfgItemForm* dlg) {
    if (how == QLatin1String("Storno")) QTest::mouseClick(dlg->Button6, Qt::LeftButton);
    if (how == QLatin1String("Esc")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (how == QLatin1String("close box")) dlg->close();
    if (how.startsWith(QLatin1String("Enter in "))) {
      auto* field = dlg->findChild<QLineEdit*>(how.mid(9));
      field->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(field, Qt::Key_Return);
    }
    stillOpen = dlg->isVisible();
    if (stillOpen) dlg->reject();
  });
  QCOMPARE(d.exec(), result);
  QCOMPARE(stillOpen, !filled);
  QVERIFY(!watchdog.fired);
}

void AddTimerFormTest::oneFieldEditorForTheDialogsLife() {
  Watchdog watchdog;
  QPointer<TTimerCommandForm> editor;
  QList<TTimerCommandForm*> opened;
  {
    QueuedPrompts prompts;
    TAddTimerCfgItemForm d(&prompts);
    d.ResetSchedule();
    editor = d.fieldEditor();
    QVERIFY(editor);
    QCOMPARE(editor->parent(), &d);
    WhenShown<TAddTimerCfgItemForm> user(Once, ActivateFirst, [&](TAddTimerCfgItemForm* dlg) {
      for (QLineEdit* field : {dlg->Minute, dlg->WeekDay, dlg->Minute}) {
        QTest::mouseClick(field, Qt::LeftButton);
        pressUpravit(dlg, [&](TTimerCommandForm* e) {
          opened << e;
          QTest::mouseClick(e->Button6, Qt::LeftButton);
        });
      }
      QTest::mouseClick(dlg->Button6, Qt::LeftButton);
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QCOMPARE(opened.size(), 3);
    for (TTimerCommandForm* e : opened) QCOMPARE(e, editor.data());
    // The weekdays rule was lifted again by the minutes field.
    QVERIFY(editor->RepeatelyBtn->isEnabled());
  }
  QVERIFY(editor.isNull());  // destroyed with the job dialog
  QVERIFY(!watchdog.fired);
}

void AddTimerFormTest::wheelChangesTheActionOnlyInTheList() {
  Shown s;
  QVERIFY(s.ready());
  TAddTimerCfgItemForm& d = s.dialog;
  const auto turnWheel = [&] {
    const QPoint at = d.Action->rect().center();
    QWheelEvent down(at, d.Action->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(d.Action, &down);
  };
  // The mouse passing over the list on its way elsewhere does not turn a copy into a delete.
  d.SettingName->setFocus();
  turnWheel();
  QCOMPARE(d.Action->currentText(), QStringLiteral("Zkopírovat"));
  QVERIFY((d.Action->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
  d.Action->setFocus();
  turnWheel();
  QCOMPARE(d.Action->currentText(), QStringLiteral("Vymazat"));
}

QTEST_MAIN(AddTimerFormTest)
#include "timer_job_dialog_test.moc"
