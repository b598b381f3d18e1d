// The main window's life: start-up and the edit lock, "Použít" with its checks and the save, and the ways
// of closing without saving. Each test starts the real window on its own copy of a configuration file.

#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>
#include <ctime>
#include <functional>

#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "gui_test_support.h"
#include "test_support.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;

namespace {

using FieldEdits = QList<QPair<QString, QString>>;  // control name, text the user types

const char* const NetworkFields[] = {"Pc1", "Pc2", "Pc3", "Pc4", "Pc5", "Pc6", "Pn1", "Pn2", "Pn3", "Pn4", "Socket"};

// Unticking CheckBox1 is what enables the network group: startWithReadOnlyFile shows GroupBox1
// enabled after the untick. A box that is already unticked is left alone, because a click would
// tick it and close the group again.
void untickNetwork(MainWindow& form) {
  auto* box = child<QCheckBox>(form, "CheckBox1");
  if (box->isChecked()) clickCheckBox(box);
}

// Unticks first so the network fields accept text, then types each pair in list order. The typing
// order does not decide which field the check reports: in the "Ck1 before Ck2" row Ck2 is typed
// first, yet Ck1 is the one refused.
void typeFields(MainWindow& form, const FieldEdits& edits) {
  untickNetwork(form);
  for (const auto& [name, text] : edits) typeInto(child<QLineEdit>(form, name.toLatin1().constData()), text);
}

// The whole sixth line must be the stamp, in day.month.year and 24-hour time. The byte comparisons
// go through withoutTime, so this pattern is what checks the stamp's own shape.
const QString HeaderTimePattern = QStringLiteral(R"(^; Configuration created at \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$)");

// Decodes as Latin-1 and splits on CRLF, so index 5 is the sixth line. With fewer than six lines
// it returns an empty string, which the pattern never matches. For example, "a\r\nb" splits into
// two lines and gives "".
QString headerLine6(const std::string& bytes) {
  const QStringList lines = QString::fromLatin1(QByteArray::fromStdString(bytes)).split(QStringLiteral("\r\n"));
  return lines.size() > 5 ? lines[5] : QString();
}

}  // namespace

// Each private slot is one test. Qt runs them in declaration order, and the _data slots feed the
// slot of the same name row by row.
class MainFormTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void windowLayout();
  void startWithoutFile();
  void startWithReadOnlyFile();
  void startWithFileLackingSections();
  void configSwitches_data();
  void configSwitches();
  void applyRejectsInvalidField_data();
  void applyRejectsInvalidField();
  void applyPadsTimeFields_data();
  void applyPadsTimeFields();
  void applyWithoutEditsWritesCanonicalFile();
  void failedSaveKeepsWindowOpen();
  void titleBarCloseAfterRefusedApplySavesAgain_data();
  void titleBarCloseAfterRefusedApplySavesAgain();
  void closingWithoutSaving_data();
  void closingWithoutSaving();
  void editableEditorLeavesFileWritable();
};

void MainFormTest::initTestCase() {
  // Several windows close in one run; the test, not the last closed window, decides when to end.
  QApplication::setQuitOnLastWindowClosed(false);
}

// Checks the window's fixed appearance on an empty workspace. No configuration file is needed for
// the layout.
void MainFormTest::windowLayout() {
  Workspace ws;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));

  QCOMPARE(form->windowTitle(), QStringLiteral("Orvane - konfigurace"));
  QCOMPARE(form->objectName(), QStringLiteral("OrvCfgMainForm"));
  // Fixed border, no maximise button.
  QCOMPARE(form->minimumSize(), form->maximumSize());
  QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
  // Lower bounds only: the fixed size may grow with the platform's fonts but never fall below 550
  // by 403.
  QVERIFY(form->width() >= 550 && form->height() >= 403);

  auto* pages = child<QTabWidget>(*form, "PageControl1");
  QVERIFY(pages);
  const QStringList titles{"Synchronizer",    "Časovač",        "Import",      "MFTP",     "Status synchronizeru",
                           "Status časovače", "Status importu", "Status MFTP", "Error.log"};
  QCOMPARE(pages->count(), titles.size());
  for (int i = 0; i < pages->count(); ++i) QCOMPARE(pages->tabText(i), titles[i]);
  // The window opens on the first page, "Synchronizer".
  QCOMPARE(pages->currentIndex(), 0);

  auto* apply = child<QPushButton>(*form, "Button2");
  auto* close = child<QPushButton>(*form, "Button1");
  QCOMPARE(apply->text(), QStringLiteral("Použít"));
  QCOMPARE(close->text(), QStringLiteral("Zavřít"));
  // "Použít" stands left of "Zavřít", both under the pages; neither is a default button.
  QVERIFY(apply->mapTo(form.get(), QPoint()).x() < close->mapTo(form.get(), QPoint()).x());
  // The pages' last pixel row is their top plus height minus 1. A top edge greater than that puts
  // "Použít" wholly below the pages. For example, pages at y 10 with height 300 end at 309, so the
  // button must start at 310 or lower.
  QVERIFY(apply->mapTo(form.get(), QPoint()).y() > pages->mapTo(form.get(), QPoint()).y() + pages->height() - 1);
  QVERIFY(!apply->isDefault() && !close->isDefault());
}

