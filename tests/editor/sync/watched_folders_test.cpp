// The watched folders on the "Synchronizer" page: "Přidat", "Upravit" and "Odebrat" with the
// watched-folder dialog, the entries of the clicked folder, and a folder added in the dialog saved with
// "Použít" into the file. Each test runs the real window on its own orv.cfg (the /c switch).

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "dialog_controls.h"
#include "gui_test_support.h"
#include "prompts/choosers.h"
#include "sync/watched_folder_dialog.h"
#include "test_support.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"
#include "widgets/spin_edit.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;

namespace {

// A folder of the workspace as the file names it on this platform (with backslashes on Windows).
std::string nativeFolder(const Workspace& ws, const char* name) {
  return fileSystemPath(QDir::toNativeSeparators(ws.path() + QLatin1Char('/') + QLatin1String(name)));
}

// Two watched folders; their paths are folders of the workspace, so that the dialog can accept them.
std::string twoFolders(const Workspace& ws, const std::string& sportPages = "PAGES=300 MASK=p300.pg") {
  const std::string news = nativeFolder(ws, "Zpravy");
  const std::string sport = nativeFolder(ws, "sport");
  return crlf({"[SYNC_START]",
               cp("[FOLDER]    @Zprávy"),
               "WORKING DIR=" + news,
               "PAGES=150",
               "PAGES=100..199 MASK=*.pg",
               cp("[END]       ;Zprávy"),
               "",
               "[FOLDER]    @Sport",
               "WORKING DIR=" + sport,
               sportPages,
               "[END]",
               "",
               "[MAIN]",
               "KAVREN NET=0000A1B2",
               "KAVREN CARD=00C0DF1A2B3C",
               "KAVREN SOCKET=8060",
               "TIMER=30000",
               "INIT TIME=01:30",
               "LANGUAGE=C",
               "LOOP DELAY=140",
               "ERROR LOG LIMIT=150",
               "[END]",
               "",
               "[SYNC_END]"});
}

// The window on the workspace's orv.cfg, with the choosers answered from queues.
struct Window {
  Workspace ws;
  QueuedPrompts* prompts = nullptr;
  std::unique_ptr<MainWindow> form;

  explicit Window(bool withFolders = true, const std::string& sportPages = "PAGES=300 MASK=p300.pg") {
    QDir(ws.path()).mkpath(QStringLiteral("Zpravy"));
    QDir(ws.path()).mkpath(QStringLiteral("sport"));
    QDir(ws.path()).mkpath(QStringLiteral("Nové/Stránky"));
    ws.write("Nové/Stránky/P100.PG", "x");
    ws.write("m.pg", "x");  // masks relative to the current directory
    ws.write("spaced mask.pg", "x");
    ws.write("orv.cfg", withFolders ? twoFolders(ws, sportPages) : crlf({"[SYNC_START]", "[SYNC_END]"}));
    auto queued = std::make_unique<QueuedPrompts>();
    prompts = queued.get();
    form = std::make_unique<MainWindow>(ws.executableDir(), std::vector<std::string>{"/c" + ws.file("orv.cfg")},
                                             std::move(queued));
  }
  [[nodiscard]] bool show() { return showAndActivate(*form); }

