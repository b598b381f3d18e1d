// The "Časovač" page: adding and changing timer jobs through the real timer job dialog and field editor,
// copying and removing, and the whole road from "Přidat" to the "[TIMER]" block of the saved file. The
// window runs on its own temporary orv.cfg named with the /c switch.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <vector>

#include "app/main_window.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "dialog_controls.h"
#include "gui_test_support.h"
#include "jobs/job_list_page.h"
#include "prompts/ui_prompts.h"
#include "test_support.h"
#include "timer/schedule_field_dialog.h"
#include "timer/timer_job_dialog.h"
#include "widgets/list_models.h"
#include "widgets/list_view.h"
#include "widgets/spin_edit.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;

namespace {

const QString Any = QStringLiteral("Kdykoliv");

// Two jobs: a copy at 2:00, and a delete every 5 minutes whose minutes field is valid but not in the form
// the field editor composes.
std::string configWithTwoJobs() {
  // The [TIMER] rows hold five schedule fields, an action letter, the source, the target and "@"
  // with the name; the saved rows are compared to this layout byte for byte, and the letters C and
  // D go with the actions "Zkopírovat" and "Vymazat".
  return crlf({"[SYNC_START]", "[MAIN]", "KAVREN NET=0000A1B2", "KAVREN CARD=00C0DF1A2B3C", "KAVREN SOCKET=8060",
               "TIMER=30000", "INIT TIME=01:30", "LANGUAGE=C", "LOOP DELAY=140", "ERROR LOG LIMIT=150", "[END]",
               "[SYNC_END]", "[TIMER_START]", "[TIMER]", "0 2 * * * C /srv/zpravy /srv/archiv    @Archiv",
               cp("1/5 * * * * D /srv/tmp     @Úklid"), "[END]", "[TIMER_END]"});
}

// The lines of the file's [TIMER] block.
QList<QByteArray> timerBlock(const std::string& file) {
  // Splitting on '\n' alone leaves each line's trailing CR, which the trim below removes.
  QList<QByteArray> lines = QByteArray::fromStdString(file).split('\n');
  QList<QByteArray> block;
  // `inside` turns on only at the "[TIMER]" header, so the "[END]" that closes [MAIN] earlier in
  // the file does not stop the loop; the first "[END]" after the header does.
  bool inside = false;
  for (QByteArray line : lines) {
    line = line.trimmed();  // the CR
    if (line == "[TIMER]") {
      inside = true;
    } else if (inside && line == "[END]") {
      break;
    } else if (inside && !line.isEmpty()) {
      block << line;
    }
  }
  // Empty when the file has no "[TIMER]" line.
  return block;
}

// The main window on the workspace's orv.cfg, named with the /c switch (the executable's folder holds
// none), shown on the "Časovač" page.
struct Editor {
  // The workspace is declared before the window, so it is destroyed after it and its orv.cfg is
  // there for the window's whole life.
  Workspace ws;
  std::unique_ptr<MainWindow> form;
  // `page` and `list` stay null until start() finds them.
  JobListPage* page = nullptr;
  ReportListView* list = nullptr;