// A missing file is not a lock: the editor is editable, shows no notice, and its first save
// creates the file from the empty configuration.
void MainFormTest::startWithoutFile() {
  Workspace ws;
  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QCOMPARE(QString::fromStdString(form->configPath()), QString::fromStdString(ws.file("orv.cfg")));
  QVERIFY(form->editable());
  QVERIFY(showAndActivate(*form));
  // The locked notice is posted, not shown at once, so the short wait gives any such box time to
  // appear before the count is checked.
  QTest::qWait(20);
  QCOMPARE(boxes.count(), 0);
  QVERIFY(child<QPushButton>(*form, "Button2")->isEnabled());
  for (const char* group : {"GroupBox2", "GroupBox3"}) QVERIFY(child<QGroupBox>(*form, group)->isEnabled());
  QVERIFY(!ws.exists("orv.cfg"));

  // Saving creates the file, from the empty configuration.
  const QByteArray expected = expectedSave(ws, "");
  // The expected bytes come from the empty configuration, since no file existed to read.
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 0);
  QVERIFY(ws.exists("orv.cfg"));
  QCOMPARE(withoutTime(ws.read("orv.cfg")), expected);
  form.reset();
  // Once the window is gone the new file is left writable; the save leaves no read-only attribute
  // on it.
  QVERIFY(!ws.isReadOnly("orv.cfg"));
}

void MainFormTest::startWithReadOnlyFile() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  // A status file with known text lets the probe tell whether status files were read before or
  // after the notice.
  ws.write("status.syn", "synchronizer running\r\n");
  ws.setReadOnly("orv.cfg", true);

  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  auto* statusSyn = child<QPlainTextEdit>(*form, "Status_Syn");
  // The probe runs when a box is shown, and its result is kept as that box's Note. This records
  // the window's state at the moment the notice appeared.
  boxes.setProbe(
      [&] { return QStringLiteral("visible=%1 status=%2").arg(form->isVisible()).arg(statusSyn->toPlainText()); });
  QVERIFY(!form->editable());
  // Nothing at all is read from a locked file.
  QCOMPARE(child<QTreeView>(*form, "MFTPItemsView")->model()->rowCount(), 0);
  QCOMPARE(child<QTreeView>(*form, "PageView")->model()->rowCount(), 0);
  QCOMPARE(boxes.count(), 0);

  QVERIFY(showAndActivate(*form));
  QVERIFY(boxes.waitForCount(1));
  const SeenBox notice = boxes.seen().first();
  QCOMPARE(notice.Text, LockedNotice);
  QCOMPARE(notice.Title, CaptionWarning);
  QCOMPARE(notice.Icon, QMessageBox::Warning);
  QCOMPARE(notice.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  // Posted, not shown from the activation: the window is on the screen, and the status files are read only
  // after the notice has been answered.
  QCOMPARE(notice.Note, QStringLiteral("visible=1 status="));
  // Read once the notice has been answered; the file's CRLF comes back as a single newline in the
  // text.
  QCOMPARE(statusSyn->toPlainText(), QStringLiteral("synchronizer running\n"));

  QVERIFY(!child<QPushButton>(*form, "Button2")->isEnabled());
  // All three groups are disabled, GroupBox1 included, until the check box reopens it.
  for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox3"})
    QVERIFY2(!child<QGroupBox>(*form, group)->isEnabled(), group);
  // The other pages stay usable, and the check box still opens the network group.
  auto* network = child<QCheckBox>(*form, "CheckBox1");
  QVERIFY(network->isEnabled());
  QVERIFY(child<QPushButton>(*form, "DelErrorLogBtn")->isEnabled());
  QVERIFY(child<QSpinBox>(*form, "ErrorLogLimitSpin")->isEnabled());
  QVERIFY(child<QTreeView>(*form, "TimerItemsView")->isEnabled());
  // Unticking enables GroupBox1 even in a view-only editor; only "Použít" and the two other groups
  // stay disabled.
  clickCheckBox(network);
  QVERIFY(!network->isChecked());
  QVERIFY(child<QGroupBox>(*form, "GroupBox1")->isEnabled());

  // Once per run: a second activation shows nothing more.
  form->activate();
  // Gives a second, posted notice the same time to appear as the first had; none may come.
  QTest::qWait(20);
  QCOMPARE(boxes.count(), 1);

  QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
  QVERIFY(!form->isVisible());
  form.reset();
  // The editor leaves an existing read-only attribute and the bytes exactly as it found them.
  QVERIFY(ws.isReadOnly("orv.cfg"));
  QCOMPARE(QByteArray::fromStdString(ws.read("orv.cfg")), QByteArray::fromStdString(original));
}