  // The watched folders' group, and a control of it by its name (the dialog has controls of the same names).
  QGroupBox* group() const { return child<QGroupBox>(*form, "GroupBox3"); }
  QPushButton* button(const char* name) const { return child<QPushButton>(*group(), name); }
  ReportListView* folders() const { return child<ReportListView>(*group(), "PageView"); }
  ReportListView* entries() const { return child<ReportListView>(*group(), "PagesList"); }
  const std::vector<TSyncCfgItem>& model() const { return form->model().Folders; }
  QString dir(const QString& relative) const {
    return QDir::toNativeSeparators(ws.path() + QLatin1Char('/') + relative);
  }
};

// A row of the entries list as the user reads it.
QStringList entryRow(const Window& w, int row) { return rowTexts(w.entries(), row); }

int entryCount(const Window& w) { return w.entries()->model()->rowCount(); }

// What a row holds of its folder: the folder path, then the pages text and the mask of each entry.
QStringList rowHolds(const TSyncCfgItem& folder) {
  QStringList held{fromCp(folder.WorkingDir)};
  for (const TSyncPages& entry : folder.PageEntries) held << fromCp(entry.Pages) << fromCp(entry.Mask);
  return held;
}

// The watched-folder dialog that a page button opened, with its controls.
struct FolderDialog : WatchedFolderControls {
  explicit FolderDialog(WatchedFolderDialog* d) : WatchedFolderControls(*d), dialog(d) {}
  QStringList entryLines() const { return listTexts(PagesList); }
  // "Zavřít" once the folder and the mask now in the fields have been checked.
  bool acceptEnabled() const { return fileChecksAnswered(dialog) && Button7->isEnabled(); }
  WatchedFolderDialog* dialog;
};

// Opens the dialog with a page button and runs `act` on it; `act` ends it.
[[nodiscard]] bool runDialog(QPushButton* button, const std::function<void(FolderDialog*)>& act) {
  WhenShown<WatchedFolderDialog> dialog(Once, ActivateFirst, [&act](WatchedFolderDialog* d) {
    FolderDialog controls(d);
    act(&controls);
  });
  click(button);
  return dialog.waitForCount(1) && !dialog.leftOpen();
}

}  // namespace

class WatchedFoldersTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void loadedRows();
  void addCancelledAddsNothing();
  void addStoresFolderAtEnd();
  void longPagesTextFromTheFileComesBackWhole();
  void modifyLoadsRowIntoDialog();
  void modifyCancelledChangesNothing();
  void removeAsksFirst_data();
  void removeAsksFirst();
  void removingLastFolder();
  void clickShowsEntries();
  void savedFolderAppearsInFileAndReadsBack();
};

void WatchedFoldersTest::initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

void WatchedFoldersTest::loadedRows() {
  Window w;
  QVERIFY(w.show());
  QCOMPARE(w.model().size(), std::size_t(2));
  QCOMPARE(rowHolds(w.model()[0]),
           QStringList({lowerAsciiPath(w.dir("Zpravy")), QStringLiteral("Stránka: 150"), QString(),
                        QStringLiteral("Rozsah : 100..199"), QStringLiteral("*.pg")}));
  QVERIFY(!w.button("ModifyPagesBtn")->isEnabled());
  QVERIFY(!w.button("DelPagesBtn")->isEnabled());
  QVERIFY(w.button("AddPagesBtn")->isEnabled());
  QCOMPARE(entryCount(w), 0);
}

void WatchedFoldersTest::addCancelledAddsNothing() {
  Window w;
  QVERIFY(w.show());
  clickRow(w.folders(), 1);
  const auto before = w.model();
  QVERIFY(runDialog(w.button("AddPagesBtn"), [&](FolderDialog* d) {
    QVERIFY(d->dialog->isModal());
    QCOMPARE(d->dialog->parentWidget(), w.form.get());
    QCOMPARE(d->dialog->windowTitle(), QStringLiteral("Položka konfigurace synchronizeru"));
    QCOMPARE(d->SettingName->text(), QString());
    QCOMPARE(d->FolderName->text(), QString());
    QVERIFY(d->entryLines().isEmpty());
    typeInto(d->SettingName, QStringLiteral("Nový"));
    typeInto(d->FolderName, w.dir("Zpravy"));
    addEntry(*d, 150, -1, QString());
    QVERIFY(d->acceptEnabled());
    click(d->Button6);
  }));
  QCOMPARE(w.model(), before);
  QCOMPARE(w.folders()->model()->rowCount(), 2);
  QCOMPARE(w.folders()->selectedRow(), 1);
  QCOMPARE(entryRow(w, 0), QStringList({QStringLiteral("Rozsah : 300"), QStringLiteral("p300.pg")}));
}