  explicit Editor(const std::string& config) {
    ws.write("orv.cfg", config);
    form = makeForm(ws.file("bin/"), {"/c" + ws.file("orv.cfg")});
  }
  bool start() {
    // On failure start() returns before `page` and `list` are set, so a test must not go on once
    // QVERIFY(editor.start()) fails.
    if (!showAndActivate(*form)) return false;
    list = child<ReportListView>(*form, "TimerItemsView");
    // Walks up the parents of the timer list to the first JobListPage, the tab page that holds it;
    // `page` stays null if there is none.
    for (QWidget* w = list; w && !page; w = w->parentWidget()) page = qobject_cast<JobListPage*>(w);
    auto* tabs = child<QTabWidget>(*form, "PageControl1");
    QTabBar* bar = tabs->tabBar();
    // A mouse click on the tab's rectangle switches the page as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tabs->indexOf(page)).center());
    // True only if the page was found and the click made it the current tab.
    return page && tabs->currentWidget() == page;
  }
  QPushButton* button(const char* name) { return child<QPushButton>(*form, name); }
  // "Použít": validate, save, end.
  void apply() { QTest::mouseClick(button("Button2"), Qt::LeftButton); }
  // The schedule text that the timer job of `row` holds, behind its shown texts.
  QString schedule(int row) const { return fromCp(form->model().TimerJobs.at(static_cast<std::size_t>(row)).Schedule); }
};

// The timer job dialog that a page button opened, with its controls.
struct JobDialog : TimerJobControls {
  // Keeps the dialog pointer beside its controls, so the handlers can both use the controls and
  // call activate() or item() on the dialog.
  explicit JobDialog(TimerJobDialog* d) : TimerJobControls(*d), dialog(d) {}
  // Returning itself lets the tests write d->Minute through a const reference, as if d were a
  // pointer.
  const JobDialog* operator->() const { return this; }
  TimerJobDialog* dialog;
};

// Fills a new job in the job dialog and leaves it open.
void typeJob(const JobDialog& d, const QString& name, const QString& source, const QString& target) {
  // An empty QString is accepted as any of the three, as the Delete job's target shows.
  typeInto(d->SettingName, name);
  typeInto(d->SourceName, source);
  typeInto(d->TargetName, target);
}

// Sets one field in the field editor through "Upravit": `mode` is checked and `value` typed into its spin
// edit (for the one-value and repeat modes).
void setField(const JobDialog& d, QLineEdit* field, const char* mode, const QString& value) {
  // Clicking the field makes it the one that SetTimeBtn edits.
  QTest::mouseClick(field, Qt::LeftButton);
  // The handler is registered before the click that opens the field editor, so it is in place when
  // the editor appears.
  WhenShown<ScheduleFieldDialog> editor(Once, ActivateFirst, [mode, value](ScheduleFieldDialog* dialog) {
    const ScheduleFieldControls e(*dialog);
    auto* button = child<QRadioButton>(*dialog, mode);
    QTest::mouseClick(button, Qt::LeftButton);
    // Only ConcreteBtn and RepeatelyBtn get the value; any other mode is just checked and `value`
    // is ignored.
    if (button == e.ConcreteBtn) typeInto(e.ConcreteSpin, value);
    if (button == e.RepeatelyBtn) typeInto(e.RepeatSpin, value);
    // Button7 accepts the editor; the result is not checked here, the callers compare the field's
    // text.
    QTest::mouseClick(e.Button7, Qt::LeftButton);
  });
  QTest::mouseClick(d->SetTimeBtn, Qt::LeftButton);
  // The job dialog is activated again so that the clicks that follow reach it.
  QVERIFY(activate(d.dialog));
}

}  // namespace

// Each slot that uses Editor builds its own workspace and window, so no test sees another test's
// file.
class TimerPageTest : public QObject {
  Q_OBJECT

private slots:
  void typicalRoadEndsInTheTimerBlock();
  void hourFiveStoresOnlyTheHour();
  void jobIsRefusedUntilTheFileCanCarryIt();
  void addCancelledLeavesListAndSelection();
  void addedJobIsTheLastRowAndSelected();
  void rowLoadsFromItsScheduleTextAlone();
  void changeReplacesTheSelectedRowInPlace();
  void changeOfTheNameOnlyKeepsTheScheduleText();
  void changeWithoutSelectionOpensNothing();
  void storeWithoutSelectionOnlyFitsAndRefreshes();
  void copyCopiesTheScheduleAndLeavesTheButtons();
  void removeAsksAndOnlyYesRemoves();
  void buttonsFollowClicksOnTheListOnly();
  void clickBelowTheRowsRefreshesTheButtons();
  void addingAndCopyingDoNotScrollTheList();
};

