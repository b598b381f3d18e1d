// The five lists of the main window: what their rows show, how their columns are fitted, which buttons the
// selection enables, and removing, copying and renaming rows in place.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>

#include "app/main_window.h"
#include "gui_test_support.h"
#include "test_support.h"
#include "widgets/qt_text.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;

namespace {

// Object names of a list and its buttons, looked up with child<> on the main window.
struct ListNames {
  const char* List;
  const char* Copy;  // nullptr: the list has no copy button
  const char* Add;
  const char* Modify;
  const char* Del;
};

const ListNames TimerNames{"TimerItemsView", "CopyTimerBtn", "AddTimerBtn", "ModifyTimerBtn", "DelTimerBtn"};
const ListNames ImportNames{"ImportItemsView", "CopyImportBtn", "Button4", "ModifyImportBtn", "DelImportBtn"};
const ListNames MftpNames{"MFTPItemsView", "MFTPCopyBtn", "MFTPAddBtn", "MFTPModifyBtn", "MFTPDelBtn"};
const ListNames FolderNames{"PageView", nullptr, "AddPagesBtn", "ModifyPagesBtn", "DelPagesBtn"};

// Unknown names give a value-initialised ListNames, with every pointer null.
ListNames namesOf(const QString& list) {
  for (const ListNames& n : {TimerNames, ImportNames, MftpNames, FolderNames})
    if (list == QLatin1String(n.List)) return n;
  return {};
}

QTreeView* listOf(MainWindow& form, const char* name) { return child<QTreeView>(form, name); }

// What a row of a list holds of its item beside its name, as the model keeps it: a folder's path and the
// pages and mask of each entry, a timer job's shown texts and its schedule text (which has no column), the
// other jobs' texts. The rows' texts are made from these; nothing is read back from them.
QStringList heldBy(const MainWindow& form, const QTreeView* list, int row) {
  const TCfgModel& model = form.model();
  // at() throws on a row past the end instead of reading outside the vector.
  const auto at = static_cast<std::size_t>(row);
  const QString name = list->objectName();
  QStringList held;
  if (name == QLatin1String("PageView")) {
    // A folder gives its path and then a pages/mask pair for each entry. Row 0, with three
    // entries, gives 1 + 2*3 = 7 strings, empty masks included.
    held << fromCp(model.Folders.at(at).WorkingDir);
    for (const TSyncPages& entry : model.Folders.at(at).PageEntries) held << fromCp(entry.Pages) << fromCp(entry.Mask);
  } else if (name == QLatin1String("TimerItemsView")) {
    // The name column is dropped, so only the eight shown texts precede the schedule.
    held = rowTexts(list, row).mid(1);
    held << fromCp(model.TimerJobs.at(at).Schedule);
  } else if (name == QLatin1String("ImportItemsView")) {
    const TImpCfgItem& job = model.ImportJobs.at(at);
    held << fromCp(job.Source) << fromCp(job.Target) << fromCp(job.Mask);
  } else if (name == QLatin1String("MFTPItemsView")) {
    held << QString::number(model.MftpJobs.at(at).Page) << QString::number(model.MftpJobs.at(at).Interval);
  }
  return held;
}

QStringList headerTitles(const QTreeView* list) {
  QStringList titles;
  for (int c = 0; c < list->model()->columnCount(); ++c)
    titles << list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return titles;
}

QList<QStringList> allRows(const QTreeView* list) {
  QList<QStringList> rows;
  for (int r = 0; r < list->model()->rowCount(); ++r) rows << rowTexts(list, r);
  return rows;
}

// -1 when nothing is selected, as expected after a removal.
int selectedRow(const QTreeView* list) {
  const auto rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// The width a fitted column must have: its widest text with "WW", in the list's font; under 50 pixels the
// list's floor.
int fittedWidth(const QTreeView* list, int column, int floor = 50) {
  const QFontMetrics metrics(list->font());
  int width = 0;
  for (int r = 0; r < list->model()->rowCount(); ++r)
    width = std::max(width, metrics.horizontalAdvance(rowTexts(list, r)[column] + QStringLiteral("WW")));
  // The threshold stays 50 whatever the floor is, and the floor only sets what a narrow column
  // gets. With floor 70, a measured 40 gives 70 and a measured 55 stays 55. A list with no rows
  // measures 0 and gets the floor.
  return width < 50 ? floor : width;
}

// Counts the header's sections, while fittedWidths counts the model's columns;
// columnsFittedAtStart checks that the two agree.
QList<int> columnWidths(const QTreeView* list) {
  QList<int> widths;
  for (int c = 0; c < list->header()->count(); ++c) widths << list->columnWidth(c);
  return widths;
}

QList<int> fittedWidths(const QTreeView* list, int floor = 50) {
  QList<int> widths;
  for (int c = 0; c < list->model()->columnCount(); ++c) widths << fittedWidth(list, c, floor);
  return widths;
}

// True only when Modify, Del and Copy, if the list has one, are all enabled. A split state also
// gives false, so a true result proves all of them enabled.
bool buttonsEnabled(MainWindow& form, const ListNames& names) {
  bool enabled = child<QPushButton>(form, names.Modify)->isEnabled();
  if (child<QPushButton>(form, names.Del)->isEnabled() != enabled) return false;  // never apart
  if (names.Copy && child<QPushButton>(form, names.Copy)->isEnabled() != enabled) return false;
  return enabled;
}

// Null when the window could not be shown and activated; every test checks this with QVERIFY.
std::unique_ptr<MainWindow> startEditor(const Workspace& ws) {
  auto form = makeForm(ws.executableDir());
  if (!showAndActivate(*form)) return nullptr;
  return form;
}

// Shows the page that holds the list, so that its rows can be clicked.
void showPageOf(MainWindow& form, QTreeView* list) {
  auto* pages = child<QTabWidget>(form, "PageControl1");
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(list)) pages->setCurrentIndex(i);
}

// An editor opened in place is found as the index widget of column 0. The result is null when no
// rename box is open, which lets the tests poll on it.
QLineEdit* nameEditor(QTreeView* list, int row) {
  return qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(row, 0)));
}

