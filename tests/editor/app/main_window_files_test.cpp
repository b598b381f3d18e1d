// The main window and the file it edits, when the file is not an ordinary, quiet one: files it may only show
// (locked, unreadable, not a file, holding what the reader cannot see, another user's link), a file edited
// by hand that holds what a save would remove, a file that another program changed after it was loaded, and
// a save that fails. Every case uses a real file (or FIFO,
// folder, link) in a temporary folder, and every message box is answered as the user would.

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>

#include "app/main_window.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "gui_test_support.h"
#include "storage/safe_save.h"
#include "storage/save_backup.h"
#include "test_support.h"
#include "widgets/qt_text.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;
namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Set in the copy of this test that runFunctionAsOtherUser starts under another user id.
const char* const OtherUserVariable = "ORV_GUI_TEST_AS_OTHER_USER";
#endif

QString path(const Workspace& ws, std::string_view name) { return QString::fromStdString(ws.file(name)); }

// The backup that a save in place of another process left when it broke off (%2 in a notice).
const std::string UnfinishedSaveBackup = besideBackupName("orv.cfg");

// The C library's words for an error, as the editor shows them.
QString systemText(int error) { return orv::systemText(std::strerror(error)); }

QString saveFailed(const Workspace& ws, const QString& reason) {
  return QStringLiteral("Konfiguraci se nepodařilo uložit do souboru %1: %2.").arg(path(ws, "orv.cfg"), reason);
}

void pressApply(MainWindow& form) { QTest::mouseClick(child<QPushButton>(form, "Button2"), Qt::LeftButton); }

// Names in the workspace other than orv.cfg: what a save must not leave behind (temporary files, backups).
QStringList leftovers(const Workspace& ws) {
  QStringList names = QDir(ws.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  names.removeAll(QStringLiteral("orv.cfg"));
  return names;
}

#ifdef _WIN32
// What Windows keeps of a file's permissions: its read-only attribute.
unsigned modeOf(const std::string& file) { return test::modeOf(file); }
#else
// The whole mode of the path itself, a link's too.
unsigned modeOf(const std::string& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode) : 0u;
}
#endif

// Fails the one save step it names with the system error it names, as a full disk or a failing disk would.
struct InjectedFault {
  SaveStep Step = SaveStep::Write;
  int Error = 0;
};
bool injectFault(SaveStep step, void* context) {
  const auto* fault = static_cast<const InjectedFault*>(context);
  if (step != fault->Step) return false;
  errno = fault->Error;
  return true;
}
class FaultGuard {
public:
  explicit FaultGuard(InjectedFault* fault) { setSaveFaultInjector(fault ? injectFault : nullptr, fault); }
  ~FaultGuard() { setSaveFaultInjector(nullptr, nullptr); }
  FaultGuard(const FaultGuard&) = delete;
  FaultGuard& operator=(const FaultGuard&) = delete;
};

#ifndef _WIN32
// Runs one test function of this program again as another user (uid and gid 1234), where permissions bind
// as they do for an operator; its own checks decide. False, with `why`, when that cannot be done here.
bool runFunctionAsOtherUser(const char* function, QString* why, QString* output, int* code) {
  if (::geteuid() != 0) {
    *why = QStringLiteral("runs as this user");
    return false;
  }
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const test::ProgramRun run =
      test::runProgram({"setpriv", "--reuid=1234", "--regid=1234", "--clear-groups", self, function},
                       {std::string(OtherUserVariable) + "=1"}, std::chrono::seconds(60));
  if (run.Code == 127) {
    *why = QStringLiteral("setpriv or the test program cannot be run as another user here");
    return false;
  }
  *output = QString::fromStdString(run.Out + run.Err);
  *code = run.TimedOut ? -2 : run.Code;
  return true;
}
#endif

// Makes orv.cfg in the workspace; returns why it cannot be made here, or "".
using Setup = std::function<QString(const Workspace&)>;
// Changes orv.cfg as another editor or program would; false when that failed.
using Change = std::function<bool(const Workspace&)>;
// What makes a save fail, and how the user removes it.
struct SaveCause {
  std::function<void(const Workspace&)> Make;
  std::function<void(const Workspace&)> Remove;
  bool Inject = false;  // the cause is the fault below, struck into the save
  InjectedFault Fault;
};

}  // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(SaveCause)

class MainFormFilesTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void viewOnlyNotices_data();
  void viewOnlyNotices();
  void unreadDataAsksFirst_data();
  void unreadDataAsksFirst();
  void nothingLostAsksNothing_data();
  void nothingLostAsksNothing();
  void lostUpdate_data();
  void lostUpdate();
  void unchangedFileSavesWithoutQuestion();
  void failedSaveSaysWhyAndKeepsEdits_data();
  void failedSaveSaysWhyAndKeepsEdits();
#ifndef _WIN32
  // Windows has no permission bits that a save in a folder could be refused by here.
  void failedSaveInFolderNotWritable();
#endif
};

void MainFormFilesTest::initTestCase() {
  // Several windows close in one run; the test, not the last closed window, decides when to end.
  QApplication::setQuitOnLastWindowClosed(false);
}

// ---------------------------------------------------------------------------------------------------------
// Files the editor may only show

void MainFormFilesTest::viewOnlyNotices_data() {
  QTest::addColumn<Setup>("setup");
  QTest::addColumn<QString>("notice");  // %1: the path of orv.cfg

  const std::string sections =
      cp(crlf({"[SYNC_START]", "[MAIN]", "LOOP DELAY=480", "[END]", "[SYNC_END]", "[TIMER_START]", "[TIMER]",
               "0 2 * * * C c:\\in c:\\out    @Archiv", "[END]", "[TIMER_END]"}));
  QTest::newRow("locked") << Setup([=](const Workspace& ws) {
    ws.write("orv.cfg", sections);
    ws.setReadOnly("orv.cfg", true);
    return QString();
  }) << LockedNotice;
  // A file that also holds what the reader passes over: the view-only notice alone, no question about it.
  QTest::newRow("locked, edited by hand") << Setup([](const Workspace& ws) {
    ws.copyData("gui_hand_edited.cfg");
    ws.setReadOnly("orv.cfg", true);
    return QString();
  }) << LockedNotice;
  QTest::newRow("LF line ends, edited by hand")
      << Setup([](const Workspace& ws) {
           ws.write("orv.cfg", test::withLfLineEnds(test::readBytes(test::dataFile("gui_hand_edited.cfg"))));
           return QString();
         })
      << QStringLiteral(
             "Soubor obsahuje data, která editor nedokáže přečíst: řádky ukončené jen znakem LF místo CR "
             "LF (sekce [SYNC_START], [SYNC_END], [TIMER_START], [TIMER_END], [IMPORT_START], [IMPORT_END], "
             "[MFTP_START], [MFTP_END]). Konfiguraci lze jen prohlížet, uložení by tato data smazalo.");
#ifndef _WIN32
  QTest::newRow("FIFO")
      << Setup([](const Workspace& ws) {
           return ::mkfifo(ws.file("orv.cfg").c_str(), 0644) == 0 ? QString() : QStringLiteral("no FIFO here");
         })
      << QStringLiteral(
             "Konfiguraci nelze upravit: %1 není obyčejný soubor, ale pojmenovaná roura (FIFO). Editor ho "
             "nečetl ani nezměnil.");
#endif
  QTest::newRow("folder")
      << Setup([](const Workspace& ws) {
           fs::create_directory(ws.file("orv.cfg"));
           return QString();
         })
      << QStringLiteral(
             "Konfiguraci nelze upravit: %1 není obyčejný soubor, ale složka. Editor ho nečetl ani nezměnil.");
  QTest::newRow("LF line ends")
      << Setup([=](const Workspace& ws) {
           ws.write("orv.cfg", test::withLfLineEnds(sections));
           return QString();
         })
      << QStringLiteral(
             "Soubor obsahuje data, která editor nedokáže přečíst: řádky ukončené jen znakem LF místo CR "
             "LF (sekce [SYNC_START], [SYNC_END], [TIMER_START], [TIMER_END]). Konfiguraci lze jen "
             "prohlížet, uložení by tato data smazalo.");
  // The synchronizer section is read; the timer section after the 0x1A is not, and a save would drop it.
  QTest::newRow("text after 0x1A")
      << Setup([=](const Workspace& ws) {
           const std::size_t timer = sections.find("[TIMER_START]");
           ws.write("orv.cfg", sections.substr(0, timer) + "\x1A" + sections.substr(timer));
           return QString();
         })
      << QStringLiteral(
             "Soubor obsahuje data, která editor nedokáže přečíst: text za znakem konce souboru 0x1A "
             "(sekce [TIMER_START], [TIMER_END]). Konfiguraci lze jen prohlížet, uložení by tato data "
             "smazalo.");
  QTest::newRow("LF in one section only")
      << Setup([=](const Workspace& ws) {
           const std::size_t timer = sections.find("[TIMER_START]");
           ws.write("orv.cfg", sections.substr(0, timer) + test::withLfLineEnds(sections.substr(timer)));
           return QString();
         })
      << QStringLiteral(
             "Soubor obsahuje data, která editor nedokáže přečíst: řádky ukončené jen znakem LF místo CR "
             "LF (sekce [TIMER_START], [TIMER_END]). Konfiguraci lze jen prohlížet, uložení by tato data "
             "smazalo.");
  // What only POSIX has: links, permission bits, other users, and the save in place whose backup stays
  // when it breaks off (a Windows save replaces the file in one step).
#ifndef _WIN32
  // A read error: the system's cause is named (a loop of links is one that any user can make).
  QTest::newRow("loop of links") << Setup([](const Workspace& ws) {
    fs::create_symlink(ws.file("other.cfg"), ws.file("orv.cfg"));
    fs::create_symlink(ws.file("orv.cfg"), ws.file("other.cfg"));
    return QString();
  })
                                 << QStringLiteral("Soubor %1 se nepodařilo přečíst celý: ") + systemText(ELOOP) +
                                        QStringLiteral(". Konfiguraci lze jen prohlížet, uložit ji nelze.");
  QTest::newRow("unreadable file") << Setup([=](const Workspace& ws) {
    if (::geteuid() == 0) return QStringLiteral("as root every file is readable");
    ws.write("orv.cfg", sections);
    ::chmod(ws.file("orv.cfg").c_str(), 0200);
    return QString();
  })
                                   << QStringLiteral("Soubor %1 se nepodařilo přečíst celý: ") + systemText(EACCES) +
                                          QStringLiteral(". Konfiguraci lze jen prohlížet, uložit ji nelze.");
  // A save in place broke off before it wrote the timer section: its backup beside the file holds the whole
  // old content.
  QTest::newRow("unfinished save") << Setup([=](const Workspace& ws) {
    ws.write("orv.cfg", sections.substr(0, sections.find("[TIMER_START]")));
    ws.write(UnfinishedSaveBackup, backupRecord(FileStat{}, 0, sections.size(), contentHash(sections)) + sections);
    return QString();
  }) << QStringLiteral(
            "Ukládání do souboru %1 bylo přerušeno a soubor může být zapsaný jen zčásti; jeho předchozí obsah je "
            "celý v záložním souboru %2. Porovnejte oba soubory, správný obsah ponechte v souboru %1 a záložní "
            "soubor odstraňte. Do té doby lze konfiguraci jen prohlížet.");
  QTest::newRow("another user's link")
      << Setup([=](const Workspace& ws) {
           if (::geteuid() != 0) return QStringLiteral("needs root to give a link to another user");
           ws.write("target.cfg", sections);
           fs::create_symlink(ws.file("target.cfg"), ws.file("orv.cfg"));
           if (::lchown(ws.file("orv.cfg").c_str(), 1234, 1234) != 0) return QStringLiteral("lchown failed");
           return QString();
         })
      << QStringLiteral(
             "Konfiguraci nelze upravit: %1 je symbolický odkaz jiného uživatele (nepatří vám ani "
             "vlastníkovi jeho složky). Editor ho z bezpečnostních důvodů nenásleduje a nic nečetl.");
#endif
}