void TimerPageTest::typicalRoadEndsInTheTimerBlock() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  QCOMPARE(editor.list->model()->rowCount(), 2);

  QStringList opened;
  // Records the fields the add dialog opens with, then fills the job, sets the minutes to repeat
  // every 15 and accepts.
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    opened = {d->Minute->text(), d->Hour->text(),  d->WeekDay->text(),
              d->Day->text(),    d->Month->text(), d->Action->currentText()};
    typeJob(d, QStringLiteral("Nový přenos"), QStringLiteral("/srv/in/p100.pg"), QStringLiteral("/srv/out"));
    setField(d, d->Minute, "RepeatelyBtn", QStringLiteral("15"));
    QCOMPARE(d->Minute->text(), QStringLiteral("Každých: 15"));
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  // The checks below need the dialog handler to have run by the time this click returns.
  QTest::mouseClick(editor.button("AddTimerBtn"), Qt::LeftButton);
  QVERIFY(!watchdog.fired);
  QCOMPARE(opened, (QStringList{Any, Any, Any, Any, Any, QStringLiteral("Zkopírovat")}));

  QCOMPARE(editor.list->model()->rowCount(), 3);
  QCOMPARE(editor.list->selectedRow(), 2);
  QCOMPARE(rowTexts(editor.list, 2),
           (QStringList{QStringLiteral("Nový přenos"), QStringLiteral("Každých: 15"), Any, Any, Any, Any,
                        QStringLiteral("Zkopírovat"), QStringLiteral("/srv/in/p100.pg"), QStringLiteral("/srv/out")}));
  QCOMPARE(editor.schedule(2), QStringLiteral("*/15 * * * *"));
  QVERIFY(editor.button("ModifyTimerBtn")->isEnabled());

  editor.apply();
  // Waits up to 5 s for the window to close, which comes after the save.
  QVERIFY(QTest::qWaitFor([&] { return !editor.form->isVisible(); }, 5000));
  const QList<QByteArray> block = timerBlock(editor.ws.read("orv.cfg"));
  QCOMPARE(block.size(), 3);
  // The new job is written last: schedule, action letter, source, target, four spaces, "@" and the
  // name.
  QCOMPARE(block[2], QByteArray::fromStdString(cp("*/15 * * * * C /srv/in/p100.pg /srv/out    @Nový přenos")));
  // The other jobs are written as they were read.
  QCOMPARE(block[0], QByteArray("0 2 * * * C /srv/zpravy /srv/archiv    @Archiv"));
  QCOMPARE(block[1], QByteArray::fromStdString(cp("1/5 * * * * D /srv/tmp     @Úklid")));
}

void TimerPageTest::jobIsRefusedUntilTheFileCanCarryIt() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  QStringList seen;
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    // Saved as typed, this job would come back named "Job", copying from "/data/my" to "pages/p100.pg".
    typeJob(d, QStringLiteral("Job;one"), QStringLiteral("/data/my pages/p100.pg"), QStringLiteral("/srv/Out "));
    // shownRefusal gives the text the dialog refuses with, or an empty string when it would
    // accept, as the third entry of `seen` shows.
    seen << shownRefusal(d.dialog);
    // A trailing blank in the name is not refused; once the semicolon is gone, the source's space
    // is the next refusal.
    typeInto(d->SettingName, QStringLiteral("Job one "));
    seen << shownRefusal(d.dialog);
    // While a refusal is shown, Button7 cannot be pressed.
    QVERIFY(!d->Button7->isEnabled());
    typeInto(d->SourceName, QStringLiteral("/data/my_pages/p100.pg"));
    seen << shownRefusal(d.dialog);
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(editor.button("AddTimerBtn"), Qt::LeftButton);
  // Waits until the handler has run once.
  QVERIFY(user.waitForCount(1));
  QVERIFY(!watchdog.fired);
  QCOMPARE(seen, (QStringList{QStringLiteral("Název nesmí obsahovat středník."),
                              QStringLiteral("Zdroj nesmí obsahovat mezeru, středník ani zavináč."), QString()}));
  editor.apply();
  QVERIFY(QTest::qWaitFor([&] { return !editor.form->isVisible(); }, 5000));

  // Read back as the next start reads it: exactly as typed, but for the file's own rules (the blank at
  // the ends trimmed, the paths in lower case).
  TCfgModel reread;
  QVERIFY(LoadConfig(editor.ws.file("orv.cfg"), reread).editable());
  QCOMPARE(reread.TimerJobs.size(), std::size_t(3));
  // The name and target lose their ends' blanks and the target is lowered to "/srv/out"; with no
  // field set the schedule is "* * * * *".
  const TTimerCfgItem expected{"Job one", "* * * * *", TTimerAction::Copy, "/data/my_pages/p100.pg", "/srv/out"};
  QCOMPARE(reread.TimerJobs[2], expected);
}

