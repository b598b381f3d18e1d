// The "Import" and "MFTP" pages of the main window: adding, changing, copying and removing jobs through the
// real buttons, list and dialogs, the buttons that follow the selection, and a save with "Použít" of jobs
// added in the two dialogs. Most cases run on both pages, which differ only in their dialog.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include "app/main_window.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "gui_test_support.h"
#include "jobs/import_job_dialog.h"
#include "jobs/job_list_page.h"
#include "jobs/mftp_job_dialog.h"
#include "test_support.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"
#include "widgets/spin_edit.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;

namespace {

// gui_lists.cfg holds two jobs on each page:
//   Import: "Sport" c:\import\sport c:\orv\zpravy *.pg; "#2" c:\import\počasí c:\orv\pocasi (no mask)
//   MFTP:   "Titulky" 888 60; "#2" 100 16
struct PageNames {
  QString Tab;
  const char* List;
  const char* Copy;
  const char* Add;
  const char* Modify;
  const char* Del;
};

PageNames namesOf(const QString& page) {
  if (page == QLatin1String("Import"))
    return {QStringLiteral("Import"), "ImportItemsView", "CopyImportBtn", "Button4", "ModifyImportBtn", "DelImportBtn"};
  return {QStringLiteral("MFTP"), "MFTPItemsView", "MFTPCopyBtn", "MFTPAddBtn", "MFTPModifyBtn", "MFTPDelBtn"};
}

// One page of a running main window, as the user sees it.
struct Page {
  MainWindow& Form;
  PageNames Names;