// The editor on gui_lists.cfg with one of its lists on the page shown.
struct ListOnItsPage {
  Workspace ws;
  std::unique_ptr<MainWindow> form;
  QTreeView* view = nullptr;

  // If the editor fails to start, view stays null and ready() reports false.
  explicit ListOnItsPage(const QString& list) {
    ws.copyData("gui_lists.cfg");
    form = startEditor(ws);
    if (!form) return;
    view = listOf(*form, list.toLatin1().constData());
    showPageOf(*form, view);
  }
  bool ready() const { return view != nullptr; }
};

// Selects the row with a click and clicks its name again, slowly: the rename box opens.
[[nodiscard]] bool startRenameWithSlowClick(QTreeView* view, int row) {
  clickRow(view, row);
  // The first click has to select the row without opening an editor, or the gesture is refused.
  if (!QTest::qWaitFor([&] { return selectedRow(view) == row; }) || nameEditor(view, row)) return false;
  clickRow(view, row);
  // The second click lands on a name that is already selected. The editor is expected after the
  // double-click interval set in initTestCase.
  return QTest::qWaitFor([&] { return nameEditor(view, row) != nullptr; });
}

}  // namespace

class ListViewTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void rowsInFileOrder();
  void columnsFittedAtStart();
  void emptyListsGetFloorWidths();
  void pagesListFloor();
  void scheduleTextNeverWidens();
  void buttonsFollowSelection();
  void timerButtonsFollowClicksOnly();
  void removeAsksFirst_data();
  void removeAsksFirst();
  void removeOnlyRow();
  void copyAppendsSelectedCopy_data();
  void copyAppendsSelectedCopy();
  void renameWithSlowClick_data();
  void renameWithSlowClick();
  void renameByEditCall();
  void doubleClickNeverRenames_data();
  void doubleClickNeverRenames();
  void renameRefusesWhatTheFileCannotCarry_data();
  void renameRefusesWhatTheFileCannotCarry();
  void loadedRowsOpenWithoutRefusal();
  void pageViewClickShowsEntries();
};

void ListViewTest::initTestCase() {
  QApplication::setQuitOnLastWindowClosed(false);
  // In-place editing starts one double-click interval after the second click; keep the tests quick.
  QApplication::setDoubleClickInterval(100);
}