void TimerPageTest::hourFiveStoresOnlyTheHour() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    // An empty target is fine, because the action chosen below needs none.
    typeJob(d, QStringLiteral("Pět"), QStringLiteral("/a"), QString());
    d->Action->setFocus(Qt::OtherFocusReason);
    // The actions follow each other as "Zkopírovat", "Vymazat", and "Přesunout" last.
    QTest::keyClick(d->Action, Qt::Key_Down);  // "Vymazat": no target needed
    setField(d, d->Hour, "ConcreteBtn", QStringLiteral("5"));
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(editor.button("AddTimerBtn"), Qt::LeftButton);
  QVERIFY(!watchdog.fired);
  // A single hour fills only the second field; the minutes stay "*", not "0".
  QCOMPARE(editor.schedule(2), QStringLiteral("* 5 * * *"));
  const QStringList shown = rowTexts(editor.list, 2);
  // Row columns: 0 the name, 1 to 5 the five schedule fields in order, 6 the action, 7 the source
  // and 8 the target.
  QCOMPARE(shown.value(2), QStringLiteral("Když nastane: 5"));
  QCOMPARE(shown.value(1), Any);
  QCOMPARE(shown.value(6), QStringLiteral("Vymazat"));
  QCOMPARE(shown.value(8), QString());

  editor.apply();
  QVERIFY(QTest::qWaitFor([&] { return !editor.form->isVisible(); }, 5000));
  const QList<QByteArray> block = timerBlock(editor.ws.read("orv.cfg"));
  // With an empty target the row has five spaces before "@", as the Úklid row read from the file
  // does.
  QCOMPARE(block.value(2), QByteArray::fromStdString(cp("* 5 * * * D /a     @Pět")));
}