void MainFormFilesTest::viewOnlyNotices() {
  QFETCH(Setup, setup);
  QFETCH(QString, notice);
  Workspace ws;
  if (const QString why = setup(ws); !why.isEmpty()) QSKIP(qPrintable(why));
  const QString expected = notice.contains(QStringLiteral("%2"))
                               ? notice.arg(path(ws, "orv.cfg"), path(ws, UnfinishedSaveBackup))
                           : notice.contains(QStringLiteral("%1")) ? notice.arg(path(ws, "orv.cfg"))
                                                                   : notice;
  const unsigned modeBefore = modeOf(ws.file("orv.cfg"));
  std::error_code noFile;
  const std::string bytesBefore = fs::is_regular_file(ws.file("orv.cfg"), noFile) ? ws.read("orv.cfg") : std::string();
  test::ShortLockWait shortWait;  // a lock that stays is awaited a tenth of a second, not two

  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  boxes.setProbe([&] { return QStringLiteral("visible=%1").arg(form->isVisible()); });
  QVERIFY(!form->editable());
  QCOMPARE(boxes.count(), 0);  // nothing from the constructor
  QVERIFY(showAndActivate(*form));
  QVERIFY(boxes.waitForCount(1));
  const SeenBox seen = boxes.seen().first();
  QCOMPARE(seen.Text, expected);
  QCOMPARE(seen.Title, CaptionWarning);
  QCOMPARE(seen.Icon, QMessageBox::Warning);
  QCOMPARE(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(seen.Note, QStringLiteral("visible=1"));  // posted: the window was on the screen first

  // The timer job stands where the reader does not see it, or nothing was read: none is shown.
  QCOMPARE(child<QTreeView>(*form, "TimerItemsView")->model()->rowCount(), 0);
  auto* apply = child<QPushButton>(*form, "Button2");
  QVERIFY(!apply->isEnabled());
  for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox3"})
    QVERIFY2(!child<QGroupBox>(*form, group)->isEnabled(), group);
  QTest::mouseClick(apply, Qt::LeftButton);  // disabled: nothing happens
  QVERIFY(form->isVisible());
  QVERIFY(closeAsWindowManager(form.get()));  // the title bar's close button: nothing is saved
  form.reset();
  QCOMPARE(boxes.count(), 1);

  // Nothing about the file changed, its lock and permissions included.
  QCOMPARE(modeOf(ws.file("orv.cfg")), modeBefore);
  if (!bytesBefore.empty()) QCOMPARE(ws.read("orv.cfg"), bytesBefore);
}

// ---------------------------------------------------------------------------------------------------------
// A file edited by hand: what a save would remove

void MainFormFilesTest::unreadDataAsksFirst_data() {
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<bool>("otherReader");  // another editor reads the file (holds the lock) as this one ends
  QTest::newRow("No") << QMessageBox::No << false;
  QTest::newRow("Esc, another editor reading at the end") << QMessageBox::Escape << true;
  QTest::newRow("Yes") << QMessageBox::Yes << false;
}

// A colleague's hand edit left an import job without its target, a key the editor does not know, a typo in
// another key and a number that is none. The box names each with its line before anything can be saved.
// "Ne" (the default, also Esc) leaves the file as it is, to the byte and the permission bit, whatever
// happens until the editor ends; "Ano" lets "Použít" write the canonical file, without them.
void MainFormFilesTest::unreadDataAsksFirst() {
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, otherReader);
  Workspace ws;
  ws.copyData("gui_hand_edited.cfg");
  test::setMode(ws.file("orv.cfg"), 0640);
  const std::string original = ws.read("orv.cfg");
  const QByteArray canonical = expectedSave(ws, original);
  const unsigned modeBefore = modeOf(ws.file("orv.cfg"));

  BoxAnswerer boxes(answer);
  auto form = makeForm(ws.executableDir());
  boxes.setProbe([&] {
    return QStringLiteral("visible=%1 apply=%2")
        .arg(form->isVisible())
        .arg(child<QPushButton>(*form, "Button2")->isEnabled());
  });
  QVERIFY(form->editable());   // read whole: no view-only notice
  QCOMPARE(boxes.count(), 0);  // nothing from the constructor
  QVERIFY(showAndActivate(*form));
  QVERIFY(boxes.waitForCount(1));
  const SeenBox seen = boxes.seen().first();
  QCOMPARE(seen.Text, QStringLiteral("Soubor %1 obsahuje údaje, které editor nepřečetl. Uložením se ze souboru "
                                     "odstraní:\n"
                                     "řádek 7: „OWNER=jan“ (editor tento řádek nezná)\n"
                                     "řádek 14: hodnota „TIMER=3O000“ (není celé číslo, uloží se 30000)\n"
                                     "řádek 37: úloha importu „Ztracená“ (nemá TARGET=)\n"
                                     "řádek 39: „TRAGET=/srv/orvane/zpravy“ (editor tento řádek nezná)\n"
                                     "\n"
                                     "Chcete soubor přesto upravovat?")
                          .arg(path(ws, "orv.cfg")));
  QCOMPARE(seen.Title, CaptionWarning);
  QCOMPARE(seen.Icon, QMessageBox::Warning);
  QCOMPARE(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
  QCOMPARE(seen.DefaultButton, QMessageBox::No);
  QCOMPARE(seen.Note, QStringLiteral("visible=1 apply=1"));  // posted: the window was on the screen first

  // The window shows what was read: one import job, the scan interval replaced.
  QCOMPARE(child<QTreeView>(*form, "ImportItemsView")->model()->rowCount(), 1);
  auto* apply = child<QPushButton>(*form, "Button2");
  if (answer == QMessageBox::Yes) {
    QVERIFY(form->editable());
    QVERIFY(apply->isEnabled());
    // The network group follows "Síťová nastavení", as in any editable window.
    for (const char* group : {"GroupBox2", "GroupBox3"}) QVERIFY2(child<QGroupBox>(*form, group)->isEnabled(), group);
    pressApply(*form);
    QVERIFY(!form->isVisible());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(withoutTime(ws.read("orv.cfg")), canonical);
    form.reset();
    QCOMPARE(modeOf(ws.file("orv.cfg")), modeBefore);
    QCOMPARE(leftovers(ws), QStringList());
    return;
  }

  QVERIFY(!form->editable());
  QVERIFY(!apply->isEnabled());
  for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox3"})
    QVERIFY2(!child<QGroupBox>(*form, group)->isEnabled(), group);
  QTest::mouseClick(apply, Qt::LeftButton);  // disabled: nothing happens
  QVERIFY(form->isVisible());
  if (otherReader) ws.setReadOnly("orv.cfg", true);
  QVERIFY(closeAsWindowManager(form.get()));  // the title bar's close button: nothing is saved
  form.reset();
  QCOMPARE(boxes.count(), 1);
  // An editor that may not save leaves the lock of another one alone when it ends.
  if (otherReader) {
    QVERIFY(ws.isReadOnly("orv.cfg"));
    ws.setReadOnly("orv.cfg", false);
  }
  QCOMPARE(modeOf(ws.file("orv.cfg")), modeBefore);
  QCOMPARE(ws.read("orv.cfg"), original);
  QCOMPARE(leftovers(ws), QStringList());
}

void MainFormFilesTest::nothingLostAsksNothing_data() {
  QTest::addColumn<QString>("file");  // a file's bytes, or "" for the sample
  QTest::newRow("the sample") << QString();
  // Comments, blank lines, unnamed items (automatic names) and missing sections come back in the editor's
  // own layout, with nothing lost.
  QTest::newRow("comments, automatic names, missing sections") << QString::fromStdString(crlf(
      {"; set up by hand", "", "[TIMER_START]   ; nightly jobs", "[TIMER]", "0 2 * * * C /in /out", "  ; the archive",
       "[END]", "[TIMER_END]", "[MFTP_START]", "[PAGE]", "PAGE=888", "INTERVAL=60", "[END]", "[MFTP_END]"}));
}

void MainFormFilesTest::nothingLostAsksNothing() {
  QFETCH(QString, file);
  Workspace ws;
  if (file.isEmpty())
    ws.write("orv.cfg", test::readBytes(test::exampleFile("orv.cfg")));
  else
    ws.write("orv.cfg", file.toStdString());
  const QByteArray expected = expectedSave(ws, ws.read("orv.cfg"));

  BoxAnswerer boxes(QMessageBox::No);
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  QTest::qWait(50);  // a box posted after the paint would be up by now
  QCOMPARE(boxes.count(), 0);
  QVERIFY(form->editable());
  pressApply(*form);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 0);
  QCOMPARE(withoutTime(ws.read("orv.cfg")), expected);
}