  QTreeView* list() const { return child<QTreeView>(Form, Names.List); }
  QPushButton* button(const char* name) const { return child<QPushButton>(Form, name); }
  JobListPage* page() const {
    for (QWidget* w = list(); w; w = w->parentWidget())
      if (auto* jobs = qobject_cast<JobListPage*>(w)) return jobs;
    return nullptr;
  }
  int rows() const { return list()->model()->rowCount(); }
  int selectedRow() const {
    const auto rows = list()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  QList<QStringList> allRows() const {
    QList<QStringList> out;
    for (int r = 0; r < rows(); ++r) out << rowTexts(list(), r);
    return out;
  }
  void show() const { child<QTabWidget>(Form, "PageControl1")->setCurrentWidget(page()); }
  void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
  // "Upravit", "Odebrat" and "Kopie" enabled exactly with a selected row, "Přidat" always.
  bool buttonsFollowSelection() const {
    const bool selected = selectedRow() >= 0;
    return button(Names.Copy)->isEnabled() == selected && button(Names.Modify)->isEnabled() == selected &&
           button(Names.Del)->isEnabled() == selected && button(Names.Add)->isEnabled();
  }
  // Every column as wide as its widest text with "WW" in the list's font, and at least 50 pixels.
  bool columnsFitted(QString* problem) const {
    const QFontMetrics fm(list()->font());
    for (int c = 0; c < list()->model()->columnCount(); ++c) {
      int width = 0;
      for (int r = 0; r < rows(); ++r)
        width = std::max(width, fm.horizontalAdvance(rowTexts(list(), r)[c] + QStringLiteral("WW")));
      width = std::max(width, 50);
      if (list()->header()->sectionSize(c) != width) {
        *problem =
            QStringLiteral("column %1 is %2 wide, not %3").arg(c).arg(list()->header()->sectionSize(c)).arg(width);
        return false;
      }
    }
    return true;
  }
};

// A point of the list below its last row.
QPoint belowRows(QAbstractItemView* list) {
  const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
  return QPoint(last.center().x(), last.bottom() + 3 * last.height());
}

// What the user types into a job dialog for a new or changed job, and the row that comes of it.
struct Typed {
  QString Name;
  QString Source, Target, Mask;  // import
  QString PageNo, Delay;         // MFTP
};

QStringList rowOf(const QString& page, const Typed& t) {
  if (page == QLatin1String("Import")) return {t.Name, t.Source, t.Target, t.Mask};
  return {t.Name, QString::number(t.PageNo.toInt()), QString::number(t.Delay.toInt())};
}

// Fills whichever job dialog is up; the import folders must exist for "Zavřít" to be offered.
void fill(QDialog* dialog, const Typed& t) {
  typeInto(child<QLineEdit>(*dialog, "SettingName"), t.Name);
  if (qobject_cast<ImportJobDialog*>(dialog)) {
    typeInto(child<QLineEdit>(*dialog, "SourceName"), t.Source);
    typeInto(child<QLineEdit>(*dialog, "TargetName"), t.Target);
    typeInto(child<QLineEdit>(*dialog, "MaskName"), t.Mask);
    QVERIFY(fileChecksAnswered(dialog));
  } else {
    typeInto(child<SpinEdit>(*dialog, "PageNo"), t.PageNo);
    typeInto(child<SpinEdit>(*dialog, "Delay"), t.Delay);
  }
}

// The texts the dialog shows, in the order of the row's columns.
QStringList dialogTexts(QDialog* dialog) {
  QStringList texts{child<QLineEdit>(*dialog, "SettingName")->text()};
  if (qobject_cast<ImportJobDialog*>(dialog)) {
    for (const char* name : {"SourceName", "TargetName", "MaskName"}) texts << child<QLineEdit>(*dialog, name)->text();
  } else {
    texts << child<SpinEdit>(*dialog, "PageNo")->text() << child<SpinEdit>(*dialog, "Delay")->text();
  }
  return texts;
}

// A new job of each kind, typed with blanks and capitals that must reach the row unchanged. The import
// folders and the mask's file are made in the workspace, which is the current directory.
Typed newJob(const QString& page, const Workspace& ws) {
  if (page == QLatin1String("Import")) {
#ifdef _WIN32
    // Windows drops the blanks at the end of a name: no folder there is called "Out dir ".
    const QString target = QStringLiteral("Out dir");
#else
    const QString target = QStringLiteral("Out dir ");
#endif
    QDir(ws.path()).mkpath(QStringLiteral("In"));
    QDir(ws.path()).mkpath(target);
    ws.write("A.PG", "page\r\n");
    return {QStringLiteral("  Nový Import "), QStringLiteral("In"), target, QStringLiteral("*.PG"), {}, {}};
  }
  return {QStringLiteral("  Nové MFTP "), {}, {}, {}, QStringLiteral("0250"), QStringLiteral("30")};
}

// The cancelling ways of ending a dialog.
void cancelDialog(QDialog* dialog, const QString& how) {
  if (how == QLatin1String("Storno")) QTest::mouseClick(child<QPushButton>(*dialog, "Button6"), Qt::LeftButton);
  if (how == QLatin1String("Esc")) press(dialog, Qt::Key_Escape);
  if (how == QLatin1String("close box")) QVERIFY(closeAsWindowManager(dialog));
}

std::string manyJobsConfig(int count) {
  std::string text = "[IMPORT_START]\r\n";
  for (int i = 1; i <= count; ++i)
    text += "[FOLDER]    @Import " + std::to_string(i) + "\r\nSOURCE=c:\\s\r\nTARGET=c:\\t\r\nMASK=\r\n[END]\r\n";
  text += "[IMPORT_END]\r\n[MFTP_START]\r\n";
  for (int i = 1; i <= count; ++i)
    text +=
        "[PAGE]    @MFTP " + std::to_string(i) + "\r\nPAGE=" + std::to_string(100 + i) + "\r\nINTERVAL=5\r\n[END]\r\n";
  return text + "[MFTP_END]\r\n";
}

// The two pages, one row each.
void addPageRows() {
  QTest::addColumn<QString>("page");
  QTest::newRow("Import") << "Import";
  QTest::newRow("MFTP") << "MFTP";
}

// What a job dialog shows for a new job: the form's own values.
QStringList startTexts(const QString& page) {
  return page == QLatin1String("Import") ? QStringList({"", "", "", ""}) : QStringList({"", "100", "1"});
}

const QString Add = QStringLiteral("Přidat");
const QString Modify = QStringLiteral("Upravit");

// The main window on its own workspace's orv.cfg (a copy of gui_lists.cfg unless `config` is given), with
// the workspace as the current directory.
struct Window {
  Workspace ws;
  std::unique_ptr<MainWindow> form;