void TimerPageTest::addCancelledLeavesListAndSelection() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  // Row 1 is selected so that each cancel can be seen to keep it.
  clickRow(editor.list, 1);
  QSignalSpy refreshed(editor.page, &JobListPage::refreshButtons);
  // Three ways out: Button6, Escape and closing the window as a window manager would.
  const std::function<void(TimerJobDialog*)> cancels[] = {
      [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
        typeJob(d, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
        QTest::mouseClick(d->Button6, Qt::LeftButton);
      },
      [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
        typeJob(d, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
        // Escape goes to whichever widget has the focus, as a user's key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      },
      [](TimerJobDialog* dialog) { QVERIFY(closeAsWindowManager(dialog)); },
  };
  for (const auto& cancel : cancels) {
    WhenShown<TimerJobDialog> user(Once, ActivateFirst, cancel);
    QTest::mouseClick(editor.button("AddTimerBtn"), Qt::LeftButton);
    // After each cancel the list still has its two rows and row 1 is still selected.
    QCOMPARE(editor.list->model()->rowCount(), 2);
    QCOMPARE(editor.list->selectedRow(), 1);
  }
  // The buttons are refreshed after each add, accepted or not.
  QCOMPARE(refreshed.count(), 3);
  QVERIFY(!watchdog.fired);
}

void TimerPageTest::addedJobIsTheLastRowAndSelected() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  clickRow(editor.list, 0);
  // The dialog belongs to the main window.
  QWidget* owner = nullptr;
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    // Records the parent while the dialog is open; the check below needs it to be the main window,
    // not the page.
    owner = d.dialog->parentWidget();
    typeJob(d, QStringLiteral("Archiv"), QStringLiteral("/a"), QStringLiteral("/b"));
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(editor.button("AddTimerBtn"), Qt::LeftButton);
  QVERIFY(!watchdog.fired);
  QCOMPARE(owner, static_cast<QWidget*>(editor.form.get()));
  QCOMPARE(editor.list->model()->rowCount(), 3);
  QCOMPARE(editor.list->selectedRow(), 2);
  // Two jobs of the same name are fine.
  QCOMPARE(rowTexts(editor.list, 2).value(0), rowTexts(editor.list, 0).value(0));
  // No field was set, so the job's schedule is all stars.
  QCOMPARE(editor.schedule(2), QStringLiteral("* * * * *"));
  // With the new row selected, all four buttons are enabled.
  for (const char* name : {"CopyTimerBtn", "AddTimerBtn", "ModifyTimerBtn", "DelTimerBtn"})
    QVERIFY2(editor.button(name)->isEnabled(), name);
  // The stored row's texts are measured: the name column holds the longest name.
  const int nameWidth = editor.list->fontMetrics().horizontalAdvance(QStringLiteral("ArchivWW"));
  QVERIFY(editor.list->header()->sectionSize(0) >= nameWidth);
}

// A page of its own over a model of its own, with no main window.
void TimerPageTest::rowLoadsFromItsScheduleTextAlone() {
  // Rows whose shown texts say something else than their items: the dialog must not read them.
  std::vector<TTimerCfgItem> jobs = {
      {"Ráno", "0 */2 * 1,15 *", TTimerAction::Copy, "/src", "/dst"},
      {"Přesun", "1/5 * * * *", TTimerAction::Move, "/m1", "/m2"},
      {"Mazání", "* * * * *", TTimerAction::Delete, "/d", ""},
  };
  // The names with Czech letters go through cp, as those in configWithTwoJobs do.
  jobs[0].Name = cp("Ráno");
  jobs[1].Name = cp("Přesun");
  jobs[2].Name = cp("Mazání");
  // Column 0 gives the name and every other column an invented text, so any field loaded from the
  // shown texts would differ from the ones expected below.
  auto* model = new TimerListModel(
      &jobs, {QStringLiteral("Název"), QStringLiteral("Minuty"), QStringLiteral("Akce")}, true,
      [](const TTimerCfgItem& t, int column) {
        return column == 0 ? t.Name : column == 1 ? cp("Když nastane: 99") : cp("Neznámá akce");
      },
      nullptr);
  UiPrompts prompts;
  // The factory builds each dialog with the page's prompts and the owner it is handed.
  JobDialogPage<TimerJobDialog> page(JobKind::Timer, model, prompts, [&prompts](QWidget* owner) {
    return std::make_unique<TimerJobDialog>(prompts, owner);
  });
  // The model was made without a parent; the page now owns it and deletes it, and `jobs`, declared
  // before `page`, outlives both.
  model->setParent(&page);
  auto* list = child<ReportListView>(page, "TimerItemsView");
  page.show();
  QVERIFY(QTest::qWaitForWindowExposed(&page));

  // What the dialog showed for one row, captured before it is cancelled.
  struct Loaded {
    QStringList Fields;
    QString Name, Action, Source, Target;
    std::string Schedule;
  };
  QList<Loaded> loaded;
  Watchdog watchdog;
  for (int row = 0; row < 3; ++row) {
    WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
      loaded << Loaded{{d->Minute->text(), d->Hour->text(), d->WeekDay->text(), d->Day->text(), d->Month->text()},
                       d->SettingName->text(),
                       d->Action->currentText(),
                       d->SourceName->text(),
                       d->TargetName->text(),
                       d.dialog->item().Schedule};
      QTest::mouseClick(d->Button6, Qt::LeftButton);
    });
    // A double-click on the row changes the job.
    const QModelIndex index = model->index(row, 0);
    // The first click selects the row, then the double-click opens the change dialog on it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->visualRect(index).center());
  }
  QVERIFY(!watchdog.fired);
  QCOMPARE(loaded.size(), 3);
  QCOMPARE(loaded[0].Fields, (QStringList{QStringLiteral("Když nastane: 0"), QStringLiteral("Každých: 2"), Any,
                                          QStringLiteral("Když nastane: 1,15"), Any}));
  QCOMPARE(loaded[0].Name, QStringLiteral("Ráno"));
  QCOMPARE(loaded[0].Action, QStringLiteral("Zkopírovat"));  // the row shows an action text of none of the three
  QCOMPARE(loaded[0].Source, QStringLiteral("/src"));
  QCOMPARE(loaded[0].Target, QStringLiteral("/dst"));
  QCOMPARE(loaded[0].Schedule, std::string("0 */2 * 1,15 *"));
  // "1/5" loads as "Každých: 5" while the dialog still holds the text "1/5".
  QCOMPARE(loaded[1].Fields.value(0), QStringLiteral("Každých: 5"));
  QCOMPARE(loaded[1].Schedule, std::string("1/5 * * * *"));
  QCOMPARE(loaded[1].Action, QStringLiteral("Přesunout"));
  QCOMPARE(loaded[2].Action, QStringLiteral("Vymazat"));
  QCOMPARE(loaded[2].Fields, QStringList(5, Any));
  // Cancelled: the rows are as they were.
  QCOMPARE(jobs[0].Schedule, std::string("0 */2 * 1,15 *"));
  QCOMPARE(model->rowCount(), 3);
}

void TimerPageTest::changeReplacesTheSelectedRowInPlace() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  // Row 0 is the Archiv job at "0 2 * * *", the one the change rewrites.
  clickRow(editor.list, 0);
  QSignalSpy refreshed(editor.page, &JobListPage::refreshButtons);
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    typeJob(d, QStringLiteral("Přesun"), QStringLiteral("/x"), QStringLiteral("/y"));
    d->Action->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(d->Action, Qt::Key_End);                     // "Přesunout"
    setField(d, d->Month, "ConcreteBtn", QStringLiteral("13"));  // bounded to 12 as the focus leaves
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(editor.button("ModifyTimerBtn"), Qt::LeftButton);
  QVERIFY(!watchdog.fired);
  QCOMPARE(editor.list->model()->rowCount(), 2);
  QCOMPARE(editor.list->selectedRow(), 0);
  QCOMPARE(rowTexts(editor.list, 0),
           (QStringList{QStringLiteral("Přesun"), QStringLiteral("Když nastane: 0"), QStringLiteral("Když nastane: 2"),
                        Any, Any, QStringLiteral("Když nastane: 12"), QStringLiteral("Přesunout"), QStringLiteral("/x"),
                        QStringLiteral("/y")}));
  // Only the month changed; the minute 0 and hour 2 of the loaded row are kept.
  QCOMPARE(editor.schedule(0), QStringLiteral("0 2 * * 12"));
  // The other row is untouched.
  QCOMPARE(editor.schedule(1), QStringLiteral("1/5 * * * *"));
  // At least one refresh; the exact count is not pinned.
  QVERIFY(refreshed.count() >= 1);
}