// ---------------------------------------------------------------------------------------------------------
// Another program changed the file after it was loaded

void MainFormFilesTest::lostUpdate_data() {
  QTest::addColumn<Change>("change");
  QTest::addColumn<QMessageBox::StandardButton>("firstAnswer");

  // Two editors open the file; the other one saves first.
  const Change otherEditor = [](const Workspace& ws) {
    auto other = makeForm(ws.executableDir());
    if (!other->editable() || !showAndActivate(*other)) return false;
    typeInto(child<QLineEdit>(*other, "Ck1"), QStringLiteral("08"));
    pressApply(*other);
    return !other->isVisible();
  };
  // A second process appends to the file (on Windows this one does, as a program would).
  const Change otherProcess = [](const Workspace& ws) {
#ifdef _WIN32
    ws.write("orv.cfg", ws.read("orv.cfg") + "; noted by hand\r\n");
    return true;
#else
    const test::ProgramRun run =
        test::runProgram({"sh", "-c", "printf '; noted by hand\\r\\n' >> \"$0\"", ws.file("orv.cfg")});
    return run.Code == 0;
#endif
  };
  QTest::newRow("other editor, No") << otherEditor << QMessageBox::No;
  QTest::newRow("other process, No") << otherProcess << QMessageBox::No;
  QTest::newRow("other process, Esc") << otherProcess << QMessageBox::Escape;
}