// A file with only the SYNC and MFTP sections loads without any box. The missing sections give
// empty lists, and a save writes the complete canonical form.
void MainFormTest::startWithFileLackingSections() {
  Workspace ws;
  const std::string original =
      cp(crlf({"[SYNC_START]", "[MAIN]", "KAVREN NET=11223344", "INIT TIME=12:45", "[END]", "[SYNC_END]",
               "[MFTP_START]", "[PAGE]    @Zpráva", "PAGE=150", "INTERVAL=30", "[END]", "[MFTP_END]"}));
  ws.write("orv.cfg", original);
  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(form->editable());
  QVERIFY(!ws.isReadOnly("orv.cfg"));
  QVERIFY(showAndActivate(*form));
  // KAVREN NET=11223344 is split into two-character pairs Pn1 to Pn4, so Pn3 gets the third pair,
  // "33". INIT TIME=12:45 gives Ck1 the hour, "12".
  QCOMPARE(child<QLineEdit>(*form, "Pn3")->text(), QStringLiteral("33"));
  QCOMPARE(child<QLineEdit>(*form, "Ck1")->text(), QStringLiteral("12"));
  QCOMPARE(rowTexts(child<QTreeView>(*form, "MFTPItemsView"), 0), QStringList({"Zpráva", "150", "30"}));
  QCOMPARE(child<QTreeView>(*form, "TimerItemsView")->model()->rowCount(), 0);
  QCOMPARE(child<QTreeView>(*form, "ImportItemsView")->model()->rowCount(), 0);

  const QByteArray expected = expectedSave(ws, original);
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 0);
  QCOMPARE(withoutTime(ws.read("orv.cfg")), expected);
}

// Each row gives the command line, the path the form must report, and which of the three one-job
// files was read. The second character of an argument must be c or C, and its first character may
// be anything. For example, "xcb.cfg" selects "b.cfg", while "c:\\data\\x.cfg" (second character
// ':'), "c" (too short) and "" are ignored. " b.cfg" keeps its space and names no existing file,
// so nothing loads. A final bare "/c" selects an empty path and overrides the earlier "/ca.cfg".
void MainFormTest::configSwitches_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("expectedPath");  // "<exe>" for the default beside the executable
  QTest::addColumn<QString>("loadedJob");     // name of the MFTP job read, "" for none

  QTest::newRow("no arguments") << QStringList() << "<exe>"
                                << "beside the executable";
  QTest::newRow("slash and c") << QStringList{"/ca.cfg"} << "a.cfg"
                               << "a";
  QTest::newRow("hyphen and C") << QStringList{"-Cb.cfg"} << "b.cfg"
                                << "b";
  QTest::newRow("any first character") << QStringList{"xcb.cfg"} << "b.cfg"
                                       << "b";
  QTest::newRow("last switch wins") << QStringList{"/ca.cfg", "/cb.cfg"} << "b.cfg"
                                    << "b";
  QTest::newRow("other arguments ignored") << QStringList{"/ca.cfg", "c:\\data\\x.cfg", "/x", "c", ""} << "a.cfg"
                                           << "a";
  QTest::newRow("path kept untrimmed") << QStringList{"/c b.cfg"} << " b.cfg"
                                       << "";
  QTest::newRow("switch without path") << QStringList{"/ca.cfg", "/c"} << ""
                                       << "";
}