void WatchedFoldersTest::addStoresFolderAtEnd() {
  Window w;
  QVERIFY(w.show());
  w.prompts->folderAnswers << w.dir("Nové");
  w.prompts->fileAnswers << w.dir("Nové/Stránky/P100.PG");
  const QString folder = lowerAsciiPath(w.dir("Nové"));
  const QString mask = lowerAsciiPath(w.dir("Nové/Stránky/P100.PG"));
  QVERIFY(runDialog(w.button("AddPagesBtn"), [&](FolderDialog* d) {
    typeInto(d->SettingName, QStringLiteral("Nové stránky"));
    click(d->Button1);
    QCOMPARE(d->FolderName->text(), folder);
    addEntry(*d, 150, -1, QString());
    click(d->AddPagesBtn);
    click(d->RangePages);
    typeInto(d->FromPage, QStringLiteral("100"));
    typeInto(d->ToPage, QStringLiteral("199"));
    click(d->Button2);
    click(d->UpDateBtn);
    click(d->AddPagesBtn);  // a line left unfilled
    QCOMPARE(d->entryLines().size(), 3);
    QVERIFY(d->acceptEnabled());
    click(d->Button7);
  }));

  QCOMPARE(w.model().size(), std::size_t(3));
  const TSyncCfgItem& added = w.model().back();
  QCOMPARE(added.Name, cp("Nové stránky"));
  QCOMPARE(fromCp(added.WorkingDir), folder);
  // The placeholder line is not stored.
  const std::vector<TSyncPages> expected = {{cp("Stránka: 150"), ""}, {cp("Rozsah : 100..199"), toCp(mask)}};
  QCOMPARE(added.PageEntries, expected);
  QCOMPARE(w.folders()->selectedRow(), 2);
  QCOMPARE(rowHolds(w.model()[2]),
           QStringList({folder, QStringLiteral("Stránka: 150"), QString(), QStringLiteral("Rozsah : 100..199"), mask}));
  // The new folder's entries are shown, and the buttons follow the selection.
  QCOMPARE(entryCount(w), 2);
  QCOMPARE(entryRow(w, 0), QStringList({QStringLiteral("Stránka: 150"), QString()}));
  QCOMPARE(entryRow(w, 1), QStringList({QStringLiteral("Rozsah : 100..199"), mask}));
  QVERIFY(w.button("ModifyPagesBtn")->isEnabled());
  QVERIFY(w.button("DelPagesBtn")->isEnabled());
  // Both lists were fitted to their texts, the new ones included.
  const QFontMetrics folderMetrics(w.folders()->font());
  int widest = 0;
  for (const auto& f : w.model())
    widest = std::max(widest, folderMetrics.horizontalAdvance(fromCp(f.WorkingDir) + QStringLiteral("WW")));
  QCOMPARE(w.folders()->header()->sectionSize(1), widest);
  const QFontMetrics entryMetrics(w.entries()->font());
  QCOMPARE(w.entries()->header()->sectionSize(1), entryMetrics.horizontalAdvance(mask + QStringLiteral("WW")));
}

void WatchedFoldersTest::longPagesTextFromTheFileComesBackWhole() {
  // The file may hold a range whose labelled text fills the 20 characters of the dialog's pages column;
  // the dialog shows it running into the mask, and hands both back whole.
  Window w(true, "PAGES=100..1000000 MASK=m.pg");
  QVERIFY(w.show());
  const std::vector<TSyncPages> loaded = {{cp("Rozsah : 100..1000000"), "m.pg"}};
  QCOMPARE(w.model()[1].PageEntries, loaded);
  clickRow(w.folders(), 1);
  QVERIFY(runDialog(w.button("ModifyPagesBtn"), [&](FolderDialog* d) {
    QCOMPARE(d->entryLines(), QStringList({QStringLiteral("Rozsah : 100..1000000m.pg")}));
    QCOMPARE(shownRefusal(d->dialog), QString());  // loaded, so never refused
    clickRow(d->PagesList, 0);
    QCOMPARE(d->MaskName->text(), QStringLiteral("m.pg"));
    // A typed entry that long is refused; the spaced mask is trimmed as before.
    addEntry(*d, 100, 1000000, QStringLiteral("m.pg"));
    QCOMPARE(d->entryLines().last(), QStringLiteral("Nová položka"));
    addEntry(*d, 200, -1, QStringLiteral("  spaced mask.pg  "));
    QVERIFY(d->acceptEnabled());
    click(d->Button7);
  }));
  const std::vector<TSyncPages> expected = {loaded[0], {cp("Stránka: 200"), "spaced mask.pg"}};
  QCOMPARE(w.model()[1].PageEntries, expected);
}