// The last save must not win without a word: "Použít" asks, No (or Esc) writes nothing and keeps the window
// with every edit, and Yes, asked again on the next "Použít", writes this editor's configuration.
void MainFormFilesTest::lostUpdate() {
  QFETCH(Change, change);
  QFETCH(QMessageBox::StandardButton, firstAnswer);
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const QByteArray ours = expectedSave(ws, ws.read("orv.cfg"), [](TSyncFields& f) { f.Ck2 = "45"; });

  BoxAnswerer boxes({firstAnswer, QMessageBox::Yes});
  auto form = makeForm(ws.executableDir());
  QVERIFY(form->editable());
  QVERIFY(showAndActivate(*form));
  auto* minute = child<QLineEdit>(*form, "Ck2");
  typeInto(minute, QStringLiteral("45"));

  QVERIFY(change(ws));
  QVERIFY(showAndActivate(*form));
  const std::string theirs = ws.read("orv.cfg");
  QCOMPARE(boxes.count(), 0);

  pressApply(*form);
  QVERIFY(boxes.waitForCount(1));
  const SeenBox question = boxes.seen().first();
  QCOMPARE(question.Text,
           QStringLiteral("Soubor %1 byl od načtení změněn jiným programem. Přepsat ho?").arg(path(ws, "orv.cfg")));
  QCOMPARE(question.Title, CaptionWarning);
  QCOMPARE(question.Icon, QMessageBox::Question);
  QCOMPARE(question.Buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
  QCOMPARE(question.DefaultButton, QMessageBox::No);
  QVERIFY(form->isVisible());
  QCOMPARE(ws.read("orv.cfg"), theirs);
  QCOMPARE(minute->text(), QStringLiteral("45"));
  QVERIFY(child<QPushButton>(*form, "Button2")->isEnabled());

  pressApply(*form);
  QVERIFY(boxes.waitForCount(2));
  QCOMPARE(boxes.seen().at(1).Text, question.Text);
  QVERIFY(!form->isVisible());
  QCOMPARE(withoutTime(ws.read("orv.cfg")), ours);
  QCOMPARE(leftovers(ws), QStringList());
}

// A file that was only looked at (its time touched, its bytes as loaded) is no reason to ask.
void MainFormFilesTest::unchangedFileSavesWithoutQuestion() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const QByteArray expected = expectedSave(ws, ws.read("orv.cfg"));
  BoxAnswerer boxes(QMessageBox::No);
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
#ifdef _WIN32
  const auto later = fs::last_write_time(test::diskPath(ws.file("orv.cfg"))) + std::chrono::seconds(2);
  fs::last_write_time(test::diskPath(ws.file("orv.cfg")), later);
#else
  QCOMPARE(test::runProgram({"touch", ws.file("orv.cfg")}).Code, 0);
#endif
  pressApply(*form);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 0);
  QCOMPARE(withoutTime(ws.read("orv.cfg")), expected);
}

