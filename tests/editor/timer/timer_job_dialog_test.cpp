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

#include "dialog_controls.h"
#include "gui_test_support.h"
#include "test_support.h"
#include "timer/schedule_field_dialog.h"
#include "widgets/save_refusal.h"
#include "widgets/spin_edit.h"

using orv::ScheduleFieldDialog;
using orv::SpinEdit;
using orv::TimerJobDialog;
using orv::splitSchedule;
using orv::test::cp;
using namespace orv::guitest;

namespace {

// The text a schedule field shows for "*" and for an expression it cannot show; the load test
// expects it for "a", "1,,2" and the two missing expressions.
const QString Any = QStringLiteral("Kdykoliv");

// Collects the five schedule field texts in the order minutes, hours, weekdays, days, months,
// which is the order every expected list in the tests uses. The const_cast is there because
// TimerJobControls is built from a non-const dialog reference; the controls are only read here.
QStringList fieldTexts(const TimerJobDialog& d) {
  const TimerJobControls c(const_cast<TimerJobDialog&>(d));
  return {c.Minute->text(), c.Hour->text(), c.WeekDay->text(), c.Day->text(), c.Month->text()};
}

// Splits the dialog's stored schedule text into its expressions so a test can compare them one by
// one; for the three-expression text "a 5 1,,2" the load test expects {"a", "5", "1,,2", "", ""},
// five entries.
QStringList expressions(const TimerJobDialog& d) {
  QStringList list;
  for (const std::string& e : splitSchedule(d.item().Schedule)) list << QString::fromStdString(e);
  return list;
}

// The current field, 1 (minutes) to 5 (months).
int currentField(const TimerJobDialog& d) { return static_cast<int>(d.currentField()) + 1; }

// The schedule field dialog as a test drives it, with its controls.
struct FieldEditor : ScheduleFieldControls {
  // The controls are looked up in the given editor once, at construction; the raw pointer is kept
  // so a test can check which editor instance its callback was handed.
  explicit FieldEditor(ScheduleFieldDialog* d) : ScheduleFieldControls(*d), dialog(d) {}
  // Not owned: the editor is a child of the job dialog and outlives this struct, which lives only
  // for one run of the callback.
  ScheduleFieldDialog* dialog;
};

// "Upravit" in the job dialog; `inEditor` runs in the field editor and must end it.
void pressUpravit(TimerJobDialog* d, std::function<void(FieldEditor*)> inEditor) {
  // The hook is registered before the click because the click opens the editor modally and returns
  // only after it closes; the hook runs inside that modal run, builds the controls and hands them
  // to the callback, which must close the editor or the run would not end.
  WhenShown<ScheduleFieldDialog> editor(Once, ActivateFirst, [&inEditor](ScheduleFieldDialog* e) {
    FieldEditor controls(e);
    inEditor(&controls);
  });
  // The button is found by object name, since this helper is given only the dialog pointer.
  QTest::mouseClick(child<QPushButton>(*d, "SetTimeBtn"), Qt::LeftButton);
  // After the editor closes, the job dialog must be active again before the caller's next click or
  // key reaches it; on failure QVERIFY returns from this helper.
  QVERIFY(activate(d));
}

// The field editor's bounds and "Opakovaně" as the user finds them.
struct EditorState {
  // -1 marks a state never filled in: every real bound in the tests is 0 or above, so a callback
  // that never ran fails the comparisons.
  int Min = -1, Max = -1;
  // Whether the "Opakovaně" choice could be picked; in the bounds table only the weekdays row
  // expects it off.
  bool RepeatOffered = false;
};
// Reads the bounds from the single-value spin box; the bounds test shows the repeat, start and end
// spins carry the same range.
EditorState stateOf(const ScheduleFieldControls* e) {
  return {e->ConcreteSpin->minimum(), e->ConcreteSpin->maximum(), e->RepeatelyBtn->isEnabled()};
}

// The dialog on a new job, shown and active outside a modal run, for checks that need no result.
struct Shown {
  // Declared before the dialog so it is built first and destroyed last, since the dialog is
  // constructed with it and uses it for its prompts.
  QueuedPrompts prompts;
  TimerJobDialog dialog{prompts};
  // The window is shown without exec, so a test can drive it and read its state directly, with no
  // modal loop and no hook.
  Shown() {
    dialog.show();
    dialog.activateWindow();
  }
  // Showing does not by itself make the window active; key clicks and focus checks need an active
  // window, so each test using Shown checks this first.
  bool ready() { return QTest::qWaitForWindowActive(&dialog); }
  // Rejects any modal dialog still open, repeatedly until none is left, so a failed check does not
  // leave a modal window behind for the next test.
  ~Shown() {
    while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
  }
};

// A job with only a schedule text.
orv::TTimerCfgItem scheduled(const std::string& schedule) {
  // Every member but the schedule keeps its default, so load sees no name, source or target from
  // this helper.
  orv::TTimerCfgItem job;
  job.Schedule = schedule;
  return job;
}

}  // namespace