void ListViewTest::rowsInFileOrder() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);

  auto* folders = listOf(*form, "PageView");
  // Expected names "#2" and "#3" match the 1-based row number of their rows.
  QCOMPARE(headerTitles(folders), QStringList({"Název", "Adresář"}));
  QCOMPARE(allRows(folders),
           QList<QStringList>(
               {{"Zprávy", "c:\\orv\\zpravy"}, {"#2", "c:\\orv\\sport"}, {"Počasí a doprava", "c:\\orv\\počasí"}}));
  // Folder 0 has three entries, so seven strings; an entry with no mask keeps an empty string.
  QCOMPARE(heldBy(*form, folders, 0),
           QStringList({"c:\\orv\\zpravy", "Rozsah : 100..199", "*.pg", "Stránka: 300", "", "Rozsah : 400", ""}));
  QCOMPARE(heldBy(*form, folders, 1), QStringList({"c:\\orv\\sport", "Rozsah : 500", "sport?.pg"}));
  QCOMPARE(heldBy(*form, folders, 2), QStringList({"c:\\orv\\počasí", "Rozsah : 600..610", "c:\\orv\\počasí\\*.pg"}));

  auto* entries = listOf(*form, "PagesList");
  QCOMPARE(headerTitles(entries), QStringList({"Stránky", "Maska"}));
  QCOMPARE(entries->model()->rowCount(), 0);  // until a folder is clicked

  auto* timer = listOf(*form, "TimerItemsView");
  QCOMPARE(headerTitles(timer),
           QStringList({"Název", "Minuty", "Hodiny", "Dny týdne", "Dny", "Měsíce", "Akce", "Zdroj", "Cíl"}));
  QCOMPARE(allRows(timer),
           QList<QStringList>({{"Archiv", "Když nastane: 0", "Když nastane: 2", "Kdykoliv", "Kdykoliv", "Kdykoliv",
                                "Zkopírovat", "c:\\orv\\zpravy", "c:\\orv\\archiv"},
                               {"Úklid", "Každých: 15", "Kdykoliv", "Když nastane: 1-5", "Kdykoliv", "Kdykoliv",
                                "Vymazat", "c:\\orv\\tmp", ""},
                               {"#3", "Když nastane: 0,30", "Když nastane: 6-18", "Kdykoliv", "Když nastane: 1,15",
                                "Když nastane: 1-6", "Přesunout", "c:\\a\\přesun", "c:\\b"}}));
  // The eight texts shown after the name, then the schedule text, which has no column.
  QCOMPARE(heldBy(*form, timer, 0), QStringList({"Když nastane: 0", "Když nastane: 2", "Kdykoliv", "Kdykoliv", "Kdykoliv",
                                            "Zkopírovat", "c:\\orv\\zpravy", "c:\\orv\\archiv", "0 2 * * *"}));
  QCOMPARE(heldBy(*form, timer, 1).last(), QStringLiteral("*/15 * 1-5 * *"));
  QCOMPARE(heldBy(*form, timer, 2).last(), QStringLiteral("0,30 6-18 * 1,15 1-6"));

  auto* imports = listOf(*form, "ImportItemsView");
  QCOMPARE(headerTitles(imports), QStringList({"Název", "Zdrojový adresář", "Cílový adresář", "Maska"}));
  QCOMPARE(allRows(imports), QList<QStringList>({{"Sport", "c:\\import\\sport", "c:\\orv\\zpravy", "*.pg"},
                                                 {"#2", "c:\\import\\počasí", "c:\\orv\\pocasi", ""}}));
  QCOMPARE(heldBy(*form, imports, 1), QStringList({"c:\\import\\počasí", "c:\\orv\\pocasi", ""}));

  auto* mftp = listOf(*form, "MFTPItemsView");
  QCOMPARE(headerTitles(mftp), QStringList({"Název", "Stránka", "Interval"}));
  QCOMPARE(allRows(mftp), QList<QStringList>({{"Titulky", "888", "60"}, {"#2", "100", "16"}}));
  QCOMPARE(heldBy(*form, mftp, 0), QStringList({"888", "60"}));
}

void ListViewTest::columnsFittedAtStart() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  for (const char* name : {"TimerItemsView", "ImportItemsView", "MFTPItemsView", "PageView"}) {
    QTreeView* list = listOf(*form, name);
    // The column counts must agree, or the width lists below would compare columns that do not
    // match.
    QCOMPARE(list->header()->count(), list->model()->columnCount());
    QCOMPARE(columnWidths(list), fittedWidths(list));
  }
  // Short numbers measure under 50 pixels with "WW": the floor.
  QCOMPARE(listOf(*form, "MFTPItemsView")->columnWidth(2), 50);
}

void ListViewTest::emptyListsGetFloorWidths() {
  Workspace ws;
  auto form = startEditor(ws);
  QVERIFY(form);
  // With no file copied, every list is empty, each column measures 0, and so each column gets its
  // floor: 50 here, 70 for PagesList.
  QCOMPARE(columnWidths(listOf(*form, "ImportItemsView")), QList<int>({50, 50, 50, 50}));
  QCOMPARE(columnWidths(listOf(*form, "MFTPItemsView")), QList<int>({50, 50, 50}));
  QCOMPARE(columnWidths(listOf(*form, "TimerItemsView")), QList<int>(9, 50));
  QCOMPARE(columnWidths(listOf(*form, "PageView")), QList<int>({50, 50}));
  QCOMPARE(columnWidths(listOf(*form, "PagesList")), QList<int>({70, 70}));
}