void WatchedFoldersTest::modifyLoadsRowIntoDialog() {
  Window w;
  QVERIFY(w.show());
  clickRow(w.folders(), 0);
  const TSyncCfgItem sport = w.model()[1];
  QVERIFY(runDialog(w.button("ModifyPagesBtn"), [&](FolderDialog* d) {
    QCOMPARE(d->dialog->parentWidget(), w.form.get());
    QCOMPARE(d->SettingName->text(), QStringLiteral("Zprávy"));
    QCOMPARE(d->FolderName->text(), lowerAsciiPath(w.dir("Zpravy")));
    // Each entry: the labelled text padded to 20 characters, then the mask.
    QCOMPARE(d->entryLines(),
             QStringList({QStringLiteral("Stránka: 150        "), QStringLiteral("Rozsah : 100..199   *.pg")}));
    QVERIFY(d->acceptEnabled());
    QVERIFY(!d->Panel2->isVisible());

    typeInto(d->SettingName, QString());  // an empty name is kept
    clickRow(d->PagesList, 0);
    typeInto(d->OnePageValue, QStringLiteral("160"));
    click(d->UpDateBtn);
    clickRow(d->PagesList, 1);
    BoxAnswerer yes(QMessageBox::Yes);
    click(d->DelPagesBtn);  // returns once the box is answered
    QCOMPARE(yes.count(), 1);
    click(d->AddPagesBtn);
    QVERIFY(d->acceptEnabled());
    click(d->Button7);
  }));
  QCOMPARE(w.model().size(), std::size_t(2));
  QCOMPARE(w.model()[0].Name, std::string());
  QCOMPARE(w.model()[0].WorkingDir, toCp(lowerAsciiPath(w.dir("Zpravy"))));
  const std::vector<TSyncPages> expected = {{cp("Stránka: 160"), ""}};
  QCOMPARE(w.model()[0].PageEntries, expected);
  QCOMPARE(w.model()[1], sport);
  QCOMPARE(w.folders()->selectedRow(), 0);
  QCOMPARE(entryCount(w), 1);
  QCOMPARE(entryRow(w, 0), QStringList({QStringLiteral("Stránka: 160"), QString()}));
  QVERIFY(w.button("ModifyPagesBtn")->isEnabled());
}

void WatchedFoldersTest::modifyCancelledChangesNothing() {
  Window w;
  QVERIFY(w.show());
  clickRow(w.folders(), 0);
  const auto before = w.model();
  const QStringList shownBefore = entryRow(w, 1);
  QVERIFY(runDialog(w.button("ModifyPagesBtn"), [&](FolderDialog* d) {
    typeInto(d->SettingName, QStringLiteral("Jiné"));
    typeInto(d->FolderName, w.dir("sport"));
    clickRow(d->PagesList, 1);
    typeInto(d->MaskName, QString());
    click(d->UpDateBtn);
    addEntry(*d, 222, -1, QString());
    QTest::keyClick(d->SettingName, Qt::Key_Escape);
  }));
  QCOMPARE(w.model(), before);
  QCOMPARE(entryRow(w, 1), shownBefore);
  QCOMPARE(w.folders()->selectedRow(), 0);
}

void WatchedFoldersTest::removeAsksFirst_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("removed");
  for (const auto& [name, button] : RemovalAnswers) QTest::newRow(name) << int(button) << (button == QMessageBox::Yes);
}