// Each slot builds its own job dialog; slots that need the dialog's result run it with exec and
// drive it from a WhenShown hook, the others show it through Shown and check it directly.
class AddTimerFormTest : public QObject {
  Q_OBJECT

private slots:
  void formHasTheControlsCaptionsAndLayout();
  void tabOrderAndLabelAccelerators();
  void newJobShowsKdykolivCopyAndZavritNeedsTheFields();
  void deleteNeedsNoTarget();
  // Slots ending in _data supply the rows for the slot of the same name through QTest's
  // data-driven mechanism.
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

// Checks the captions and object names of a freshly shown new-job dialog, the placement of the
// panels and fields, the fixed size, and that no visible child lies outside the dialog or is
// narrower than its size hint.
void AddTimerFormTest::formHasTheControlsCaptionsAndLayout() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  QCOMPARE(d.windowTitle(), QStringLiteral("Nastavení časovače"));
  QCOMPARE(c.GroupBox1->title(), QStringLiteral(" Nastavení činnosti "));
  QCOMPARE(c.GroupBox2->title(), QStringLiteral(" Nastavení časovače "));
  for (const char* name : {"Button1", "Button2"})
    QCOMPARE(d.findChild<QPushButton*>(QString::fromLatin1(name))->text(), QStringLiteral("Procházet"));
  QCOMPARE(c.SetTimeBtn->text(), QStringLiteral("Upravit"));
  QCOMPARE(c.Button7->text(), QStringLiteral("Zavřít"));
  QCOMPARE(c.Button6->text(), QStringLiteral("Storno"));
  // Being the default button is what makes Enter try "Zavřít"; the refusal test relies on Enter
  // doing nothing while it is disabled.
  QVERIFY(c.Button7->isDefault());
  QCOMPARE(c.Action->count(), 3);
  QCOMPARE(c.Action->itemText(0), QStringLiteral("Zkopírovat"));
  QCOMPARE(c.Action->itemText(1), QStringLiteral("Vymazat"));
  QCOMPARE(c.Action->itemText(2), QStringLiteral("Přesunout"));
  QVERIFY(!c.Action->isEditable());
  for (const char* name : {"SettingName", "SourceName", "TargetName"}) {
    auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(edit && !edit->isReadOnly(), name);
    // 32767 is QLineEdit's own default maximum length; the 999-character rule on the name is
    // enforced through a refusal message, not through this limit.
    QCOMPARE(edit->maxLength(), 32767);  // no limit of the dialog's own
  }
  for (const char* name : {"Minute", "Hour", "WeekDay", "Day", "Month"}) {
    auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
    // The schedule fields are read-only and frameless; their texts change only through the field
    // editor or through load.
    QVERIFY2(edit && edit->isReadOnly() && !edit->hasFrame(), name);
  }
  // The fields from top to bottom, with the name and action panels lowered.
  for (int f = 2; f <= 5; ++f) QVERIFY(c.fieldEdit(f)->y() > c.fieldEdit(f - 1)->y());
  QCOMPARE(c.NamePanel->frameShadow(), QFrame::Sunken);
  QCOMPARE(c.ActionPanel->frameShadow(), QFrame::Sunken);
  // Only the name edit is checked inside the name panel; the action list, both paths and both
  // "Procházet" buttons must sit in the action panel.
  QVERIFY(c.NamePanel->isAncestorOf(c.SettingName));
  for (QWidget* w :
       {static_cast<QWidget*>(c.Action), static_cast<QWidget*>(c.SourceName), static_cast<QWidget*>(c.Button1),
        static_cast<QWidget*>(c.TargetName), static_cast<QWidget*>(c.Button2)})
    QVERIFY(c.ActionPanel->isAncestorOf(w));

  // Fixed size, and nothing cut off or outside the dialog.
  QCOMPARE(d.minimumSize(), d.maximumSize());
  // Windows among the children are skipped: the field editor is a child QDialog of the job dialog
  // but a separate window.
  for (QWidget* w : d.findChildren<QWidget*>()) {
    // isVisibleTo asks whether the child would show when the dialog shows, so children hidden on
    // purpose are passed over.
    if (!w->isVisibleTo(&d) || w->isWindow()) continue;
    // mapTo gives the child's top-left corner in dialog coordinates, so nested widgets are
    // compared against the dialog's own rectangle.
    const QRect inDialog(w->mapTo(&d, QPoint(0, 0)), w->size());
    QVERIFY2(d.rect().contains(inDialog), qPrintable(w->objectName()));
    // A label or button narrower than its size hint would clip its text; the failure message names
    // the text.
    if (auto* label = qobject_cast<QLabel*>(w))
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    if (auto* button = qobject_cast<QPushButton*>(w))
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
  }
  // "Upravit" does not cover a field edit.
  for (QLineEdit* edit : {c.Minute, c.Hour, c.WeekDay, c.Day, c.Month})
    QVERIFY(!edit->geometry().intersects(c.SetTimeBtn->geometry()));
}