  explicit Window(const std::string& config = {}) {
    if (config.empty())
      ws.copyData("gui_lists.cfg");
    else
      ws.write("orv.cfg", config);
    form = makeForm(ws.executableDir());
  }
  [[nodiscard]] bool show() { return showAndActivate(*form); }
  // One of the two pages, brought to the front.
  Page page(const QString& name) const {
    Page p{*form, namesOf(name)};
    p.show();
    return p;
  }
};

}  // namespace

class ImportMftpPagesTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void buttonsFollowSelection_data();
  void buttonsFollowSelection();
  void cancelledDialogChangesNothing_data();
  void cancelledDialogChangesNothing();
  void acceptedDialogStoresJob_data();
  void acceptedDialogStoresJob();
  void addAndCopyDoNotScroll_data();
  void addAndCopyDoNotScroll();
  void modifyWithoutSelection_data();
  void modifyWithoutSelection();
  void importDialogShowsMissingFolders();
  void mftpRowOutOfRange();
  void removeAsksFirst_data();
  void removeAsksFirst();
  void removeOnlyRow_data();
  void removeOnlyRow();
  void copyNames_data();
  void copyNames();
  void applySavesAddedJobs();
};

void ImportMftpPagesTest::initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

void ImportMftpPagesTest::buttonsFollowSelection_data() { addPageRows(); }

void ImportMftpPagesTest::buttonsFollowSelection() {
  QFETCH(QString, page);
  Window w;
  QVERIFY(w.show());
  const Page p = w.page(page);
  QCOMPARE(p.rows(), 2);
  QCOMPARE(p.selectedRow(), -1);
  QVERIFY(!p.button(p.Names.Copy)->isEnabled());
  QVERIFY(p.buttonsFollowSelection());

  clickRow(p.list(), 1);
  QCOMPARE(p.selectedRow(), 1);
  QVERIFY(p.button(p.Names.Modify)->isEnabled());
  QVERIFY(p.buttonsFollowSelection());

  // A click below the rows deselects.
  QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, Qt::NoModifier, belowRows(p.list()));
  QCOMPARE(p.selectedRow(), -1);
  QVERIFY(p.buttonsFollowSelection());

  // Unlike the timer list, these lists refresh on every change of the selection, the keyboard's too.
  p.list()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(p.list(), Qt::Key_Home);
  QVERIFY(p.selectedRow() >= 0);
  QVERIFY(p.button(p.Names.Del)->isEnabled());
  QVERIFY(p.buttonsFollowSelection());
  QTest::keyClick(p.list(), Qt::Key_Space, Qt::ControlModifier);
  QCOMPARE(p.selectedRow(), -1);
  QVERIFY(p.buttonsFollowSelection());
}

void ImportMftpPagesTest::cancelledDialogChangesNothing_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("button");      // "Přidat", or "Upravit" on the selected first row
  QTest::addColumn<QString>("how");         // the way the user cancels
  QTest::addColumn<bool>("acceptOffered");  // "Zavřít" enabled as the dialog comes up
  for (const char* page : {"Import", "MFTP"}) {
    for (const QString& button : {Add, Modify}) {
      // A new job has no name yet; the first import job's folders exist nowhere here; the first MFTP job has
      // its name, which is all that dialog asks for.
      const bool offered = button == Modify && QLatin1String(page) == QLatin1String("MFTP");
      for (const char* how : {"Storno", "Esc", "close box"})
        QTest::addRow("%s, %s, %s", page, qUtf8Printable(button), how)
            << QString::fromLatin1(page) << button << QString::fromLatin1(how) << offered;
    }
  }
}