void WatchedFoldersTest::removeAsksFirst() {
  QFETCH(int, answer);
  QFETCH(bool, removed);
  Window w;
  QVERIFY(w.show());
  clickRow(w.folders(), 0);
  const auto before = w.model();
  BoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
  click(w.button("DelPagesBtn"));
  QVERIFY(answerer.waitForCount(1));
  const SeenBox& box = answerer.seen().first();
  QCOMPARE(box.Text, RemoveQuestion);
  QCOMPARE(box.Title, QStringLiteral("Pozor"));
  QCOMPARE(box.Icon, QMessageBox::Question);
  QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(box.DefaultButton, QMessageBox::No);
  if (removed) {
    QCOMPARE(w.model().size(), std::size_t(1));
    QCOMPARE(w.model()[0], before[1]);
    QCOMPARE(w.folders()->selectedRow(), -1);
    QCOMPARE(entryCount(w), 0);
    QVERIFY(!w.button("ModifyPagesBtn")->isEnabled());
    QVERIFY(!w.button("DelPagesBtn")->isEnabled());
  } else {
    QCOMPARE(w.model(), before);
    QCOMPARE(w.folders()->selectedRow(), 0);
    QCOMPARE(entryCount(w), 2);
    QVERIFY(w.button("ModifyPagesBtn")->isEnabled());
  }
}

void WatchedFoldersTest::removingLastFolder() {
  Window w;
  QVERIFY(w.show());
  BoxAnswerer yes(QMessageBox::Yes);
  for (int left = 2; left > 0; --left) {
    clickRow(w.folders(), 0);
    QVERIFY(w.button("DelPagesBtn")->isEnabled());
    click(w.button("DelPagesBtn"));
    QVERIFY(yes.waitForCount(3 - left));
  }
  QVERIFY(w.model().empty());
  QCOMPARE(entryCount(w), 0);
  QVERIFY(!w.button("ModifyPagesBtn")->isEnabled());
  QVERIFY(!w.button("DelPagesBtn")->isEnabled());
  QVERIFY(w.button("AddPagesBtn")->isEnabled());
}

void WatchedFoldersTest::clickShowsEntries() {
  Window w;
  QVERIFY(w.show());
  clickRow(w.folders(), 1);
  QCOMPARE(entryCount(w), 1);
  QCOMPARE(entryRow(w, 0), QStringList({QStringLiteral("Rozsah : 300"), QStringLiteral("p300.pg")}));
  QVERIFY(w.button("ModifyPagesBtn")->isEnabled());
  // Fitted on the click: the widest text with "WW", and 70 pixels for a width under 50.
  const QFontMetrics metrics(w.entries()->font());
  for (int c = 0; c < 2; ++c) {
    const int measured = metrics.horizontalAdvance(entryRow(w, 0)[c] + QStringLiteral("WW"));
    QCOMPARE(w.entries()->header()->sectionSize(c), measured < 50 ? 70 : measured);
  }

  // The keyboard moves the selection, but the entries stay those of the clicked folder.
  w.folders()->setFocus();
  QTest::keyClick(w.folders(), Qt::Key_Up);
  QCOMPARE(w.folders()->selectedRow(), 0);
  QCOMPARE(entryCount(w), 1);
  QCOMPARE(entryRow(w, 0)[0], QStringLiteral("Rozsah : 300"));

  clickRow(w.folders(), 0);
  QCOMPARE(entryCount(w), 2);
  QCOMPARE(entryRow(w, 0), QStringList({QStringLiteral("Stránka: 150"), QString()}));
  QCOMPARE(entryRow(w, 1), QStringList({QStringLiteral("Rozsah : 100..199"), QStringLiteral("*.pg")}));

  // A click beside the rows selects nothing: the entries stay, the buttons that need a folder go off.
  QTest::mouseClick(w.folders()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(5, w.folders()->viewport()->height() - 3));
  QCOMPARE(w.folders()->selectedRow(), -1);
  QCOMPARE(entryCount(w), 2);
  QVERIFY(!w.button("ModifyPagesBtn")->isEnabled());
  QVERIFY(!w.button("DelPagesBtn")->isEnabled());
  // Nor does a selection made with the keyboard turn them on.
  w.folders()->setFocus();
  QTest::keyClick(w.folders(), Qt::Key_Down);
  QVERIFY(w.folders()->selectedRow() >= 0);
  QVERIFY(!w.button("ModifyPagesBtn")->isEnabled());
  QCOMPARE(entryCount(w), 2);
}