void ListViewTest::pagesListFloor() {
  Workspace ws;
  // Under 50 pixels a column of this list gets 70; from 50 on it keeps its measured width. Which short mask
  // measures 50 to 69 pixels depends on the font, so the list's own font picks it.
  QFont listFont;
  {
    auto probe = makeForm(ws.executableDir());
    listFont = listOf(*probe, "PagesList")->font();
  }
  const QFontMetrics metrics(listFont);
  QString between;  // a mask that measures 50 to 69 pixels with "WW", if the font has one
  // Candidates are tried in order and the first in range wins. If none fits, between stays empty
  // and only folder A is written.
  for (const char* candidate : {"a", "ab", "abc", "a.pg", "ab.pg", "abc.pg", "abcd.pg", "x?.pg", "*.pg"}) {
    const int w = metrics.horizontalAdvance(QString::fromLatin1(candidate) + QStringLiteral("WW"));
    if (w >= 50 && w < 70) {
      between = QString::fromLatin1(candidate);
      break;
    }
  }
  std::string file = cp(crlf({"[SYNC_START]", "[FOLDER]    @A", "WORKING DIR=c:\\a", "PAGES=100 MASK=a", "[END]"}));
  // A second folder whose single entry has the mask that measures 50 to 69 pixels.
  if (!between.isEmpty())
    file += cp(crlf({"[FOLDER]    @B", "WORKING DIR=c:\\b", "PAGES=100 MASK=" + between.toStdString(), "[END]"}));
  file += cp(crlf({"[SYNC_END]"}));
  ws.write("orv.cfg", file);

  auto form = startEditor(ws);
  QVERIFY(form);
  auto* folders = listOf(*form, "PageView");
  auto* entries = listOf(*form, "PagesList");
  clickRow(folders, 0);
  QTRY_COMPARE(entries->model()->rowCount(), 1);
  QCOMPARE(entries->columnWidth(1), 70);  // "a" with "WW" is narrower than 50
  QCOMPARE(entries->columnWidth(0), fittedWidth(entries, 0, 70));
  if (between.isEmpty()) QSKIP("no candidate mask measures 50 to 69 pixels in this font");
  clickRow(folders, 1);
  QTRY_COMPARE(rowTexts(entries, 0)[1], between);
  const int measured = metrics.horizontalAdvance(between + QStringLiteral("WW"));
  // A width between 50 and 69 is kept as measured, not raised to 70. This shows that the threshold
  // is 50 while the floor of this list is 70.
  QCOMPARE(entries->columnWidth(1), measured);
}

void ListViewTest::scheduleTextNeverWidens() {
  Workspace ws;
  const std::string list = "1,2,3,4,5,6,7,8,9,10,11,12";
  // Five copies of a 26-character list joined by blanks: 134 characters in all.
  const std::string schedule = list + " " + list + " " + list + " " + list + " " + list;
  ws.write("orv.cfg", cp(crlf({"[TIMER_START]", "[TIMER]", schedule + " D c:\\x     @t", "[END]", "[TIMER_END]"})));
  auto form = startEditor(ws);
  QVERIFY(form);
  auto* timer = listOf(*form, "TimerItemsView");
  QCOMPARE(heldBy(*form, timer, 0).last(), QString::fromStdString(schedule));
  QCOMPARE(timer->header()->count(), 9);
  QCOMPARE(columnWidths(timer), fittedWidths(timer));
  // The empty target column stays at the floor although the row carries the long schedule text after it.
  QCOMPARE(timer->columnWidth(8), 50);
  // The full schedule is wider than column 1, so the fitting measured only the texts the columns
  // show.
  QVERIFY(QFontMetrics(timer->font()).horizontalAdvance(QString::fromStdString(schedule)) > timer->columnWidth(1));
}

void ListViewTest::buttonsFollowSelection() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  for (const ListNames& names : {TimerNames, ImportNames, MftpNames, FolderNames}) {
    // Nothing is selected at start, so Modify, Del and Copy are off while Add is on.
    QVERIFY2(!buttonsEnabled(*form, names), names.List);
    QVERIFY2(child<QPushButton>(*form, names.Add)->isEnabled(), names.Add);
  }
  for (const ListNames& names : {TimerNames, ImportNames, MftpNames, FolderNames}) {
    QTreeView* list = listOf(*form, names.List);
    showPageOf(*form, list);
    clickRow(list, 1, 1);
    QTRY_VERIFY2(buttonsEnabled(*form, names), names.List);
    QCOMPARE(selectedRow(list), 1);
    QVERIFY(child<QPushButton>(*form, names.Add)->isEnabled());
  }
}

void ListViewTest::timerButtonsFollowClicksOnly() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  // The import list follows every change of its selection; the timer list only clicks.
  for (const ListNames& names : {ImportNames, TimerNames}) {
    QTreeView* list = listOf(*form, names.List);
    showPageOf(*form, list);
    list->setFocus(Qt::TabFocusReason);
    // Two Down keys select a row through the keyboard alone. The short wait lets any queued
    // reaction run before the buttons are checked.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY2(selectedRow(list) >= 0, names.List);
    QTest::qWait(20);
    QCOMPARE(buttonsEnabled(*form, names), names.List == ImportNames.List);
  }
  QTreeView* timer = listOf(*form, "TimerItemsView");
  clickRow(timer, 0);
  // A click on a row then enables the timer buttons.
  QVERIFY(buttonsEnabled(*form, TimerNames));
}