// ---------------------------------------------------------------------------------------------------------
// A save that fails

void MainFormFilesTest::failedSaveSaysWhyAndKeepsEdits_data() {
  QTest::addColumn<SaveCause>("cause");
  QTest::addColumn<QString>("reason");
  const auto nothing = [](const Workspace&) {};

  QTest::newRow("read-only file") << SaveCause{[](const Workspace& ws) { ws.setReadOnly("orv.cfg", true); },
                                               [](const Workspace& ws) { ws.setReadOnly("orv.cfg", false); },
                                               false,
                                               {}}
                                  << QStringLiteral("soubor je jen pro čtení");
  // A full disk cannot be made without root here; the save's own seam makes the write find one, part of
  // the way through.
  QTest::newRow("disk full") << SaveCause{nothing, nothing, true, {SaveStep::Write, ENOSPC}}
                             << QStringLiteral("na disku není místo");
  QTest::newRow("read-only file system") << SaveCause{nothing, nothing, true, {SaveStep::Create, EROFS}}
                                         << QStringLiteral("disk je připojen jen pro čtení");
  QTest::newRow("other: the system's words")
      << SaveCause{nothing, nothing, true, {SaveStep::Sync, EIO}} << systemText(EIO);
  // Something put in the file's place is never written over; once it is gone, the file comes back.
  QTest::newRow("folder in its place") << SaveCause{[](const Workspace& ws) {
                                                      fs::remove(ws.file("orv.cfg"));
                                                      fs::create_directory(ws.file("orv.cfg"));
                                                    },
                                                    [](const Workspace& ws) { fs::remove(ws.file("orv.cfg")); },
                                                    false,
                                                    {}}
                                       << QStringLiteral("na jeho místě je složka, ne obyčejný soubor");
}