// Three files each hold one MFTP job named after where it lives, so the single loaded row shows
// which file was opened.
void MainFormTest::configSwitches() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, expectedPath);
  QFETCH(QString, loadedJob);

  Workspace ws;  // the current directory
  // A separate executable directory keeps the default exe/orv.cfg apart from the relative paths
  // resolved in the workspace.
  QVERIFY(QDir(ws.path()).mkdir(QStringLiteral("exe")));
  const auto job = [](const char* name) {
    return cp(
        crlf({"[MFTP_START]", std::string("[PAGE]    @") + name, "PAGE=100", "INTERVAL=5", "[END]", "[MFTP_END]"}));
  };
  ws.write("exe/orv.cfg", job("beside the executable"));
  ws.write("a.cfg", job("a"));
  ws.write("b.cfg", job("b"));

  std::vector<std::string> args;
  for (const QString& a : arguments) args.push_back(a.toStdString());
  BoxAnswerer boxes;
  auto form = makeForm(ws.file("exe/"), args);
  // Relative paths are compared as given; only the default is an absolute path beside the
  // executable.
  const std::string expected = expectedPath == "<exe>" ? ws.file("exe/orv.cfg") : expectedPath.toStdString();
  QCOMPARE(QString::fromStdString(form->configPath()), QString::fromStdString(expected));
  // Editable even when the chosen file does not exist.
  QVERIFY(form->editable());
  auto* mftp = child<QTreeView>(*form, "MFTPItemsView");
  // An empty job name means the chosen file is missing, so nothing is read.
  if (loadedJob.isEmpty()) {
    QCOMPARE(mftp->model()->rowCount(), 0);
  } else {
    QCOMPARE(mftp->model()->rowCount(), 1);
    QCOMPARE(rowTexts(mftp, 0).first(), loadedJob);
  }
  QVERIFY(showAndActivate(*form));
  QCOMPARE(boxes.count(), 0);
}

// Each row types some fields and names the one field the check must report. The rows show the
// check's order: network numbers before card pairs (Pn4 is reported over Pc1), then Socket, then
// Ck1, then Ck2. The expected text shows what the check leaves in the field. Letters are
// upper-cased ("1g" becomes "1G"), and a one-character hour gets a leading zero ("a" becomes
// "0a"). Punctuation and signs stay as typed. Lower-case hex pairs such as "0a" and "ff" pass.
void MainFormTest::applyRejectsInvalidField_data() {
  QTest::addColumn<FieldEdits>("edits");
  QTest::addColumn<QString>("failing");
  QTest::addColumn<QString>("failingText");  // the failing field's text after the check

  QTest::newRow("Pn3 letter") << FieldEdits{{"Pn3", "1g"}} << "Pn3"
                              << "1G";
  QTest::newRow("Pn3 punctuation") << FieldEdits{{"Pn3", "1."}} << "Pn3"
                                   << "1.";
  QTest::newRow("Pc5 XY after valid Pc3 and Pc4") << FieldEdits{{"Pc3", "0a"}, {"Pc4", "ff"}, {"Pc5", "xy"}} << "Pc5"
                                                  << "XY";
  QTest::newRow("network number before card") << FieldEdits{{"Pc1", "zz"}, {"Pn4", "zz"}} << "Pn4"
                                              << "ZZ";
  QTest::newRow("Pc6 last pair") << FieldEdits{{"Pc6", "-1"}} << "Pc6"
                                 << "-1";
  QTest::newRow("socket") << FieldEdits{{"Socket", "12g4"}} << "Socket"
                          << "12G4";
  QTest::newRow("socket before time") << FieldEdits{{"Ck1", "99"}, {"Socket", "x"}} << "Socket"
                                      << "X";
  QTest::newRow("Ck1 24") << FieldEdits{{"Ck1", "24"}} << "Ck1"
                          << "24";
  QTest::newRow("Ck1 -1") << FieldEdits{{"Ck1", "-1"}} << "Ck1"
                          << "-1";
  QTest::newRow("Ck1 letter gets its zero") << FieldEdits{{"Ck1", "a"}} << "Ck1"
                                            << "0a";
  QTest::newRow("Ck2 60") << FieldEdits{{"Ck2", "60"}} << "Ck2"
                          << "60";
  QTest::newRow("Ck1 before Ck2") << FieldEdits{{"Ck2", "99"}, {"Ck1", "x"}} << "Ck1"
                                  << "0x";
}