void ListViewTest::removeAsksFirst_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("namesAfter");

  const QList<std::pair<QString, QStringList>> lists{{"TimerItemsView", {"Archiv", "Úklid", "#3"}},
                                                     {"ImportItemsView", {"Sport", "#2"}},
                                                     {"MFTPItemsView", {"Titulky", "#2"}},
                                                     {"PageView", {"Zprávy", "#2", "Počasí a doprava"}}};
  for (const auto& [list, names] : lists) {
    for (const auto& [label, answer] : RemovalAnswers) {
      QStringList after = names;
      if (answer == QMessageBox::Yes) after.removeAt(1);  // the second row is the one removed
      // One row for each list and each answer; only Yes takes out row 1.
      QTest::addRow("%s %s", qPrintable(list), label) << list << static_cast<int>(answer) << after;
    }
  }
}

void ListViewTest::removeAsksFirst() {
  QFETCH(QString, list);
  QFETCH(int, answer);
  QFETCH(QStringList, namesAfter);
  const ListNames names = namesOf(list);
  const bool removes = answer == QMessageBox::Yes;

  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  QTreeView* view = listOf(*form, names.List);
  // Checks the model's signals and structure throughout the removal, and reports any breach as a
  // QtTest failure.
  QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  auto* entries = listOf(*form, "PagesList");
  showPageOf(*form, view);

  // Without a selected row nothing is asked.
  BoxAnswerer boxes(static_cast<QMessageBox::StandardButton>(answer));
  QTest::mouseClick(child<QPushButton>(*form, names.Del), Qt::LeftButton);
  QCOMPARE(boxes.count(), 0);

  clickRow(view, 1);
  QTRY_VERIFY(buttonsEnabled(*form, names));
  // Folder 1 has one entry, so the entries show once the click has reached the folder.
  if (list == QLatin1String("PageView")) QTRY_COMPARE(entries->model()->rowCount(), 1);
  QTest::mouseClick(child<QPushButton>(*form, names.Del), Qt::LeftButton);
  QVERIFY(boxes.waitForCount(1));

  const SeenBox box = boxes.seen().first();
  QCOMPARE(box.Text, RemoveQuestion);
  QCOMPARE(box.Title, CaptionWarning);
  QCOMPARE(box.Icon, QMessageBox::Question);
  QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(box.DefaultButton, QMessageBox::No);

  QStringList shownNames;
  for (int r = 0; r < view->model()->rowCount(); ++r) shownNames << rowTexts(view, r).first();
  QCOMPARE(shownNames, namesAfter);
  // After a removal nothing is selected; otherwise row 1 stays selected.
  QCOMPARE(selectedRow(view), removes ? -1 : 1);
  QCOMPARE(buttonsEnabled(*form, names), !removes);
  QVERIFY(child<QPushButton>(*form, names.Add)->isEnabled());
  // Removing the folder empties the entries; keeping it leaves its single entry shown.
  if (list == QLatin1String("PageView")) QCOMPARE(entries->model()->rowCount(), removes ? 0 : 1);
}

void ListViewTest::removeOnlyRow() {
  Workspace ws;
  ws.write("orv.cfg",
           cp(crlf({"[MFTP_START]", "[PAGE]    @Jediná", "PAGE=100", "INTERVAL=5", "[END]", "[MFTP_END]",
                    "[SYNC_START]", "[FOLDER]    @Jediný", "WORKING DIR=c:\\a", "PAGES=100", "[END]", "[SYNC_END]"})));
  auto form = startEditor(ws);
  QVERIFY(form);
  // One answerer serves both removals, so it counts two boxes.
  BoxAnswerer boxes(QMessageBox::Yes);
  for (const ListNames& names : {MftpNames, FolderNames}) {
    QTreeView* view = listOf(*form, names.List);
    showPageOf(*form, view);
    clickRow(view, 0);
    QTRY_VERIFY2(buttonsEnabled(*form, names), names.List);
    QTest::mouseClick(child<QPushButton>(*form, names.Del), Qt::LeftButton);
    QCOMPARE(view->model()->rowCount(), 0);
    QVERIFY2(!buttonsEnabled(*form, names), names.List);
    QVERIFY(child<QPushButton>(*form, names.Add)->isEnabled());
  }
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(listOf(*form, "PagesList")->model()->rowCount(), 0);
  // The removals reach the model, not only the views.
  QVERIFY(form->model().MftpJobs.empty());
  QVERIFY(form->model().Folders.empty());
}

