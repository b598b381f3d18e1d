// The editor's start from its command line, and the road of a configuration whose path has Czech letters.
// On Windows a path crosses from Qt's Unicode to the core's code page 1250 and reaches the file through the
// wide API, whatever the machine's ANSI code page is: the Windows test run starts this test in a Czech
// locale and again in one with code page 1252, which lacks "č" and "ř".

#include "app/command_line.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/main_window.h"
#include "config/config_path.h"
#include "config/sync_fields.h"
#include "gui_test_support.h"
#include "test_support.h"
#include "widgets/qt_text.h"

using namespace orv;
using namespace orv::guitest;

namespace {

const QString CzechFolder = QStringLiteral("Služby příliš");
const QString CzechFile = QStringLiteral("žluťoučký kůň.cfg");

// The core's text of a path written in the test's UTF-8.
std::string corePath(const QString& path) { return test::fileName(path.toStdString()); }

// A copy of `dataName` in a folder with Czech letters inside the workspace; its path as the user types it.
QString czechConfig(const Workspace& ws, std::string_view dataName) {
  const QString folder = ws.path() + '/' + CzechFolder;
  std::filesystem::create_directory(test::diskPath(corePath(folder)));
  const QString file = folder + '/' + CzechFile;
  test::writeBytes(corePath(file), test::readBytes(test::dataFile(dataName)));
  return QDir::toNativeSeparators(file);
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void selectedFile_data();
  void selectedFile();
  void czechPathEscLeavesFileAsItWas();
  void czechPathApplyWritesFile();
  void statusFilesInCzechFolder();
};

void CommandLineTest::selectedFile_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("selected");  // the file that the start selects
  QTest::addColumn<QString>("lost");      // the character named in the refusal on Windows; "" for none

  const QString dir = QStringLiteral("C:/Orvane/");
  QTest::newRow("no arguments") << dir << QStringList() << dir + "orv.cfg"
                                << "";
  QTest::newRow("Czech letters") << dir << QStringList{"/cC:\\Služby\\žluťoučký kůň.cfg"}
                                 << "C:\\Služby\\žluťoučký kůň.cfg"
                                 << "";
  QTest::newRow("Czech folder of the program") << "C:/Služby příliš/" << QStringList() << "C:/Služby příliš/orv.cfg"
                                               << "";
  QTest::newRow("last switch wins") << dir << QStringList{"/ca.cfg", "x", "-Cb.cfg"} << "b.cfg"
                                    << "";
  QTest::newRow("outside the code page") << dir << QStringList{"/cΩmega.cfg"} << "Ωmega.cfg"
                                         << "Ω";
  QTest::newRow("CJK in the last switch") << dir << QStringList{"/ca.cfg", "/c漢.cfg"} << "漢.cfg"
                                          << "漢";
  QTest::newRow("a later switch replaces it") << dir << QStringList{"/cΩ.cfg", "/cb.cfg"} << "b.cfg"
                                              << "";
  QTest::newRow("no switch, only an argument") << dir << QStringList{"xΩ", "/cb.cfg"} << "b.cfg"
                                               << "";
  QTest::newRow("folder of the program") << "C:/Ωmega/" << QStringList() << "C:/Ωmega/orv.cfg"
                                         << "Ω";
  QTest::newRow("folder of the program, switch") << "C:/Ωmega/" << QStringList{"/cb.cfg"} << "b.cfg"
                                                 << "";
}

void CommandLineTest::selectedFile() {
  QFETCH(QString, folder);
  QFETCH(QStringList, arguments);
  QFETCH(QString, selected);
  QFETCH(QString, lost);

  const StartArguments start = startArguments(folder, arguments);
  QCOMPARE(start.Arguments.size(), static_cast<std::size_t>(arguments.size()));
#ifdef _WIN32
  if (lost.isEmpty()) {
    QCOMPARE(start.Refusal, QString());
    QCOMPARE(InitConfigPath(start.ExecutableDir, start.Arguments), corePath(selected));
  } else {
    QCOMPARE(start.Refusal, QStringLiteral("Konfiguraci %1 nelze otevřít: cesta obsahuje znak „%2“, který kódová "
                                           "stránka 1250 nemá. Soubor orv.cfg a cesty v něm jsou v kódové stránce "
                                           "1250.")
                                .arg(selected, lost));
  }
#else
  // Elsewhere a path is the file system's bytes, which hold any character.
  QCOMPARE(start.Refusal, QString());
  QCOMPARE(InitConfigPath(start.ExecutableDir, start.Arguments), selected.toStdString());
#endif
}

void CommandLineTest::czechPathEscLeavesFileAsItWas() {
  Workspace ws;
  const QString path = czechConfig(ws, "gui_lists.cfg");
  const std::string original = test::readBytes(corePath(path));
  const StartArguments start = startArguments(ws.path() + '/', {"/c" + path});
  QCOMPARE(start.Refusal, QString());

  BoxAnswerer boxes;
  MainWindow form(start.ExecutableDir, start.Arguments);
  QVERIFY(form.editable());
  QVERIFY(!form.model().TimerJobs.empty());
  QVERIFY(!form.model().Folders.empty());
  QVERIFY(showAndActivate(form));
  QCOMPARE(form.windowTitle(), QStringLiteral("Orvane - konfigurace"));
  typeInto(child<QLineEdit>(form, "Ck2"), "45");  // an edit that must not reach the file
  press(&form, Qt::Key_Escape);

  QVERIFY(!form.isVisible());
  QCOMPARE(boxes.count(), 0);
  QCOMPARE(test::readBytes(corePath(path)), original);
  QVERIFY(!test::isReadOnly(corePath(path)));
}

void CommandLineTest::czechPathApplyWritesFile() {
  Workspace ws;
  const QString path = czechConfig(ws, "gui_lists.cfg");
  const std::string original = test::readBytes(corePath(path));
  const QByteArray expected = expectedSave(ws, original, [](TSyncFields& fields) { fields.Ck2 = "45"; });
  const StartArguments start = startArguments(ws.path() + '/', {"/c" + path});

  BoxAnswerer boxes;
  MainWindow form(start.ExecutableDir, start.Arguments);
  QVERIFY(showAndActivate(form));
  typeInto(child<QLineEdit>(form, "Ck2"), "45");
  QTest::mouseClick(child<QPushButton>(form, "Button2"), Qt::LeftButton);

  QCOMPARE(boxes.count(), 0);
  QVERIFY(!form.isVisible());
  QCOMPARE(withoutTime(test::readBytes(corePath(path))), expected);
  // Nothing else appeared beside it: the save's temporary file had the right name and was renamed.
  QCOMPARE(QDir(ws.path() + '/' + CzechFolder).entryList(QDir::Files), QStringList{CzechFile});
}

void CommandLineTest::statusFilesInCzechFolder() {
  Workspace ws;
  const QString folder = ws.path() + '/' + CzechFolder;
  std::filesystem::create_directory(test::diskPath(corePath(folder)));
  test::writeBytes(corePath(folder + QStringLiteral("/status.syn")), test::cp("Synchronizace běží\r\n"));
  CurrentDirGuard inFolder(folder);
  QVERIFY(inFolder.moved());

  MainWindow form(fileSystemPath(ws.path() + '/'), {});
  QVERIFY(showAndActivate(form));
  QCOMPARE(child<QPlainTextEdit>(form, "Status_Syn")->toPlainText(), QStringLiteral("Synchronizace běží\n"));
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