void TimerPageTest::changeOfTheNameOnlyKeepsTheScheduleText() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  // Row 1 is the Úklid job with "1/5".
  clickRow(editor.list, 1);
  WhenShown<TimerJobDialog> renaming(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    typeInto(d->SettingName, QStringLiteral("Úklid tmp"));
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(editor.button("ModifyTimerBtn"), Qt::LeftButton);
  QCOMPARE(editor.schedule(1), QStringLiteral("1/5 * * * *"));

  // Accepting a job unchanged stores it as it was loaded.
  clickRow(editor.list, 0);
  WhenShown<TimerJobDialog> unchanged(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    QTest::mouseClick(d->Button7, Qt::LeftButton);  // unchanged: stored as loaded
  });
  QTest::mouseClick(editor.button("ModifyTimerBtn"), Qt::LeftButton);
  QCOMPARE(editor.schedule(0), QStringLiteral("0 2 * * *"));

  editor.apply();
  QVERIFY(QTest::qWaitFor([&] { return !editor.form->isVisible(); }, 5000));
  QList<QByteArray> block = timerBlock(editor.ws.read("orv.cfg"));
  QCOMPARE(block.value(1), QByteArray::fromStdString(cp("1/5 * * * * D /srv/tmp     @Úklid tmp")));

  // A second window on the saved file loads the row as the next start would.
  Editor again(editor.ws.read("orv.cfg"));
  QVERIFY(again.start());
  clickRow(again.list, 1);
  WhenShown<TimerJobDialog> reopened(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    // Opens the field editor on the minutes and accepts it untouched.
    QTest::mouseClick(d->Minute, Qt::LeftButton);
    WhenShown<ScheduleFieldDialog> fieldEditor(Once, ActivateFirst, [](ScheduleFieldDialog* e) {
      QTest::mouseClick(child<QPushButton>(*e, "Button7"), Qt::LeftButton);
    });
    QTest::mouseClick(d->SetTimeBtn, Qt::LeftButton);
    QVERIFY(activate(d.dialog));
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(again.button("ModifyTimerBtn"), Qt::LeftButton);
  QVERIFY(!watchdog.fired);
  QCOMPARE(again.schedule(1), QStringLiteral("*/5 * * * *"));
}

void TimerPageTest::changeWithoutSelectionOpensNothing() {
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  // Nothing is selected right after start, so ModifyTimerBtn is disabled.
  QCOMPARE(editor.list->selectedRow(), -1);
  QVERIFY(!editor.button("ModifyTimerBtn")->isEnabled());
  QSignalSpy refreshed(editor.page, &JobListPage::refreshButtons);
  bool opened = false;
  // Any dialog counts; it is rejected at once so that it cannot block the test.
  WhenShown<QDialog> anyDialog(Once, ActivateFirst, [&](QDialog* d) {
    opened = true;
    d->reject();
  });
  // The handler itself (through its button, enabled for the test), and a double-click on the empty part of
  // the list.
  QPushButton* modify = editor.button("ModifyTimerBtn");
  // Enabling the disabled button is the only way to reach its handler by a click without a
  // selection.
  modify->setEnabled(true);
  QTest::mouseClick(modify, Qt::LeftButton);
  // 5 pixels above the viewport's bottom is below the two rows.
  const QPoint below(10, editor.list->viewport()->height() - 5);
  QTest::mouseDClick(editor.list->viewport(), Qt::LeftButton, Qt::NoModifier, below);
  // Gives a late dialog 600 ms to appear.
  QTest::qWait(600);
  QVERIFY(!opened);
  // Unlike import and MFTP, the timer handler does not even refresh.
  QCOMPARE(refreshed.count(), 0);
}