// No folder row: FolderNames has no copy button.
void ListViewTest::copyAppendsSelectedCopy_data() {
  QTest::addColumn<QString>("list");
  QTest::newRow("timer") << "TimerItemsView";
  QTest::newRow("import") << "ImportItemsView";
  QTest::newRow("MFTP") << "MFTPItemsView";
}

void ListViewTest::copyAppendsSelectedCopy() {
  QFETCH(QString, list);
  const ListNames names = namesOf(list);

  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  QTreeView* view = listOf(*form, names.List);
  QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  showPageOf(*form, view);
  auto* copy = child<QPushButton>(*form, names.Copy);
  const int rows = view->model()->rowCount();
  // Row 0's texts and held values are taken before the copy, so that the copy can be compared with
  // them.
  const QStringList original = rowTexts(view, 0);
  const QStringList originalSub = heldBy(*form, view, 0);
  const QString name = original.first();

  clickRow(view, 0);
  QTRY_VERIFY(copy->isEnabled());
  QTest::mouseClick(copy, Qt::LeftButton);
  QCOMPARE(view->model()->rowCount(), rows + 1);
  QStringList expected = original;
  // The copy shows the name with "Kopie - " in front and every other column unchanged.
  expected[0] = QStringLiteral("Kopie - ") + name;
  QCOMPARE(rowTexts(view, rows), expected);
  QCOMPARE(heldBy(*form, view, rows), originalSub);  // for a timer job the schedule text too
  QCOMPARE(selectedRow(view), rows);
  QVERIFY(buttonsEnabled(*form, names));
  QCOMPARE(rowTexts(view, 0), original);
  // The copy is fitted: its longer name widens the name column.
  QCOMPARE(view->columnWidth(0), fittedWidth(view, 0));

  // The same job once more, then the copy of a copy.
  clickRow(view, 0);
  QTest::mouseClick(copy, Qt::LeftButton);
  QCOMPARE(rowTexts(view, rows + 1).first(), QStringLiteral("Kopie - ") + name);
  QCOMPARE(selectedRow(view), rows + 1);
  // No click comes in between: the selected row is now the copy just made at rows + 1, so its name
  // gets the prefix twice. With three timer rows, the copies land at rows 3, 4 and 5.
  QTest::mouseClick(copy, Qt::LeftButton);
  QCOMPARE(rowTexts(view, rows + 2).first(), QStringLiteral("Kopie - Kopie - ") + name);
  QCOMPARE(selectedRow(view), rows + 2);
  QCOMPARE(columnWidths(view), fittedWidths(view));

  if (list == QLatin1String("TimerItemsView")) {
    const auto& jobs = form->model().TimerJobs;
    QCOMPARE(jobs.size(), std::size_t(rows + 3));
    QCOMPARE(jobs.back().Schedule, jobs.front().Schedule);
    // The model holds names in the file's code page, so the expected prefix is converted with cp.
    QCOMPARE(jobs.back().Name, cp("Kopie - Kopie - ") + jobs.front().Name);
  }
}

void ListViewTest::renameWithSlowClick_data() {
  QTest::addColumn<QString>("list");
  QTest::newRow("timer") << "TimerItemsView";
  QTest::newRow("import") << "ImportItemsView";
  QTest::newRow("MFTP") << "MFTPItemsView";
  QTest::newRow("folders") << "PageView";
}

void ListViewTest::renameWithSlowClick() {
  QFETCH(QString, list);
  ListOnItsPage page(list);
  QVERIFY(page.ready());
  QTreeView* view = page.view;
  const QStringList before = rowTexts(view, 1);
  // Widths taken before the rename, to show that it does not refit them.
  const QList<int> widths = columnWidths(view);

  QVERIFY(startRenameWithSlowClick(view, 1));
  QLineEdit* editor = nameEditor(view, 1);
  QCOMPARE(editor->text(), before.first());
  // Selected first, so that the typed name replaces the old one.
  editor->selectAll();
  typeAtCursor(editor, QStringLiteral("Nový a mnohem delší název úlohy"));
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(!nameEditor(view, 1));

  QStringList expected = before;
  expected[0] = QStringLiteral("Nový a mnohem delší název úlohy");
  QCOMPARE(rowTexts(view, 1), expected);
  QCOMPARE(columnWidths(view), widths);  // renaming does not refit
  // Esc keeps the old name.
  view->edit(view->model()->index(1, 0));
  QTRY_VERIFY(nameEditor(view, 1));
  QTest::keyClicks(nameEditor(view, 1), QStringLiteral("zahozeno"));
  QTest::keyClick(nameEditor(view, 1), Qt::Key_Escape);
  QTRY_VERIFY(!nameEditor(view, 1));
  QCOMPARE(rowTexts(view, 1), expected);
}