void AddTimerFormTest::tabOrderAndLabelAccelerators() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  // The full Tab order over fourteen controls, "Zavřít" included; the declared chain keeps it even
  // while it is disabled.
  const QList<QWidget*> expected = {c.SettingName, c.Action,     c.SourceName, c.Button1, c.TargetName,
                                    c.Button2,     c.Minute,     c.Hour,       c.WeekDay, c.Day,
                                    c.Month,       c.SetTimeBtn, c.Button7,    c.Button6};
  // Walked with the Tab key from the name; "Zavřít" is disabled for a new job and is passed over.
  c.SettingName->setFocus(Qt::OtherFocusReason);
  QList<QWidget*> walked{QApplication::focusWidget()};
  // Thirteen widgets are visited, the fourteen minus the disabled "Zavřít"; the walk starts on the
  // name and takes twelve Tabs, expected.size() - 2, to reach the last one.
  for (int i = 0; i < expected.size() - 2; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget();
  }
  QList<QWidget*> enabledOrder = expected;
  enabledOrder.removeAll(c.Button7);
  QCOMPARE(walked, enabledOrder);
  QList<QWidget*> chain;
  // The declared chain is filtered to the expected widgets, so only their relative order is
  // compared.
  for (QWidget* w : tabChain(c.SettingName))
    if (expected.contains(w)) chain << w;
  QCOMPARE(chain, expected);

  // Each label's accelerator moves the focus to its field; a schedule field entered so becomes current.
  const std::pair<Qt::Key, QWidget*> accelerators[] = {
      {Qt::Key_N, c.SettingName}, {Qt::Key_A, c.Action}, {Qt::Key_Z, c.SourceName},
      {Qt::Key_C, c.TargetName},  {Qt::Key_M, c.Minute}, {Qt::Key_H, c.Hour},
      {Qt::Key_D, c.WeekDay},     {Qt::Key_Y, c.Day},    {Qt::Key_S, c.Month}};
  // Focus is parked on "Storno" before each accelerator, so each key is seen to move the focus
  // rather than leave it in place.
  for (const auto& [key, field] : accelerators) {
    c.Button6->setFocus(Qt::OtherFocusReason);
    // Alt with the letter is sent to the dialog, as a user pressing a label's accelerator would.
    QTest::keyClick(&d, key, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), field);
    // For the five read-only schedule fields, entering by accelerator also makes that field
    // current; the editable name and path fields fail the read-only test and are skipped.
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && edit->isReadOnly()) QCOMPARE(c.fieldEdit(currentField(d)), edit);
  }
}

void AddTimerFormTest::newJobShowsKdykolivCopyAndZavritNeedsTheFields() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  // A new job holds five "*" expressions, each shown as "Kdykoliv".
  QCOMPARE(fieldTexts(d), QStringList(5, Any));
  QCOMPARE(expressions(d), QStringList(5, QStringLiteral("*")));
  QCOMPARE(c.Action->currentText(), QStringLiteral("Zkopírovat"));
  // The minutes are current before any field has had the focus.
  QCOMPARE(currentField(d), 1);
  QCOMPARE(c.fieldEdit(currentField(d)), c.Minute);
  // For a copy, "Zavřít" becomes enabled only once the name, the source and the target are all
  // non-empty.
  QVERIFY(!c.Button7->isEnabled());
  typeInto(c.SettingName, QStringLiteral("Archiv"));
  QVERIFY(!c.Button7->isEnabled());
  typeInto(c.SourceName, QStringLiteral("/srv/a"));
  QVERIFY(!c.Button7->isEnabled());
  typeInto(c.TargetName, QStringLiteral("/srv/b"));
  QVERIFY(c.Button7->isEnabled());
  // Move needs the target as copy does.
  c.Action->setFocus(Qt::OtherFocusReason);
  // Two Down presses move from index 0 to index 2, "Přesunout", without opening the popup.
  QTest::keyClick(c.Action, Qt::Key_Down);
  QTest::keyClick(c.Action, Qt::Key_Down);
  QCOMPARE(c.Action->currentIndex(), 2);
  QVERIFY(c.Button7->isEnabled());
  // typeInto with an empty string clears the field.
  typeInto(c.TargetName, QString());
  QVERIFY(!c.Button7->isEnabled());
  typeInto(c.TargetName, QStringLiteral("/srv/b"));
  // Emptying the name or the source disables again; blanks are text.
  typeInto(c.SettingName, QString());
  QVERIFY(!c.Button7->isEnabled());
  // A single blank is accepted as a name; the blank-only rule applies to the source and the
  // target.
  typeInto(c.SettingName, QStringLiteral(" "));
  QVERIFY(c.Button7->isEnabled());
  typeInto(c.SourceName, QString());
  QVERIFY(!c.Button7->isEnabled());
  // A source of blanks only is no path the job line can carry: refused, and the line says why.
  typeInto(c.SourceName, QStringLiteral("  "));
  QVERIFY(!c.Button7->isEnabled());
  // shownRefusal reads the refusal line the dialog shows; an empty string means no refusal.
  QCOMPARE(shownRefusal(&d), QStringLiteral("Zdroj nesmí obsahovat jen mezery."));
  typeInto(c.SourceName, QStringLiteral("/srv/a"));
  QVERIFY(c.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QString());
}