void ImportMftpPagesTest::cancelledDialogChangesNothing() {
  QFETCH(QString, page);
  QFETCH(QString, button);
  QFETCH(QString, how);
  QFETCH(bool, acceptOffered);
  Window w;
  QVERIFY(w.show());
  const Page p = w.page(page);
  clickRow(p.list(), 0);
  const auto before = p.allRows();
  const TCfgModel modelBefore = w.form->model();

  QStringList shown;
  QWidget* owner = nullptr;
  bool offered = !acceptOffered;
  WhenShown<QDialog> dialog(EveryTime, [&](QDialog* d) {
    shown = dialogTexts(d);
    owner = d->parentWidget();
    QVERIFY(fileChecksAnswered(d));
    offered = child<QPushButton>(*d, "Button7")->isEnabled();
    fill(d, newJob(page, w.ws));
    cancelDialog(d, how);
  });
  p.click(button == Add ? p.Names.Add : p.Names.Modify);
  QVERIFY(dialog.waitForCount(1));

  // The dialog starts from the form's own values for a new job and from the row for a change, with the main
  // window as its owner.
  QCOMPARE(shown, button == Add ? startTexts(page) : before[0]);
  QCOMPARE(offered, acceptOffered);
  QCOMPARE(owner, w.form.get());
  // Nothing added or changed, the selection kept, the dialog gone.
  QCOMPARE(p.allRows(), before);
  QVERIFY(w.form->model() == modelBefore);
  QCOMPARE(p.selectedRow(), 0);
  QVERIFY(p.buttonsFollowSelection());
  QVERIFY(w.form->findChildren<QDialog*>().isEmpty());
}

void ImportMftpPagesTest::acceptedDialogStoresJob_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("opening");     // "Přidat", "Upravit" on the second row, or a double-click on it
  QTest::addColumn<int>("selectedBefore");  // the row selected before "Přidat"; -1: none
  for (const char* page : {"Import", "MFTP"}) {
    const QString name = QString::fromLatin1(page);
    QTest::addRow("%s, Přidat, another row selected", page) << name << Add << 0;
    QTest::addRow("%s, Přidat, no row selected", page) << name << Add << -1;
    QTest::addRow("%s, Upravit", page) << name << Modify << -1;
    QTest::addRow("%s, double-click", page) << name << QStringLiteral("double-click") << -1;
  }
}