void ListViewTest::renameByEditCall() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  auto* timer = listOf(*form, "TimerItemsView");
  showPageOf(*form, timer);
  const QStringList before = rowTexts(timer, 0);

  // Editing begins at the list's left edge, wherever it was scrolled to.
  timer->horizontalScrollBar()->setValue(timer->horizontalScrollBar()->maximum());
  timer->edit(timer->model()->index(0, 0));
  QTRY_VERIFY(nameEditor(timer, 0));
  QCOMPARE(timer->horizontalScrollBar()->value(), timer->horizontalScrollBar()->minimum());
  QLineEdit* editor = nameEditor(timer, 0);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  // The keypad Enter commits the edit, as Return does.
  QTest::keyClick(editor, Qt::Key_Enter);
  QTRY_VERIFY(!nameEditor(timer, 0));

  // The empty name is taken; the other columns and the schedule stay.
  QStringList expected = before;
  expected[0].clear();
  QCOMPARE(rowTexts(timer, 0), expected);
  // The empty name reaches the model, and the schedule stays as loaded.
  QCOMPARE(form->model().TimerJobs[0].Name, std::string());
  QCOMPARE(form->model().TimerJobs[0].Schedule, std::string("0 2 * * *"));

  // The entries beside the folders are not names: no editing there.
  auto* folders = listOf(*form, "PageView");
  auto* entries = listOf(*form, "PagesList");
  showPageOf(*form, folders);
  clickRow(folders, 0);
  QTRY_COMPARE(entries->model()->rowCount(), 3);
  // Two clicks on the same entry, then a wait past the double-click interval: on a name list this
  // would have opened its editor.
  clickRow(entries, 0);
  clickRow(entries, 0);
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QVERIFY(!nameEditor(entries, 0));
}

void ListViewTest::doubleClickNeverRenames_data() { renameWithSlowClick_data(); }

void ListViewTest::doubleClickNeverRenames() {
  QFETCH(QString, list);
  ListOnItsPage page(list);
  QVERIFY(page.ready());
  QTreeView* view = page.view;
  const QStringList before = rowTexts(view, 1);

  // The row is selected first; the double-click then lands on a selected name.
  clickRow(view, 1);
  QTRY_COMPARE(selectedRow(view), 1);
  // The wait keeps the selecting click from pairing with the first click of the double-click.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  bool editorBehindTheDialog = false;
  // The job lists open their dialog on a double-click; it stays up longer than a double-click interval.
  WhenShown<QDialog> dialog(EveryTime, [&](QDialog* d) {
    // The dialog stays up past the interval, so that a rename left pending would open behind it.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    editorBehindTheDialog = editorBehindTheDialog || nameEditor(view, 1);
    d->reject();
  });
  doubleClickRow(view, 1);
  // A double-click on the folder list opens no dialog, so there is nothing to wait for.
  if (list != QLatin1String("PageView")) QVERIFY(dialog.waitForCount(1));
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  QVERIFY(!editorBehindTheDialog);
  QVERIFY(!nameEditor(view, 1));
  // A key typed now goes nowhere near the name.
  QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : view, QStringLiteral("x"));
  QCOMPARE(rowTexts(view, 1), before);

  // A second, slow click still renames.
  QVERIFY(startRenameWithSlowClick(view, 1));
  QTest::keyClick(nameEditor(view, 1), Qt::Key_Escape);
  QTRY_VERIFY(!nameEditor(view, 1));
  QCOMPARE(rowTexts(view, 1), before);
}

void ListViewTest::renameRefusesWhatTheFileCannotCarry_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  for (const char* list : {"TimerItemsView", "ImportItemsView", "MFTPItemsView", "PageView"})
    QTest::newRow(list) << list << QStringLiteral("Job;one") << QStringLiteral("Název nesmí obsahovat středník.");
  QTest::newRow("a letter outside the code page")
      << "TimerItemsView" << QStringLiteral("Úloha ℵ") << QStringLiteral("Název nesmí obsahovat znak „ℵ“.");
}