void AddTimerFormTest::deleteNeedsNoTarget() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  typeInto(c.SettingName, QStringLiteral("Úklid"));
  typeInto(c.SourceName, QStringLiteral("/srv/tmp"));
  // With copy chosen and no target, "Zavřít" stays disabled.
  QVERIFY(!c.Button7->isEnabled());
  c.Action->setFocus(Qt::OtherFocusReason);
  // One Down selects index 1, "Vymazat", which needs no target.
  QTest::keyClick(c.Action, Qt::Key_Down);
  QCOMPARE(c.Action->currentText(), QStringLiteral("Vymazat"));
  QVERIFY(c.Button7->isEnabled());
  QTest::keyClick(c.Action, Qt::Key_Up);
  QCOMPARE(c.Action->currentText(), QStringLiteral("Zkopírovat"));
  QVERIFY(!c.Button7->isEnabled());
  // A target of blanks only is stored as none: enough for a delete job, refused for a copy.
  typeInto(c.TargetName, QStringLiteral("  "));
  QVERIFY(!c.Button7->isEnabled());
  // Switching back to delete below removes both the refusal and the block, because a blank-only
  // target counts as none.
  QCOMPARE(shownRefusal(&d), QStringLiteral("Cíl nesmí obsahovat jen mezery."));
  c.Action->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(c.Action, Qt::Key_Down);
  QVERIFY(c.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QString());
}

// Each row types one bad value into a field of an otherwise acceptable job, with the refusal text
// it must produce.
void AddTimerFormTest::valueTheFileCannotCarryIsRefused_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("at");  // the character that the user then removes
  QTest::addColumn<QString>("message");
  // The three path rules share one message, prefixed by the field's name, "Zdroj" or "Cíl".
  const QString pathMessage = QStringLiteral(" nesmí obsahovat mezeru, středník ani zavináč.");
  QTest::newRow("name with a semicolon") << "SettingName"
                                         << "Job;one" << 3 << "Název nesmí obsahovat středník.";
  QTest::newRow("source with a blank") << "SourceName"
                                       << "/data/my pages/p100.pg" << 8 << QStringLiteral("Zdroj") + pathMessage;
  QTest::newRow("source with a semicolon") << "SourceName"
                                           << "/data/a;b" << 7 << QStringLiteral("Zdroj") + pathMessage;
  QTest::newRow("source with an at sign") << "SourceName"
                                          << "/data/a@b" << 7 << QStringLiteral("Zdroj") + pathMessage;
  // A trailing blank is refused like an inner one; index 7 is that blank.
  QTest::newRow("source ending in a blank") << "SourceName"
                                            << "/data/a " << 7 << QStringLiteral("Zdroj") + pathMessage;
  QTest::newRow("target with a blank") << "TargetName"
                                       << "/srv/b c" << 6 << QStringLiteral("Cíl") + pathMessage;
  QTest::newRow("target starting with a blank") << "TargetName"
                                                << " /srv/b" << 0 << QStringLiteral("Cíl") + pathMessage;
  QTest::newRow("name with a letter outside the code page")
      << "SettingName" << QStringLiteral("Job 漢") << 4 << QStringLiteral("Název nesmí obsahovat znak „漢“.");
  // 1000 characters is one over the limit of 999 named in the message; removing the character at
  // index 999 leaves exactly 999, which is accepted.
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
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  typeInto(c.SettingName, QStringLiteral("Archiv"));
  typeInto(c.SourceName, QStringLiteral("/srv/a"));
  typeInto(c.TargetName, QStringLiteral("/srv/b"));
  QVERIFY(c.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QString());

  // The field is chosen by the object name in the row.
  auto* edit = d.findChild<QLineEdit*>(field);
  typeInto(edit, typed);
  QVERIFY(!c.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), message);
  // Enter does not accept past the disabled "Zavřít".
  press(&d, Qt::Key_Return);
  // Still visible after Enter: no accept took place.
  QVERIFY(d.isVisible());
  // Removing the character takes the refusal back at once.
  edit->setCursorPosition(at + 1);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(edit->text(), QString(typed).remove(at, 1));
  QCOMPARE(shownRefusal(&d), QString());
  QVERIFY(c.Button7->isEnabled());
}