void TimerPageTest::storeWithoutSelectionOnlyFitsAndRefreshes() {
  Watchdog watchdog;
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  clickRow(editor.list, 0);
  // Column 0 is widened to 300 so that a new fit can be seen as a narrower column.
  editor.list->header()->resizeSection(0, 300);
  QSignalSpy refreshed(editor.page, &JobListPage::refreshButtons);
  // The row is no longer selected when the dialog ends with "Zavřít": nothing is stored.
  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    typeInto(d->SettingName, QStringLiteral("Nikam"));
    // The selection is cleared while the dialog is open, so the change has no row when Button7
    // ends it.
    editor.list->selectionModel()->clear();
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(editor.button("ModifyTimerBtn"), Qt::LeftButton);
  QVERIFY(user.waitForCount(1));
  QVERIFY(!watchdog.fired);
  // Exactly one refresh, from the change handler.
  QCOMPARE(refreshed.count(), 1);
  QCOMPARE(editor.list->model()->rowCount(), 2);
  // Row 0 still shows "Archiv": "Nikam" went nowhere.
  QCOMPARE(rowTexts(editor.list, 0).value(0), QStringLiteral("Archiv"));
  // The columns were fitted again.
  QVERIFY(editor.list->header()->sectionSize(0) < 300);
}

void TimerPageTest::copyCopiesTheScheduleAndLeavesTheButtons() {
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  clickRow(editor.list, 1);
  QSignalSpy refreshed(editor.page, &JobListPage::refreshButtons);
  // The first copy of row 1 goes to row 2; row 1 is clicked again so the second copy comes from
  // the same job.
  QTest::mouseClick(editor.button("CopyTimerBtn"), Qt::LeftButton);
  clickRow(editor.list, 1);
  // Drops the refresh the click made, so that only what the copy does is counted.
  refreshed.clear();
  QTest::mouseClick(editor.button("CopyTimerBtn"), Qt::LeftButton);
  // Copying does not refresh the buttons.
  QCOMPARE(refreshed.count(), 0);
  QCOMPARE(editor.list->model()->rowCount(), 4);
  // The newest copy is the last row and selected.
  QCOMPARE(editor.list->selectedRow(), 3);
  for (int row : {2, 3}) {
    // Each copy's name is the source's name behind "Kopie - ".
    QCOMPARE(rowTexts(editor.list, row).value(0), QStringLiteral("Kopie - Úklid"));
    QCOMPARE(editor.schedule(row), QStringLiteral("1/5 * * * *"));
  }
  // Row 3, the selected copy, is copied, so its "Kopie - " gets another one in front.
  QTest::mouseClick(editor.button("CopyTimerBtn"), Qt::LeftButton);
  QCOMPARE(rowTexts(editor.list, 4).value(0), QStringLiteral("Kopie - Kopie - Úklid"));
  QVERIFY(editor.button("ModifyTimerBtn")->isEnabled());

  editor.apply();
  QVERIFY(QTest::qWaitFor([&] { return !editor.form->isVisible(); }, 5000));
  const QList<QByteArray> block = timerBlock(editor.ws.read("orv.cfg"));
  QCOMPARE(block.size(), 5);
  // The copies keep "1/5" and the rest of the Úklid row as written.
  QCOMPARE(block[4], QByteArray::fromStdString(cp("1/5 * * * * D /srv/tmp     @Kopie - Kopie - Úklid")));
}

void TimerPageTest::removeAsksAndOnlyYesRemoves() {
  // A file with a single job and no [SYNC] or [MAIN] block.
  Editor editor(crlf({"[TIMER_START]", "[TIMER]", "0 2 * * * C /a /b    @Jediný", "[END]", "[TIMER_END]"}));
  QVERIFY(editor.start());
  clickRow(editor.list, 0);
  {
    // The answers are given to the boxes in this order: No, Cancel and Escape each keep the job.
    BoxAnswerer answers({QMessageBox::No, QMessageBox::Cancel, QMessageBox::Escape});
    // Three clicks, three questions.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(editor.button("DelTimerBtn"), Qt::LeftButton);
    QVERIFY(answers.waitForCount(3));
    for (const SeenBox& box : answers.seen()) {
      QCOMPARE(box.Text, RemoveQuestion);
      QCOMPARE(box.Title, CaptionWarning);
      // No is the default button, so pressing Enter keeps the job.
      QCOMPARE(box.DefaultButton, QMessageBox::No);
    }
  }
  QCOMPARE(editor.list->model()->rowCount(), 1);
  QCOMPARE(editor.list->selectedRow(), 0);

  BoxAnswerer yes(QMessageBox::Yes);
  QTest::mouseClick(editor.button("DelTimerBtn"), Qt::LeftButton);
  QVERIFY(yes.waitForCount(1));
  // Yes removes the only job, and with no row left nothing is selected.
  QCOMPARE(editor.list->model()->rowCount(), 0);
  QCOMPARE(editor.list->selectedRow(), -1);
  for (const char* name : {"CopyTimerBtn", "ModifyTimerBtn", "DelTimerBtn"})
    QVERIFY2(!editor.button(name)->isEnabled(), name);
  // Add stays enabled on an empty list.
  QVERIFY(editor.button("AddTimerBtn")->isEnabled());
}