void ListViewTest::renameRefusesWhatTheFileCannotCarry() {
  QFETCH(QString, list);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  ListOnItsPage page(list);
  QVERIFY(page.ready());
  QTreeView* view = page.view;
  const QStringList before = rowTexts(view, 1);

  // Answers the warning that the refused name brings up.
  BoxAnswerer boxes(QMessageBox::Ok);
  QVERIFY(startRenameWithSlowClick(view, 1));
  nameEditor(view, 1)->selectAll();
  typeAtCursor(nameEditor(view, 1), typed);
  QTest::keyClick(nameEditor(view, 1), Qt::Key_Return);
  QVERIFY(boxes.waitForCount(1));
  // After the refusal the editor closes without taking the name.
  QTRY_VERIFY(!nameEditor(view, 1));
  QCOMPARE(boxes.seen().size(), 1);
  QCOMPARE(boxes.seen()[0].Title, CaptionWarning);
  QCOMPARE(boxes.seen()[0].Icon, QMessageBox::Warning);
  QCOMPARE(boxes.seen()[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(boxes.seen()[0].Text, message);
  // The old name stays, in the list and in what is saved.
  QCOMPARE(rowTexts(view, 1), before);

  // A name the file carries is taken, a blank at its end included.
  view->edit(view->model()->index(1, 0));
  QTRY_VERIFY(nameEditor(view, 1));
  nameEditor(view, 1)->selectAll();
  typeAtCursor(nameEditor(view, 1), QStringLiteral("Job@one "));
  QTest::keyClick(nameEditor(view, 1), Qt::Key_Return);
  QTRY_VERIFY(!nameEditor(view, 1));
  // The name is kept as typed, with its "@" and its trailing blank.
  QCOMPARE(rowTexts(view, 1).first(), QStringLiteral("Job@one "));
  // No second warning is recorded.
  QTRY_COMPARE(boxes.seen().size(), 1);
}

void ListViewTest::loadedRowsOpenWithoutRefusal() {
  // What the reader took from a file, odd as it may be, is never refused for being loaded.
  Workspace ws;
  ws.copyData("gui_odd_values.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  int opened = 0;
  for (const ListNames& names : {TimerNames, ImportNames, MftpNames, FolderNames}) {
    QTreeView* view = listOf(*form, names.List);
    showPageOf(*form, view);
    QVERIFY(view->model()->rowCount() > 0);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      clickRow(view, row);
      // Preset to a marker, so that a dialog that never appears shows that fact in the failure
      // text.
      QString refusal = QStringLiteral("<not shown>");
      WhenShown<QDialog> dialog(Once, [&](QDialog* d) {
        refusal = shownRefusal(d);
        d->reject();
      });
      QTest::mouseClick(child<QPushButton>(*form, names.Modify), Qt::LeftButton);
      QVERIFY(dialog.waitForCount(1));
      // The main window is made active again, so that the next row's click reaches it.
      QVERIFY(activate(form.get()));
      QVERIFY2(refusal.isEmpty(), qPrintable(QStringLiteral("%1 row %2: %3").arg(names.List).arg(row).arg(refusal)));
      ++opened;
    }
  }
  // The count shows that every row of the four lists in the file was opened.
  QCOMPARE(opened, 5);
}

void ListViewTest::pageViewClickShowsEntries() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws);
  QVERIFY(form);
  auto* folders = listOf(*form, "PageView");
  auto* entries = listOf(*form, "PagesList");

  clickRow(folders, 0, 1);
  QTRY_COMPARE(entries->model()->rowCount(), 3);
  QCOMPARE(allRows(entries),
           QList<QStringList>({{"Rozsah : 100..199", "*.pg"}, {"Stránka: 300", ""}, {"Rozsah : 400", ""}}));
  // The second column holds the mask.
  QCOMPARE(rowTexts(entries, 0).mid(1), QStringList({"*.pg"}));
  // PagesList keeps its floor of 70 when it fits its columns.
  QCOMPARE(columnWidths(entries), fittedWidths(entries, 70));

  clickRow(folders, 2);
  QTRY_COMPARE(entries->model()->rowCount(), 1);
  QCOMPARE(allRows(entries), QList<QStringList>({{"Rozsah : 600..610", "c:\\orv\\počasí\\*.pg"}}));
  QCOMPARE(columnWidths(entries), fittedWidths(entries, 70));

  // The keyboard moves the selection without showing the entries.
  folders->setFocus();
  // Up moves the selection from folder 2 to folder 1, yet the entries of folder 2 remain shown.
  QTest::keyClick(folders, Qt::Key_Up);
  QCOMPARE(selectedRow(folders), 1);
  QTest::qWait(20);
  QCOMPARE(allRows(entries), QList<QStringList>({{"Rozsah : 600..610", "c:\\orv\\počasí\\*.pg"}}));

  // A click below the rows leaves no folder selected; the entries shown stay, the buttons follow.
  const QRect last = folders->visualRect(folders->model()->index(2, 0));
  // A point 20 pixels below the last row's bottom edge, where no row is.
  QTest::mouseClick(folders->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, last.bottom() + 20));
  QCOMPARE(selectedRow(folders), -1);
  QTRY_VERIFY(!buttonsEnabled(*form, FolderNames));
  QCOMPARE(allRows(entries), QList<QStringList>({{"Rozsah : 600..610", "c:\\orv\\počasí\\*.pg"}}));
}

QTEST_MAIN(ListViewTest)
#include "list_view_test.moc"