// The window stays open with every edit, the box says why, the file is as it was, and a second "Použít"
// once the cause is gone saves and ends.
void MainFormFilesTest::failedSaveSaysWhyAndKeepsEdits() {
  QFETCH(SaveCause, cause);
  QFETCH(QString, reason);
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  const QByteArray expected = expectedSave(ws, original, [](TSyncFields& f) { f.Ck2 = "45"; });
  test::ShortLockWait shortWait;

  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  auto* minute = child<QLineEdit>(*form, "Ck2");
  typeInto(minute, QStringLiteral("45"));
  const int timerJobs = child<QTreeView>(*form, "TimerItemsView")->model()->rowCount();

  cause.Make(ws);
  {
    FaultGuard fault(cause.Inject ? &cause.Fault : nullptr);
    pressApply(*form);
  }
  QVERIFY(boxes.waitForCount(1));
  const SeenBox box = boxes.seen().first();
  QCOMPARE(box.Text, saveFailed(ws, reason));
  QCOMPARE(box.Title, CaptionWarning);
  QCOMPARE(box.Icon, QMessageBox::Warning);
  QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(form->isVisible());
  QCOMPARE(minute->text(), QStringLiteral("45"));
  QCOMPARE(child<QTreeView>(*form, "TimerItemsView")->model()->rowCount(), timerJobs);
  if (fs::is_regular_file(ws.file("orv.cfg"))) QCOMPARE(ws.read("orv.cfg"), original);
  QCOMPARE(leftovers(ws), QStringList());

  cause.Remove(ws);
  QVERIFY(showAndActivate(*form));
  pressApply(*form);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(withoutTime(ws.read("orv.cfg")), expected);
  QCOMPARE(leftovers(ws), QStringList());
}

#ifndef _WIN32
// A folder that takes no new file, for a configuration that does not exist yet (the editor was started on
// a new path). Permissions do not bind root, so as root this runs again as another user.
void MainFormFilesTest::failedSaveInFolderNotWritable() {
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet(OtherUserVariable)) {
    QString why;
    QString output;
    int code = 0;
    if (!runFunctionAsOtherUser("failedSaveInFolderNotWritable", &why, &output, &code)) QSKIP(qPrintable(why));
    QVERIFY2(code == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : MainFormFilesTest::failedSaveInFolderNotWritable()")),
             qPrintable(output));
    return;
  }
  Workspace ws;
  const std::string folder = ws.file("config");
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string file = folder + "/orv.cfg";

  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir(), {"/c" + file});
  QVERIFY(form->editable());  // nothing there yet: the save makes it
  QVERIFY(showAndActivate(*form));
  typeInto(child<QLineEdit>(*form, "Ck2"), QStringLiteral("45"));
  pressApply(*form);
  QVERIFY(boxes.waitForCount(1));
  QCOMPARE(boxes.seen().first().Text,
           QStringLiteral("Konfiguraci se nepodařilo uložit do souboru %1: složku nelze zapisovat.")
               .arg(QString::fromStdString(file)));
  QCOMPARE(boxes.seen().first().Icon, QMessageBox::Warning);
  QVERIFY(form->isVisible());
  QVERIFY(fs::is_empty(folder));

  fs::permissions(folder, fs::perms::owner_all);
  QVERIFY(showAndActivate(*form));
  pressApply(*form);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 1);
  TCfgModel saved;
  QCOMPARE(LoadConfig(file, saved).Status, LoadStatus::Loaded);
  QCOMPARE(LoadSyncControls(saved.Main).Ck2, std::string("45"));
}
#endif

QTEST_MAIN(MainFormFilesTest)
#include "main_window_files_test.moc"