// The network group is closed again and another page is shown before "Použít". This way the test
// sees the check itself open the group, return to the first page and put the focus on the failing
// field.
void MainFormTest::applyRejectsInvalidField() {
  QFETCH(FieldEdits, edits);
  QFETCH(QString, failing);
  QFETCH(QString, failingText);

  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  typeFields(*form, edits);
  auto* network = child<QCheckBox>(*form, "CheckBox1");
  clickCheckBox(network);  // ticked again: the check must open the group itself
  QVERIFY(network->isChecked());
  auto* pages = child<QTabWidget>(*form, "PageControl1");
  // Page 3 is "MFTP"; the check must bring back page 0, where the fields are.
  pages->setCurrentIndex(3);

  auto* field = child<QLineEdit>(*form, failing.toLatin1().constData());
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);

  QCOMPARE(boxes.count(), 1);
  const SeenBox box = boxes.seen().first();
  QCOMPARE(box.Text, InvalidValues);
  QCOMPARE(box.Title, ErrorCaption);
  QCOMPARE(box.Icon, QMessageBox::Critical);
  QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  // The failing field already had the focus when the box appeared.
  QCOMPARE(box.FocusWhenShown, field);

  QVERIFY(form->isVisible());
  QCOMPARE(pages->currentIndex(), 0);
  // The window's own focus stays on the field; it is the focus again as soon as the window is active (the
  // offscreen platform does not give the activation back by itself when the box closes).
  QCOMPARE(form->focusWidget(), field);
  QVERIFY(showAndActivate(*form));
  QCOMPARE(QApplication::focusWidget(), field);
  QCOMPARE(field->text(), failingText);
  // The check unticked the box, which is what re-enabled every network field below.
  QVERIFY(!network->isChecked());
  for (const char* name : NetworkFields) QVERIFY2(child<QLineEdit>(*form, name)->isEnabled(), name);
  // A refused apply writes nothing.
  QCOMPARE(QByteArray::fromStdString(ws.read("orv.cfg")), QByteArray::fromStdString(original));
}

// A lone digit is padded to two ("7" becomes "07"), but an empty field is saved as a single "0"
// ("" with "30" gives "0:30", "12" with "" gives "12:0").
void MainFormTest::applyPadsTimeFields_data() {
  QTest::addColumn<QString>("hour");
  QTest::addColumn<QString>("minute");
  QTest::addColumn<QString>("savedTime");

  QTest::newRow("lone 7") << "7"
                          << "30"
                          << "07:30";
  QTest::newRow("empty hour") << ""
                              << "30"
                              << "0:30";
  QTest::newRow("both single") << "0"
                               << "5"
                               << "00:05";
  QTest::newRow("upper bounds") << "23"
                                << "59"
                                << "23:59";
  QTest::newRow("empty minute") << "12"
                                << ""
                                << "12:0";
}

void MainFormTest::applyPadsTimeFields() {
  QFETCH(QString, hour);
  QFETCH(QString, minute);
  QFETCH(QString, savedTime);

  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  // The fields are handed over exactly as typed. The next check proves that the expected bytes
  // already carry the padded form, so the test does not rely on the padding happening in the
  // window alone.
  const QByteArray expected = expectedSave(ws, original, [&](TSyncFields& f) {
    f.Ck1 = hour.toStdString();
    f.Ck2 = minute.toStdString();
  });
  QVERIFY(expected.contains("\r\nINIT TIME=" + savedTime.toLatin1() + "\r\n"));

  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  typeFields(*form, {{"Ck1", hour}, {"Ck2", minute}});
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);

  QCOMPARE(boxes.count(), 0);
  QVERIFY(!form->isVisible());
  QCOMPARE(withoutTime(ws.read("orv.cfg")), expected);
}