void TimerPageTest::buttonsFollowClicksOnTheListOnly() {
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  QSignalSpy refreshed(editor.page, &JobListPage::refreshButtons);
  clickRow(editor.list, 0);
  // One click on a row, one refresh.
  QCOMPARE(refreshed.count(), 1);
  QVERIFY(editor.button("ModifyTimerBtn")->isEnabled());
  // The keyboard moves the selection without a refresh.
  editor.list->setFocus(Qt::OtherFocusReason);
  // The Down key moves the selection to row 1 and the count stays at 1.
  QTest::keyClick(editor.list, Qt::Key_Down);
  QCOMPARE(editor.list->selectedRow(), 1);
  QCOMPARE(refreshed.count(), 1);
  clickRow(editor.list, 1);
  // A click on the row that is already selected still refreshes.
  QCOMPARE(refreshed.count(), 2);
}

void TimerPageTest::clickBelowTheRowsRefreshesTheButtons() {
  // Every click on the timer list refreshes its buttons, also one on the empty part below the rows, which
  // leaves no row selected.
  Editor editor(configWithTwoJobs());
  QVERIFY(editor.start());
  clickRow(editor.list, 0);
  QVERIFY(editor.button("DelTimerBtn")->isEnabled());
  QTest::mouseClick(editor.list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(10, editor.list->viewport()->height() - 5));
  // A click below the rows clears the selection, and the buttons that need a row turn off.
  QCOMPARE(editor.list->selectedRow(), -1);
  for (const char* name : {"CopyTimerBtn", "ModifyTimerBtn", "DelTimerBtn"})
    QVERIFY2(!editor.button(name)->isEnabled(), name);
}

void TimerPageTest::addingAndCopyingDoNotScrollTheList() {
  std::vector<std::string> lines = {"[TIMER_START]", "[TIMER]"};
  // 60 jobs, enough for the list to need scrolling, which is checked below.
  for (int i = 1; i <= 60; ++i) lines.push_back("0 2 * * * C /a /b    @Job " + std::to_string(i));
  lines.insert(lines.end(), {"[END]", "[TIMER_END]"});
  std::string config;
  // Each line ends in CR LF, joined here by hand.
  for (const std::string& line : lines) config += line + "\r\n";
  Watchdog watchdog;
  Editor editor(config);
  QVERIFY(editor.start());
  QScrollBar* scroll = editor.list->verticalScrollBar();
  // The list must be taller than its viewport, or the scroll checks would prove nothing.
  QVERIFY(scroll->maximum() > 0);
  clickRow(editor.list, 0);
  QCOMPARE(scroll->value(), 0);

  WhenShown<TimerJobDialog> user(Once, ActivateFirst, [&](TimerJobDialog* dialog) {
    const JobDialog d(dialog);
    typeJob(d, QStringLiteral("Nový"), QStringLiteral("/a"), QStringLiteral("/b"));
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QTest::mouseClick(editor.button("AddTimerBtn"), Qt::LeftButton);
  QVERIFY(!watchdog.fired);
  // Rows 0 to 59 were loaded, so the new job is row 60; it is selected, yet the list stays at the
  // top.
  QCOMPARE(editor.list->selectedRow(), 60);
  QCOMPARE(scroll->value(), 0);

  clickRow(editor.list, 0);
  QCOMPARE(scroll->value(), 0);
  QTest::mouseClick(editor.button("CopyTimerBtn"), Qt::LeftButton);
  // The copy of row 0 goes last, as row 61, and the list still does not scroll.
  QCOMPARE(editor.list->selectedRow(), 61);
  QCOMPARE(scroll->value(), 0);
}

// Builds the application object the widgets need and runs each private slot in declaration order.
QTEST_MAIN(TimerPageTest)
#include "timer_page_test.moc"