void WatchedFoldersTest::savedFolderAppearsInFileAndReadsBack() {
  Window w;
  const std::string original = w.ws.read("orv.cfg");
  QVERIFY(w.show());
  w.prompts->folderAnswers << w.dir("Nové");
  w.prompts->fileAnswers << w.dir("Nové/Stránky/P100.PG");
  const QString folder = lowerAsciiPath(w.dir("Nové"));
  const QString mask = lowerAsciiPath(w.dir("Nové/Stránky/P100.PG"));
  QVERIFY(runDialog(w.button("AddPagesBtn"), [&](FolderDialog* d) {
    typeInto(d->SettingName, QStringLiteral("Nové stránky"));
    click(d->Button1);
    addEntry(*d, 150, -1, QString());
    click(d->AddPagesBtn);
    click(d->RangePages);
    typeInto(d->FromPage, QStringLiteral("100"));
    typeInto(d->ToPage, QStringLiteral("199"));
    click(d->Button2);
    click(d->UpDateBtn);
    click(d->AddPagesBtn);
    QVERIFY(d->acceptEnabled());
    click(d->Button7);
  }));
  click(child<QPushButton>(*w.form, "Button2"));  // "Použít"
  QTRY_VERIFY(!w.form->isVisible());

  // The file as the writer lays it out: the loaded configuration with the new folder at the end.
  TCfgModel expected;
  w.ws.write("expected-source.cfg", original);
  LoadConfig(w.ws.file("expected-source.cfg"), expected);
  TSyncCfgItem added{
      cp("Nové stránky"), toCp(folder), {{cp("Stránka: 150"), ""}, {cp("Rozsah : 100..199"), toCp(mask)}}};
  expected.Folders.push_back(added);
  TSyncFields fields = LoadSyncControls(expected.Main);
  QVERIFY(!ValidateSyncFields(fields));
  const std::string saved = w.ws.read("orv.cfg");
  QCOMPARE(withoutTime(saved), withoutTime(formatConfig(expected, fields, std::tm{})));
  const std::string block =
      crlf({cp("[FOLDER]    @Nové stránky"), "WORKING DIR=" + toCp(folder),
            "PAGES=150 MASK=", "PAGES=100..199 MASK=" + toCp(mask), cp("[END]       ;Nové stránky")});
  QVERIFY(saved.find(block) != std::string::npos);

  // Read back: the same folder; the entries come back under the label of lines with a mask key.
  TCfgModel reread;
  QVERIFY(LoadConfig(w.ws.file("orv.cfg"), reread).editable());
  QCOMPARE(reread.Folders.size(), std::size_t(3));
  const TSyncCfgItem& back = reread.Folders.back();
  QCOMPARE(back.Name, added.Name);
  QCOMPARE(back.WorkingDir, added.WorkingDir);
  QCOMPARE(back.PageEntries.size(), added.PageEntries.size());
  for (std::size_t i = 0; i < back.PageEntries.size(); ++i) {
    QCOMPARE(back.PageEntries[i].pageText(), added.PageEntries[i].pageText());
    QCOMPARE(back.PageEntries[i].Mask, added.PageEntries[i].Mask);
  }
  QCOMPARE(back.PageEntries[1], added.PageEntries[1]);  // a range keeps even its label
}

QTEST_MAIN(WatchedFoldersTest)
#include "watched_folders_test.moc"