void ImportMftpPagesTest::acceptedDialogStoresJob() {
  QFETCH(QString, page);
  QFETCH(QString, opening);
  QFETCH(int, selectedBefore);
  const bool adding = opening == Add;
  Window w;
  QVERIFY(w.show());
  const Page p = w.page(page);
  if (selectedBefore >= 0) clickRow(p.list(), selectedBefore);
  const auto before = p.allRows();
  const Typed typed = newJob(page, w.ws);
  // A new job becomes the last row; a changed one keeps its place.
  const int row = adding ? static_cast<int>(before.size()) : 1;

  QStringList shown;
  QWidget* owner = nullptr;
  WhenShown<QDialog> dialog(EveryTime, [&](QDialog* d) {
    shown = dialogTexts(d);
    owner = d->parentWidget();
    fill(d, typed);
    QTest::mouseClick(child<QPushButton>(*d, "Button7"), Qt::LeftButton);
  });
  if (adding) {
    p.click(p.Names.Add);
  } else if (opening == Modify) {
    clickRow(p.list(), row);
    p.click(p.Names.Modify);
  } else {
    doubleClickRow(p.list(), row);
  }
  QVERIFY(dialog.waitForCount(1));

  // Loaded from the form's own values or from the row, with the main window as its owner.
  QCOMPARE(shown, adding ? startTexts(page) : before[row]);
  QCOMPARE(owner, w.form.get());
  // The other rows stay; the row takes the texts exactly as typed (blanks and capitals kept, numbers in plain
  // decimal) and is the selected one.
  QCOMPARE(p.rows(), before.size() + (adding ? 1 : 0));
  for (int r = 0; r < before.size(); ++r)
    if (r != row) QCOMPARE(rowTexts(p.list(), r), before[r]);
  QCOMPARE(rowTexts(p.list(), row), rowOf(page, typed));
  QCOMPARE(p.selectedRow(), row);
  QVERIFY(p.buttonsFollowSelection());
  QString problem;
  QVERIFY2(p.columnsFitted(&problem), qPrintable(problem));
  if (page == QLatin1String("Import")) {
    const TImpCfgItem expected{cp("  Nový Import "), "In", toCp(typed.Target), "*.PG"};
    QVERIFY(w.form->model().ImportJobs[row] == expected);
  } else {
    const TMftpCfgItem expected{cp("  Nové MFTP "), 250, 30};
    QVERIFY(w.form->model().MftpJobs[row] == expected);
  }
  QVERIFY(w.form->findChildren<QDialog*>().isEmpty());
  if (!adding) {
    // A double-click changes the job; it does not leave the name open for editing as well.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    for (const QLineEdit* editor : p.list()->findChildren<QLineEdit*>()) QVERIFY(!editor->isVisible());
  }
}

void ImportMftpPagesTest::addAndCopyDoNotScroll_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("action");
  for (const char* page : {"Import", "MFTP"})
    for (const char* action : {"add", "copy"})
      QTest::addRow("%s, %s", page, action) << QString::fromLatin1(page) << QString::fromLatin1(action);
}

void ImportMftpPagesTest::addAndCopyDoNotScroll() {
  QFETCH(QString, page);
  QFETCH(QString, action);
  Window w(manyJobsConfig(60));
  QVERIFY(w.show());
  const Page p = w.page(page);
  QCOMPARE(p.rows(), 60);
  QScrollBar* bar = p.list()->verticalScrollBar();
  QVERIFY2(bar->maximum() > 0, "the list must be longer than its view");
  clickRow(p.list(), 0);
  QCOMPARE(bar->value(), 0);

  if (action == QLatin1String("add")) {
    const Typed typed = newJob(page, w.ws);
    WhenShown<QDialog> dialog(EveryTime, [&](QDialog* d) {
      fill(d, typed);
      QTest::mouseClick(child<QPushButton>(*d, "Button7"), Qt::LeftButton);
    });
    p.click(p.Names.Add);
    QVERIFY(dialog.waitForCount(1));
  } else {
    p.click(p.Names.Copy);
  }
  QCOMPARE(p.rows(), 61);
  QCOMPARE(p.selectedRow(), 60);
  QTest::qWait(20);
  // The new last row is selected but not scrolled into view.
  QCOMPARE(bar->value(), 0);
}

void ImportMftpPagesTest::modifyWithoutSelection_data() { addPageRows(); }