// With no edits, a save still rewrites the file in canonical form with a fresh time stamp.
void MainFormTest::applyWithoutEditsWritesCanonicalFile() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  const QByteArray expected = expectedSave(ws, original);

  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);

  QCOMPARE(boxes.count(), 0);
  QVERIFY(!form->isVisible());
  const std::string saved = ws.read("orv.cfg");
  QCOMPARE(withoutTime(saved), expected);
  // withoutTime removes the stamp from the comparison, so the stamp's format is checked here on
  // its own.
  QVERIFY2(QRegularExpression(HeaderTimePattern).match(headerLine6(saved)).hasMatch(), qPrintable(headerLine6(saved)));
  form.reset();
  QVERIFY(!ws.isReadOnly("orv.cfg"));
}

// The file becomes read-only after loading, so the save's write fails after the short lock wait.
// The window must stay open with the page, focus and network state it had.
void MainFormTest::failedSaveKeepsWindowOpen() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  test::ShortLockWait shortWait;  // the save waits for a lock that stays only a tenth of a second
  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  ws.setReadOnly("orv.cfg", true);  // another process took the file after it was loaded

  auto* pages = child<QTabWidget>(*form, "PageControl1");
  // Page 3 is not the page of any invalid field, so a kept page proves no check moved it.
  pages->setCurrentIndex(3);
  auto* apply = child<QPushButton>(*form, "Button2");
  QTest::mouseClick(apply, Qt::LeftButton);

  // The user learns that nothing was saved, and why.
  QTRY_COMPARE(boxes.count(), 1);
  QCOMPARE(boxes.seen().first().Text, QStringLiteral("Konfiguraci se nepodařilo uložit do souboru %1: soubor je jen "
                                                     "pro čtení.")
                                          .arg(QString::fromStdString(ws.file("orv.cfg"))));
  QCOMPARE(boxes.seen().first().Title, CaptionWarning);
  QCOMPARE(boxes.seen().first().Icon, QMessageBox::Warning);
  QVERIFY(form->isVisible());
  QCOMPARE(QByteArray::fromStdString(ws.read("orv.cfg")), QByteArray::fromStdString(original));
  // The page and the focus that the window had before "Použít"; the network group left open.
  QCOMPARE(pages->currentIndex(), 3);
  // The focus stays on "Použít", the widget that was clicked.
  QCOMPARE(form->focusWidget(), apply);
  QVERIFY(!child<QCheckBox>(*form, "CheckBox1")->isChecked());
  QVERIFY(child<QLineEdit>(*form, "Pc1")->isEnabled());
}

void MainFormTest::titleBarCloseAfterRefusedApplySavesAgain_data() {
  QTest::addColumn<bool>("refusedByCheck");  // else refused by the write
  QTest::newRow("invalid field") << true;
  QTest::newRow("file locked") << false;
}

// Both refusals (an invalid minute, or a read-only file) must repeat when the title bar closes the
// window. Once the cause is gone, the title-bar close saves the file and closes it.
void MainFormTest::titleBarCloseAfterRefusedApplySavesAgain() {
  QFETCH(bool, refusedByCheck);
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  // The expected save carries the minute typed just before the successful close.
  const QByteArray expected = expectedSave(ws, original, [](TSyncFields& f) { f.Ck2 = "45"; });

  test::ShortLockWait shortWait;
  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  auto* minute = child<QLineEdit>(*form, "Ck2");
  if (refusedByCheck)
    typeInto(minute, "75");
  else
    ws.setReadOnly("orv.cfg", true);
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);
  QVERIFY(form->isVisible());
  QCOMPARE(boxes.count(), 1);  // text 15, or the failed save's box

  // Closing from the title bar still means "apply": while the cause stays, it is refused again.
  QVERIFY(!closeAsWindowManager(form.get()));
  QVERIFY(form->isVisible());
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(QByteArray::fromStdString(ws.read("orv.cfg")), QByteArray::fromStdString(original));

  typeInto(minute, "45");
  // The cause is now removed in both rows: a valid minute and a writable file.
  ws.setReadOnly("orv.cfg", false);
  QVERIFY(closeAsWindowManager(form.get()));
  QVERIFY(!form->isVisible());
  // No new box: the successful save is silent.
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(withoutTime(ws.read("orv.cfg")), expected);
}