void AddTimerFormTest::chosenPathTheFileCannotCarryIsRefused() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  typeInto(c.SettingName, QStringLiteral("Archiv"));
  typeInto(c.TargetName, QStringLiteral("/srv/b"));
  // The chooser's path lands in the field whole, blank and all, and is refused there.
  s.prompts.fileAnswers = {QStringLiteral("/Data/My Pages/P100.PG")};
  QTest::mouseClick(c.Button1, Qt::LeftButton);
  // The chosen path comes back lower-cased, so the refusal here is for the blank, not for the
  // letters' case.
  QCOMPARE(c.SourceName->text(), QStringLiteral("/data/my pages/p100.pg"));
  QVERIFY(!c.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QStringLiteral("Zdroj nesmí obsahovat mezeru, středník ani zavináč."));
  // A path without a blank, semicolon or at sign clears the refusal at once.
  s.prompts.fileAnswers = {QStringLiteral("/Data/Pages/P100.PG")};
  QTest::mouseClick(c.Button1, Qt::LeftButton);
  QVERIFY(c.Button7->isEnabled());
  QCOMPARE(shownRefusal(&d), QString());
  s.prompts.fileAnswers = {QStringLiteral("/Out/a;b.pg")};
  QTest::mouseClick(c.Button2, Qt::LeftButton);
  QCOMPARE(shownRefusal(&d), QStringLiteral("Cíl nesmí obsahovat mezeru, středník ani zavináč."));
  QVERIFY(!c.Button7->isEnabled());
}

// No schedule field has had the focus yet, so "Upravit" opens the editor on the current field, the
// minutes.
void AddTimerFormTest::upravitBeforeAnyFieldFocusEditsTheMinutes() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  EditorState seen;
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
    pressUpravit(dlg, [&](FieldEditor* e) {
      seen = stateOf(e);
      QTest::mouseClick(e->ConcreteBtn, Qt::LeftButton);
      // 75 is typed into a spin box whose maximum is 59; the checks after exec expect the value
      // 59.
      typeInto(e->ConcreteSpin, QStringLiteral("75"));
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    // The job dialog is then rejected, yet the checks below show the field change made in the
    // editor stays in the dialog.
    QTest::mouseClick(c.Button6, Qt::LeftButton);
  });
  // exec runs the modal loop in which the hook above does its clicks; it returns once "Storno" is
  // clicked.
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  QCOMPARE(seen.Min, 0);
  QCOMPARE(seen.Max, 59);
  QVERIFY(seen.RepeatOffered);
  QCOMPARE(c.Minute->text(), QStringLiteral("Když nastane: 59"));
  // Only the minutes expression changed, to "59"; the other four remain "*".
  QCOMPARE(expressions(d), (QStringList{"59", "*", "*", "*", "*"}));
}

// One row per field: its number from 1 to 5, its bounds and whether repeat is offered; weekdays, 1
// to 7, are the only row without repeat.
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
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  EditorState seen;
  QString endShown;
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
    // Coming from the weekdays field, whose rule must not stick.
    QTest::mouseClick(c.WeekDay, Qt::LeftButton);
    // For the weekdays row this clicks the same field a second time.
    QTest::mouseClick(dlg->findChild<QLineEdit*>(field), Qt::LeftButton);
    pressUpravit(dlg, [&](FieldEditor* e) {
      seen = stateOf(e);
      // shownText reads what the end spin displays; the check after exec expects the field's
      // maximum, such as "23" for hours.
      endShown = shownText(e->EndValue);
      // All three spin boxes of the editor share the field's range.
      for (SpinEdit* spin : {e->RepeatSpin, e->StartValue, e->EndValue}) {
        QCOMPARE(spin->minimum(), lo);
        QCOMPARE(spin->maximum(), hi);
      }
      // Button6 closes the editor without taking its values.
      QTest::mouseClick(e->Button6, Qt::LeftButton);
    });
    QTest::mouseClick(c.Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  // The clicked field stays current after the job dialog is rejected.
  QCOMPARE(currentField(d), number);
  QCOMPARE(c.fieldEdit(currentField(d))->objectName(), field);
  QCOMPARE(seen.Min, lo);
  QCOMPARE(seen.Max, hi);
  QCOMPARE(seen.RepeatOffered, repeat);
  QCOMPARE(endShown, QString::number(hi));
}

void AddTimerFormTest::upravitMovesBesideTheCurrentField() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  for (QLineEdit* edit : {c.Month, c.Hour, c.Day, c.Minute, c.WeekDay}) {
    QTest::mouseClick(edit, Qt::LeftButton);
    // "Upravit" sits two pixels above the current field's top and to its right; the fields are
    // clicked out of order so each move starts from a different place.
    QCOMPARE(c.SetTimeBtn->y(), edit->y() - 2);
    QVERIFY(c.SetTimeBtn->x() > edit->geometry().right());
  }
  // Moving the focus elsewhere keeps the current field and the button's place.
  QTest::mouseClick(c.SettingName, Qt::LeftButton);
  QCOMPARE(c.fieldEdit(currentField(d)), c.WeekDay);
  QCOMPARE(c.SetTimeBtn->y(), c.WeekDay->y() - 2);
}