void ImportMftpPagesTest::modifyWithoutSelection() {
  QFETCH(QString, page);
  Window w;
  QVERIFY(w.show());
  const Page p = w.page(page);
  WhenShown<QDialog> dialog(EveryTime, [](QDialog* d) { d->reject(); });
  QSignalSpy refreshed(p.page(), &JobListPage::refreshButtons);

  // A double-click on the list with no row selected opens nothing.
  const QPoint below = belowRows(p.list());
  QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
  QTest::mouseDClick(p.list()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
  QTest::mouseRelease(p.list()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
  QCOMPARE(p.selectedRow(), -1);
  // "Upravit" is disabled then; its handler, reached anyway (the button enabled for the test), goes straight
  // to refreshing the buttons.
  QVERIFY(!p.button(p.Names.Modify)->isEnabled());
  refreshed.clear();
  p.button(p.Names.Modify)->setEnabled(true);
  p.click(p.Names.Modify);
  QCOMPARE(refreshed.count(), 1);
  QTest::qWait(100);
  QCOMPARE(dialog.count(), 0);
  QCOMPARE(p.rows(), 2);
  QVERIFY(p.buttonsFollowSelection());
}

void ImportMftpPagesTest::importDialogShowsMissingFolders() {
  Window w;
  QVERIFY(w.show());
  const Page p = w.page(QStringLiteral("Import"));
  // The second job's folders exist nowhere here: the stored texts are shown, "Zavřít" is not offered,
  // and Enter does not accept; once the folders exist, the same job can be accepted.
  bool offered = true;
  bool stillOpen = false;
  WhenShown<ImportJobDialog> dialog(EveryTime, [&](ImportJobDialog* d) {
    QVERIFY(fileChecksAnswered(d));
    offered = child<QPushButton>(*d, "Button7")->isEnabled();
    press(d, Qt::Key_Return);
    stillOpen = d->isVisible();
    typeInto(child<QLineEdit>(*d, "SourceName"), w.ws.path());
    typeInto(child<QLineEdit>(*d, "TargetName"), w.ws.path());
    QVERIFY(fileChecksAnswered(d));
    press(d, Qt::Key_Return);
  });
  doubleClickRow(p.list(), 1);
  QVERIFY(dialog.waitForCount(1));
  QVERIFY(!offered);
  QVERIFY(stillOpen);
  QCOMPARE(rowTexts(p.list(), 1), QStringList({"#2", w.ws.path(), w.ws.path(), ""}));
}

void ImportMftpPagesTest::mftpRowOutOfRange() {
  // The file may hold any numbers; the dialog brings them into its ranges, the row keeps them until then.
  Window w(crlf({"[MFTP_START]", "[PAGE]    @Mimo", "PAGE=950", "INTERVAL=0", "[END]", "[PAGE]    @Pod", "PAGE=50",
                 "INTERVAL=9000", "[END]", "[MFTP_END]"}));
  QVERIFY(w.show());
  const Page p = w.page(QStringLiteral("MFTP"));
  QCOMPARE(p.allRows(), QList<QStringList>({{"Mimo", "950", "0"}, {"Pod", "50", "9000"}}));

  QList<QStringList> shown;
  bool accept = false;
  WhenShown<MftpJobDialog> dialog(EveryTime, [&](MftpJobDialog* d) {
    shown << dialogTexts(d);
    QTest::mouseClick(child<QPushButton>(*d, accept ? "Button7" : "Button6"), Qt::LeftButton);
  });
  doubleClickRow(p.list(), 0);
  QVERIFY(dialog.waitForCount(1));
  QCOMPARE(p.allRows(), QList<QStringList>({{"Mimo", "950", "0"}, {"Pod", "50", "9000"}}));
  accept = true;
  doubleClickRow(p.list(), 0);
  QVERIFY(dialog.waitForCount(2));
  clickRow(p.list(), 1);
  p.click(p.Names.Modify);
  QVERIFY(dialog.waitForCount(3));

  QCOMPARE(shown, QList<QStringList>({{"Mimo", "899", "1"}, {"Mimo", "899", "1"}, {"Pod", "100", "5000"}}));
  QCOMPARE(p.allRows(), QList<QStringList>({{"Mimo", "899", "1"}, {"Pod", "100", "5000"}}));
}

void ImportMftpPagesTest::removeAsksFirst_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<int>("answer");
  for (const char* page : {"Import", "MFTP"})
    for (const auto& [name, answer] : RemovalAnswers)
      QTest::addRow("%s, %s", page, name) << QString::fromLatin1(page) << int(answer);
}

void ImportMftpPagesTest::removeAsksFirst() {
  QFETCH(QString, page);
  QFETCH(int, answer);
  Window w;
  QVERIFY(w.show());
  const Page p = w.page(page);
  // A third row, so that removing the middle one shows which went.
  clickRow(p.list(), 0);
  p.click(p.Names.Copy);
  const auto before = p.allRows();
  clickRow(p.list(), 1);

  BoxAnswerer boxes(static_cast<QMessageBox::StandardButton>(answer));
  p.click(p.Names.Del);
  QVERIFY(boxes.waitForCount(1));
  const SeenBox box = boxes.seen().first();
  QCOMPARE(box.Text, RemoveQuestion);
  QCOMPARE(box.Title, CaptionWarning);
  QCOMPARE(box.Icon, QMessageBox::Question);
  QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(box.DefaultButton, QMessageBox::No);

  if (answer == QMessageBox::Yes) {
    QCOMPARE(p.allRows(), QList<QStringList>({before[0], before[2]}));
    QCOMPARE(p.selectedRow(), -1);
  } else {
    QCOMPARE(p.allRows(), before);
    QCOMPARE(p.selectedRow(), 1);
  }
  QVERIFY(p.buttonsFollowSelection());
}

void ImportMftpPagesTest::removeOnlyRow_data() { addPageRows(); }

void ImportMftpPagesTest::removeOnlyRow() {
  QFETCH(QString, page);
  Window w(manyJobsConfig(1));
  QVERIFY(w.show());
  const Page p = w.page(page);
  QCOMPARE(p.rows(), 1);
  clickRow(p.list(), 0);
  QVERIFY(p.button(p.Names.Del)->isEnabled());

  BoxAnswerer boxes(QMessageBox::Yes);
  p.click(p.Names.Del);
  QVERIFY(boxes.waitForCount(1));
  QCOMPARE(p.rows(), 0);
  for (const char* name : {p.Names.Copy, p.Names.Modify, p.Names.Del}) QVERIFY2(!p.button(name)->isEnabled(), name);
  QVERIFY(p.button(p.Names.Add)->isEnabled());
  // The other job list is untouched.
  Page other{*w.form, namesOf(page == QLatin1String("Import") ? QStringLiteral("MFTP") : QStringLiteral("Import"))};
  QCOMPARE(other.rows(), 1);
}

void ImportMftpPagesTest::copyNames_data() { addPageRows(); }

void ImportMftpPagesTest::copyNames() {
  QFETCH(QString, page);
  Window w;
  QVERIFY(w.show());
  const Page p = w.page(page);
  const QStringList original = rowTexts(p.list(), 0);
  const auto withName = [&](const QString& name) {
    QStringList row = original;
    row[0] = name;
    return row;
  };

  // The same job twice, then a copy of a copy.
  clickRow(p.list(), 0);
  p.click(p.Names.Copy);
  QCOMPARE(p.rows(), 3);
  QCOMPARE(p.selectedRow(), 2);
  QVERIFY(p.buttonsFollowSelection());
  clickRow(p.list(), 0);
  p.click(p.Names.Copy);
  QCOMPARE(p.selectedRow(), 3);
  p.click(p.Names.Copy);
  QCOMPARE(p.selectedRow(), 4);
  QVERIFY(p.buttonsFollowSelection());

  const QString name = original[0];
  QCOMPARE(rowTexts(p.list(), 0), original);
  QCOMPARE(rowTexts(p.list(), 2), withName(QStringLiteral("Kopie - ") + name));
  QCOMPARE(rowTexts(p.list(), 3), withName(QStringLiteral("Kopie - ") + name));
  QCOMPARE(rowTexts(p.list(), 4), withName(QStringLiteral("Kopie - Kopie - ") + name));
  QString problem;
  QVERIFY2(p.columnsFitted(&problem), qPrintable(problem));

  // Copies are whole jobs of their own: changing one leaves the others alone.
  const TCfgModel& model = w.form->model();
  if (page == QLatin1String("Import")) {
    QVERIFY(model.ImportJobs[4].Source == model.ImportJobs[0].Source);
    QVERIFY(model.ImportJobs[4].Mask == model.ImportJobs[0].Mask);
  } else {
    QCOMPARE(model.MftpJobs[4].Page, model.MftpJobs[0].Page);
    QCOMPARE(model.MftpJobs[4].Interval, model.MftpJobs[0].Interval);
  }
}

void ImportMftpPagesTest::applySavesAddedJobs() {
  Workspace ws;
  // The configuration is named by the command-line switch, not found beside the executable.
  ws.copyData("gui_lists.cfg", "jobs.cfg");
  QVERIFY(QDir(ws.path()).mkpath(QStringLiteral("in")));
  QVERIFY(QDir(ws.path()).mkpath(QStringLiteral("out")));
  ws.write("x.pg", "page\r\n");
  TCfgModel expected;
  LoadConfig(ws.file("jobs.cfg"), expected);
  QCOMPARE(expected.ImportJobs.size(), std::size_t(2));

  auto form = makeForm(ws.executableDir(), {"/c" + ws.file("jobs.cfg")});
  QVERIFY(showAndActivate(*form));

  Page imports{*form, namesOf(QStringLiteral("Import"))};
  imports.show();
  WhenShown<QDialog> driver(EveryTime, [&](QDialog* dialog) {
    if (qobject_cast<ImportJobDialog*>(dialog))
      fill(
          dialog,
          {QStringLiteral("Nový import"), QStringLiteral("in"), QStringLiteral("out"), QStringLiteral("*.pg"), {}, {}});
    else
      fill(dialog, {QStringLiteral("Zpravodajství"), {}, {}, {}, QStringLiteral("250"), QStringLiteral("30")});
    QTest::mouseClick(child<QPushButton>(*dialog, "Button7"), Qt::LeftButton);
  });
  imports.click(imports.Names.Add);
  QVERIFY(driver.waitForCount(1));
  Page mftp{*form, namesOf(QStringLiteral("MFTP"))};
  mftp.show();
  mftp.click(mftp.Names.Add);
  QVERIFY(driver.waitForCount(2));

  BoxAnswerer boxes;
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 0);
  QVERIFY(!ws.exists("orv.cfg"));

  const std::string saved = ws.read("jobs.cfg");
  const std::string importBlock =
      cp(crlf({"[FOLDER]    @Nový import", "SOURCE=in", "TARGET=out", "MASK=*.pg", "[END]       ;Nový import", ""})) +
      "[IMPORT_END]                  ;ORV Import Section\r\n";
  const std::string mftpBlock =
      cp(crlf({"[PAGE]    @Zpravodajství", "PAGE=250", "INTERVAL=30", "[END]       ;Zpravodajství", ""})) +
      "[MFTP_END]                  ;ORV MFTP Section\r\n";
  QVERIFY2(saved.find(importBlock) != std::string::npos, qPrintable(shown(saved)));
  QVERIFY2(saved.find(mftpBlock) != std::string::npos, qPrintable(shown(saved)));

  // The whole file as the writer lays out the configuration with the two jobs appended.
  expected.ImportJobs.push_back({cp("Nový import"), "in", "out", "*.pg"});
  expected.MftpJobs.push_back({cp("Zpravodajství"), 250, 30});
  TSyncFields fields = LoadSyncControls(expected.Main);
  QVERIFY(!ValidateSyncFields(fields));
  QCOMPARE(withoutTime(saved), withoutTime(formatConfig(expected, fields, std::tm{})));

  // And it reads back the same.
  TCfgModel reread;
  LoadConfig(ws.file("jobs.cfg"), reread);
  QVERIFY(reread.ImportJobs == expected.ImportJobs);
  QVERIFY(reread.MftpJobs == expected.MftpJobs);
  QVERIFY(reread.TimerJobs == expected.TimerJobs);
}

QTEST_MAIN(ImportMftpPagesTest)
#include "import_mftp_pages_test.moc"