// Three ways of closing, each in an editable and a view-only editor, and two more after a refused
// apply. Only "Zavřít", Esc and the title bar are tried here; the title bar after a refused apply
// is covered by the test above.
void MainFormTest::closingWithoutSaving_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("viewOnly");
  for (bool viewOnly : {false, true}) {
    const char* state = viewOnly ? "view-only" : "editable";
    QTest::addRow("%s Zavřít", state) << "button" << viewOnly;
    QTest::addRow("%s Esc", state) << "escape" << viewOnly;
    QTest::addRow("%s title bar", state) << "close" << viewOnly;
  }
  QTest::newRow("Zavřít after refused Použít") << "button after apply" << false;
  QTest::newRow("Esc after refused Použít") << "escape after apply" << false;
}

// None of these closes saves or shows a box. The file keeps its bytes and its read-only state.
void MainFormTest::closingWithoutSaving() {
  QFETCH(QString, how);
  QFETCH(bool, viewOnly);

  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string original = ws.read("orv.cfg");
  if (viewOnly) ws.setReadOnly("orv.cfg", true);
  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  // The locked notice is awaited here so that it is not counted against the close below.
  if (viewOnly) QVERIFY(boxes.waitForCount(1));
  // Either 0 or 1: the locked notice counts only in view-only rows.
  const int noticeBoxes = boxes.count();

  auto* apply = child<QPushButton>(*form, "Button2");
  auto* minute = child<QLineEdit>(*form, "Ck2");
  if (!viewOnly) typeInto(minute, "45");  // an edit that must not reach the file
  if (how.endsWith(QStringLiteral("after apply"))) {
    // Hour 25 fails the check (24 is already out of range), so "Použít" is refused with one box
    // and the window stays.
    typeInto(child<QLineEdit>(*form, "Ck1"), "25");
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QCOMPARE(boxes.count(), noticeBoxes + 1);
  }
  if (viewOnly) {
    // A disabled "Použít" does nothing.
    QVERIFY(!apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(form->isVisible());
  }
  // Any box from here on would have come from the close itself.
  const int boxesBefore = boxes.count();

  if (how.startsWith(QStringLiteral("button"))) {
    QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
  } else if (how.startsWith(QStringLiteral("escape"))) {
    QVERIFY(showAndActivate(*form));    // the offscreen platform does not reactivate it after a box
    if (!viewOnly) minute->setFocus();  // in a view-only editor the field is disabled
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_Escape);
  } else {
    QVERIFY(closeAsWindowManager(form.get()));
  }

  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), boxesBefore);
  form.reset();
  QCOMPARE(QByteArray::fromStdString(ws.read("orv.cfg")), QByteArray::fromStdString(original));
  // The editable editor leaves the file writable, and the view-only one leaves it read-only as it
  // found it.
  QCOMPARE(ws.isReadOnly("orv.cfg"), viewOnly);
}

// Even a read-only attribute set by someone else while the editable window was open is gone once
// the window closes with "Zavřít". No box is shown.
void MainFormTest::editableEditorLeavesFileWritable() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  BoxAnswerer boxes;
  auto form = makeForm(ws.executableDir());
  QVERIFY(form->editable());
  QVERIFY(!ws.isReadOnly("orv.cfg"));  // the lock is held only while a section is read
  QVERIFY(showAndActivate(*form));
  ws.setReadOnly("orv.cfg", true);  // whatever happens in between
  QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
  QVERIFY(!form->isVisible());
  form.reset();
  QVERIFY(!ws.isReadOnly("orv.cfg"));
  QCOMPARE(boxes.count(), 0);
}

// Creates the QApplication the widgets need and runs every slot in order.
QTEST_MAIN(MainFormTest)
#include "main_window_test.moc"