void AddTimerFormTest::upravitTwiceKeepsTheFieldsBounds() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  QList<EditorState> seen;
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
    // The days field, bounds 1 to 31, becomes current.
    QTest::mouseClick(c.Day, Qt::LeftButton);
    pressUpravit(dlg, [&](FieldEditor* e) {
      seen << stateOf(e);
      QTest::mouseClick(e->Button6, Qt::LeftButton);
    });
    // The job dialog is active again, with the focus on "Upravit": no field was entered.
    pressUpravit(dlg, [&](FieldEditor* e) {
      seen << stateOf(e);
      QTest::mouseClick(e->ConcreteBtn, Qt::LeftButton);
      // 40 is typed into the days spin; the field afterwards shows 31, the days maximum.
      typeInto(e->ConcreteSpin, QStringLiteral("40"));
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    QTest::mouseClick(c.Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  // Both editor runs happened, and both saw the day bounds.
  QCOMPARE(seen.size(), 2);
  for (const EditorState& state : seen) {
    QCOMPARE(state.Min, 1);
    QCOMPARE(state.Max, 31);
  }
  QCOMPARE(c.Day->text(), QStringLiteral("Když nastane: 31"));
  // The focus sitting on "Upravit" between the two runs did not move the current field from the
  // days, number 4.
  QCOMPARE(currentField(d), 4);
}

void AddTimerFormTest::tabToUpravitMakesTheMonthsCurrent() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  QTest::mouseClick(c.Hour, Qt::LeftButton);
  // Four Tabs from the hours pass the weekdays, days and months and land on "Upravit"; each field
  // passed becomes current, so the months are current at the end.
  for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c.SetTimeBtn));
  QCOMPARE(c.fieldEdit(currentField(d)), c.Month);
  QCOMPARE(currentField(d), 5);
  // The editor is found as a child of the dialog without being opened: its maximum already follows
  // the current field.
  QCOMPARE(child<SpinEdit>(*d.findChild<ScheduleFieldDialog*>(), "ConcreteSpin")->maximum(), 12);
  // Shift+Tab back into the fields enters them the other way round.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  // Two Shift+Tabs go back from "Upravit" through the months to the days.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(c.fieldEdit(currentField(d)), c.Day);
  QCOMPARE(child<SpinEdit>(*d.findChild<ScheduleFieldDialog*>(), "ConcreteSpin")->maximum(), 31);
}

void AddTimerFormTest::hourFiveGivesTheScheduleTextWithOnlyTheHour() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
    typeInto(c.SettingName, QStringLiteral("Ranní"));
    typeInto(c.SourceName, QStringLiteral("/srv/a"));
    typeInto(c.TargetName, QStringLiteral("/srv/b"));
    // The hours field is made current before "Upravit".
    QTest::mouseClick(c.Hour, Qt::LeftButton);
    pressUpravit(dlg, [](FieldEditor* e) {
      QTest::mouseClick(e->ConcreteBtn, Qt::LeftButton);
      typeInto(e->ConcreteSpin, QStringLiteral("5"));
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    // "Zavřít" accepts, since the name, the source and the target are filled.
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(fieldTexts(d), (QStringList{Any, QStringLiteral("Když nastane: 5"), Any, Any, Any}));
  // Only the second expression becomes "5"; the others stay "*".
  QCOMPARE(d.item().Schedule, std::string("* 5 * * *"));
}

void AddTimerFormTest::cancelledEditorLeavesTheField() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  // The loaded text makes the days field show "1,15".
  d.load(scheduled("0 */2 * 1,15 *"));
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
    QTest::mouseClick(c.Day, Qt::LeftButton);
    pressUpravit(dlg, [](FieldEditor* e) {
      // "UnNecessaryBtn" is picked and Escape then cancels the editor, so the pick must not reach
      // the field.
      QTest::mouseClick(e->UnNecessaryBtn, Qt::LeftButton);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(c.Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  QCOMPARE(c.Day->text(), QStringLiteral("Když nastane: 1,15"));
  // The stored text is unchanged, every expression included.
  QCOMPARE(d.item().Schedule, std::string("0 */2 * 1,15 *"));
}

void AddTimerFormTest::weekdayRepeatOpensInRepeatAndComesBackUnchanged() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  d.load(scheduled("* * */2 * *"));
  // Start values opposite to the expected ones, so the checks prove the callback set them.
  bool offered = true;
  bool repeatChecked = false;
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
    QTest::mouseClick(c.WeekDay, Qt::LeftButton);
    pressUpravit(dlg, [&](FieldEditor* e) {
      offered = e->RepeatelyBtn->isEnabled();
      repeatChecked = e->RepeatelyBtn->isChecked();
      // Accepting the editor without a change must write the same expression back.
      QTest::mouseClick(e->Button7, Qt::LeftButton);
    });
    QTest::mouseClick(c.Button6, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
  QVERIFY(!watchdog.fired);
  // Repeat is not offered for the weekdays, yet it is checked, because the loaded expression is a
  // repeat.
  QVERIFY(!offered);
  QVERIFY(repeatChecked);
  QCOMPARE(c.WeekDay->text(), QStringLiteral("Každých: 2"));
  // Index 2 is the weekdays expression.
  QCOMPARE(splitSchedule(d.item().Schedule)[2], std::string("*/2"));
}

// load works on a dialog that was never shown, so no modal run is needed.
void AddTimerFormTest::loadScheduleShowsTheFieldsOfTheText() {
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  d.load(scheduled("0 */2 * 1,15 *"));
  QCOMPARE(fieldTexts(d), (QStringList{QStringLiteral("Když nastane: 0"), QStringLiteral("Každých: 2"), Any,
                                       QStringLiteral("Když nastane: 1,15"), Any}));
  QCOMPARE(d.item().Schedule, std::string("0 */2 * 1,15 *"));
  // An empty text leaves every field at "*".
  d.load(scheduled(""));
  QCOMPARE(d.item().Schedule, std::string("* * * * *"));
  QCOMPARE(fieldTexts(d), QStringList(5, Any));
  // Invalid or missing expressions show "Kdykoliv" and are kept as they are.
  d.load(scheduled("a 5 1,,2"));
  QCOMPARE(fieldTexts(d), (QStringList{Any, QStringLiteral("Když nastane: 5"), Any, Any, Any}));
  // The invalid texts are kept as stored and the two missing ones are empty; none is rewritten to
  // "*".
  QCOMPARE(expressions(d), (QStringList{"a", "5", "1,,2", "", ""}));
  // The fields show the expressions as stored, numbers outside the bounds included.
  d.load(scheduled(cp("75 x/5 20-10 5-5 12")));
  QCOMPARE(fieldTexts(d), (QStringList{QStringLiteral("Když nastane: 75"), QStringLiteral("Každých: 5"),
                                       QStringLiteral("Když nastane: 20-10"), QStringLiteral("Když nastane: 5-5"),
                                       QStringLiteral("Když nastane: 12")}));
  // A default-built job loads as five "*", like the empty text.
  d.load({});
  QCOMPARE(d.item().Schedule, std::string("* * * * *"));
}

void AddTimerFormTest::expressionNotInComposedFormStaysUntilOpenedAndAccepted() {
  Watchdog watchdog;
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  // "x/5" shows as a repeat of 5 but is not the text the editor composes for it.
  d.load(scheduled("x/5 * * * *"));
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog*) {
    typeInto(c.SettingName, QStringLiteral("Jiné jméno"));
    typeInto(c.SourceName, QStringLiteral("/a"));
    typeInto(c.TargetName, QStringLiteral("/b"));
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  // First run: accepting without opening the editor keeps the loaded text exactly.
  QCOMPARE(d.exec(), int(QDialog::Accepted));
  QCOMPARE(d.item().Schedule, std::string("x/5 * * * *"));

  WhenShown<TimerJobDialog> again(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
    QTest::mouseClick(c.Minute, Qt::LeftButton);
    pressUpravit(dlg, [](FieldEditor* e) { QTest::mouseClick(e->Button7, Qt::LeftButton); });
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  QCOMPARE(d.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(d.item().Schedule, std::string("*/5 * * * *"));
  QCOMPARE(c.Minute->text(), QStringLiteral("Každých: 5"));
}

void AddTimerFormTest::prochazetChoosesPageFilesInLowerCase() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  typeInto(c.SettingName, QStringLiteral("Stránky"));
  // "*.pg" is what the source chooser is later seen to start from.
  typeInto(c.SourceName, QStringLiteral("*.pg"));
  // Three queued answers: a path for the source, an empty string for a cancelled chooser, and a
  // path for the target.
  s.prompts.fileAnswers = {QStringLiteral("/Data/ČÁST/P100.PG"), QString(), QStringLiteral("/Pages/Out/P200.PG")};
  QTest::mouseClick(c.Button1, Qt::LeftButton);
  // "ČÁST" becomes "ČÁst": "Č" and "Á" keep their case while "S" and "T" are lowered.
  QCOMPARE(c.SourceName->text(), QStringLiteral("/data/ČÁst/p100.pg"));
  // Still disabled, because the target is empty.
  QVERIFY(!c.Button7->isEnabled());
  // Cancel leaves the field as it was, here empty.
  QTest::mouseClick(c.Button2, Qt::LeftButton);
  QCOMPARE(c.TargetName->text(), QString());
  QTest::mouseClick(c.Button2, Qt::LeftButton);
  QCOMPARE(c.TargetName->text(), QStringLiteral("/pages/out/p200.pg"));
  QVERIFY(c.Button7->isEnabled());
  // The chooser started from each field's text, over the job dialog.
  QStringList initialNames;
  // Each chooser call is recorded with its starting name and its owner window.
  for (const QueuedPrompts::Call& call : s.prompts.fileCalls) {
    initialNames << call.Argument;
    QCOMPARE(call.Owner, static_cast<QWidget*>(&d));
  }
  // The source text "*.pg", then the empty target twice, the cancel having left it empty.
  QCOMPARE(initialNames, (QStringList{QStringLiteral("*.pg"), QString(), QString()}));
}

// Rows come from addDialogEndings; the slot below reads its how, acceptable and result columns.
void AddTimerFormTest::zavritAndStornoEndTheDialog_data() { addDialogEndings(); }

void AddTimerFormTest::zavritAndStornoEndTheDialog() {
  QFETCH(QString, how);
  QFETCH(bool, acceptable);
  QFETCH(int, result);
  Watchdog watchdog;
  QueuedPrompts prompts;
  TimerJobDialog d(prompts);
  const TimerJobControls c(d);
  // Filled, the job has a name, a source and a target.
  if (acceptable) d.load({"a", "* * * * *", orv::TTimerAction::Copy, "b", "c"});
  bool stillOpen = false;
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    endDialog(dialog, how, c.SourceName);
    stillOpen = dialog->isVisible();
    // If the ending left the dialog open, the hook rejects it itself so that exec returns.
    if (stillOpen) dialog->reject();
  });
  // A negative result means the ending must leave the dialog open; exec then returns Rejected from
  // the hook's own reject.
  QCOMPARE(d.exec(), result < 0 ? int(QDialog::Rejected) : result);
  QCOMPARE(stillOpen, result < 0);
  QVERIFY(!watchdog.fired);
}

void AddTimerFormTest::oneFieldEditorForTheDialogsLife() {
  Watchdog watchdog;
  // QPointer turns null when the editor is destroyed, which the last check relies on after the
  // dialog's scope ends.
  QPointer<ScheduleFieldDialog> editor;
  QList<ScheduleFieldDialog*> opened;
  {
    QueuedPrompts prompts;
    TimerJobDialog d(prompts);
    const TimerJobControls c(d);
    // The editor exists before anything is shown, as a child of the job dialog.
    editor = d.findChild<ScheduleFieldDialog*>();
    QVERIFY(editor);
    QCOMPARE(editor->parent(), &d);
    WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dlg) {
      // Minutes, then weekdays, then minutes again, so the weekdays rule is set and then lifted on
      // the same editor instance.
      for (QLineEdit* field : {c.Minute, c.WeekDay, c.Minute}) {
        QTest::mouseClick(field, Qt::LeftButton);
        pressUpravit(dlg, [&](FieldEditor* e) {
          opened << e->dialog;
          QTest::mouseClick(e->Button6, Qt::LeftButton);
        });
      }
      QTest::mouseClick(c.Button6, Qt::LeftButton);
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QCOMPARE(opened.size(), 3);
    // All three runs were handed the one editor found at construction.
    for (ScheduleFieldDialog* e : opened) QCOMPARE(e, editor.data());
    // The weekdays rule was lifted again by the minutes field.
    QVERIFY(child<QRadioButton>(*editor, "RepeatelyBtn")->isEnabled());
  }
  QVERIFY(editor.isNull());  // destroyed with the job dialog
  QVERIFY(!watchdog.fired);
}

void AddTimerFormTest::wheelChangesTheActionOnlyInTheList() {
  Shown s;
  QVERIFY(s.ready());
  TimerJobDialog& d = s.dialog;
  const TimerJobControls c(d);
  // Sends one wheel notch, 120 units with a negative y meaning towards the user, straight to the
  // list as if the mouse were over its centre.
  const auto turnWheel = [&] {
    const QPoint at = c.Action->rect().center();
    QWheelEvent down(at, c.Action->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.Action, &down);
  };
  // The mouse passing over the list on its way elsewhere does not turn a copy into a delete.
  c.SettingName->setFocus();
  // With the focus on the name, the wheel leaves the action at copy.
  turnWheel();
  QCOMPARE(c.Action->currentText(), QStringLiteral("Zkopírovat"));
  // The list's focus policy lacks wheel focus, so the wheel cannot take the focus to it either.
  QVERIFY((c.Action->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
  c.Action->setFocus();
  // Once the list has the focus, one notch moves to the next item, "Vymazat".
  turnWheel();
  QCOMPARE(c.Action->currentText(), QStringLiteral("Vymazat"));
}

// QTEST_MAIN creates the application object the widget tests need and runs each private slot; the
// moc include follows because Q_OBJECT is declared in this source file.
QTEST_MAIN(AddTimerFormTest)
#include "timer_job_dialog_test.moc"
