// The "Synchronizer" page's main settings: how the record reaches the fields at activation, what typing
// does in them (upper case, two characters, moving on), the network check box, the spin fields and the
// page's tab order.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest>

#include "app/main_window.h"
#include "gui_test_support.h"
#include "test_support.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;

namespace {

// Card pairs first, then network pairs. pairTexts reads them in this order, so KAVREN
// CARD=AABBCCDDEEFF shows as AA..FF in Pc1..Pc6 and KAVREN NET=11223344 as 11..44 in Pn1..Pn4.
const char* const PairFields[] = {"Pc1", "Pc2", "Pc3", "Pc4", "Pc5", "Pc6", "Pn1", "Pn2", "Pn3", "Pn4"};

// A file whose synchronizer section holds one [MAIN] block with `lines`.
std::string mainBlock(std::initializer_list<std::string_view> lines) {
  // Each given line is passed through cp and ended by CR LF, between the section and block openers
  // and their closers.
  std::string file = cp(crlf({"[SYNC_START]", "[MAIN]"}));
  for (std::string_view line : lines) file += cp(line) + "\r\n";
  return file + cp(crlf({"[END]", "[SYNC_END]"}));
}

// The ten pair texts in PairFields order, so whole rows can be compared as one list.
QStringList pairTexts(MainWindow& form) {
  QStringList texts;
  for (const char* name : PairFields) texts << child<QLineEdit>(form, name)->text();
  return texts;
}

struct Page {
  // The fields are looked up by object name. CheckBox1 is the network check box whose tick
  // disables the network group (see networkCheckBox).
  explicit Page(MainWindow& form)
      : Network(child<QCheckBox>(form, "CheckBox1")),
        Socket(child<QLineEdit>(form, "Socket")),
        Ck1(child<QLineEdit>(form, "Ck1")),
        Ck2(child<QLineEdit>(form, "Ck2")),
        TimerValue(child<QSpinBox>(form, "TimerValue")),
        DelayLoopSpin(child<QSpinBox>(form, "DelayLoopSpin")),
        ErrorLogLimitSpin(child<QSpinBox>(form, "ErrorLogLimitSpin")),
        LangVer(child<QComboBox>(form, "LangVer")) {}
  QCheckBox* Network;
  QLineEdit* Socket;
  QLineEdit* Ck1;
  QLineEdit* Ck2;
  QSpinBox* TimerValue;
  QSpinBox* DelayLoopSpin;
  QSpinBox* ErrorLogLimitSpin;
  QComboBox* LangVer;
};

// A started editor on `file` (none when empty), active, with the network group open for typing.
std::unique_ptr<MainWindow> startEditor(const Workspace& ws, const std::string& file, bool openNetwork = true) {
  // An empty file text writes nothing, so the window starts without orv.cfg at all.
  if (!file.empty()) ws.write("orv.cfg", file);
  auto form = makeForm(ws.executableDir());
  // Returns null when the window cannot be shown and activated; every caller checks with
  // QVERIFY(form).
  if (!showAndActivate(*form)) return nullptr;
  // The check box starts ticked, with the network fields disabled. One click unticks it so those
  // fields take typing.
  if (openNetwork) clickCheckBox(child<QCheckBox>(*form, "CheckBox1"));
  return form;
}

}  // namespace

class SyncPageTest : public QObject {
  Q_OBJECT
private slots:
  // Keeps the application running when a test's window is closed, so later test functions still
  // have an application.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void fieldsBeforeActivation();
  void emptyRecord_data();
  void emptyRecord();
  void recordValuesShown_data();
  void recordValuesShown();
  void languageList_data();
  void languageList();
  void twoCharactersMoveOn_data();
  void twoCharactersMoveOn();
  void noMoveOnBeforeActivation();
  void noMoveOnForEditorText();
  void typedLettersUpperCase();
  void pairFieldsTakeTwoCharacters();
  void networkCheckBox();
  void spinFields_data();
  void spinFields();
  void wheelTurnsOnlyTheFocusedField_data();
  void wheelTurnsOnlyTheFocusedField();
  void tabOrderAndAccelerators();
};

// Before the first activation the fields hold the form's own texts; only showAndActivate copies
// the record in. INIT TIME=10:20 is then split into Ck1 "10" and Ck2 "20", and LANGUAGE=D selects
// "němčina".
void SyncPageTest::fieldsBeforeActivation() {
  Workspace ws;
  ws.write("orv.cfg", mainBlock({"KAVREN NET=11223344", "KAVREN CARD=AABBCCDDEEFF", "KAVREN SOCKET=1234", "TIMER=5000",
                                 "INIT TIME=10:20", "LANGUAGE=D", "LOOP DELAY=40", "ERROR LOG LIMIT=100"}));
  auto form = makeForm(ws.executableDir());
  Page page(*form);
  // The form's own texts until the first activation copies the record in.
  QCOMPARE(pairTexts(*form), QStringList(std::size(PairFields), QStringLiteral("00")));
  QCOMPARE(page.Socket->text(), QStringLiteral("0000"));
  QCOMPARE(page.Ck1->text(), QStringLiteral("01"));
  QCOMPARE(page.Ck2->text(), QStringLiteral("30"));
  // The form's own timer value is 10000, unlike both the file's 5000 and the record's 3000.
  QCOMPARE(page.TimerValue->value(), 10000);
  QCOMPARE(page.DelayLoopSpin->value(), 0);
  QCOMPARE(page.ErrorLogLimitSpin->value(), 0);
  QVERIFY(page.Network->isChecked());

  QVERIFY(showAndActivate(*form));
  QCOMPARE(pairTexts(*form), QStringList({"AA", "BB", "CC", "DD", "EE", "FF", "11", "22", "33", "44"}));
  QCOMPARE(page.Socket->text(), QStringLiteral("1234"));
  QCOMPARE(page.Ck1->text(), QStringLiteral("10"));
  QCOMPARE(page.Ck2->text(), QStringLiteral("20"));
  QCOMPARE(page.TimerValue->value(), 5000);
  QCOMPARE(page.LangVer->currentText(), QStringLiteral("němčina"));
  QCOMPARE(page.DelayLoopSpin->value(), 40);
  QCOMPARE(page.ErrorLogLimitSpin->value(), 100);
}

void SyncPageTest::emptyRecord_data() {
  QTest::addColumn<QByteArray>("file");  // empty: no file
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<QString>("socket");
  QTest::addColumn<QString>("hour");
  QTest::addColumn<QString>("minute");
  QTest::addColumn<int>("timer");
  QTest::addColumn<int>("language");
  QTest::addColumn<int>("delay");
  QTest::addColumn<int>("limit");

  // Used only for the view-only row. Its values (8060, 20000, Q) must not show there, which proves
  // the fields come from the window's own record and not from the read-only file.
  const QByteArray full = QByteArray::fromStdString(mainBlock({"KAVREN SOCKET=8060", "TIMER=20000", "LANGUAGE=Q"}));
  const QByteArray noSync = QByteArray::fromStdString(
      cp(crlf({"[MFTP_START]", "[PAGE]    @Titulky", "PAGE=888", "INTERVAL=60", "[END]", "[MFTP_END]"})));
  // The record as the window creates it: numbers 0 (timer brought to 3000), texts empty, no language.
  QTest::newRow("no file") << QByteArray() << false << ""
                           << ""
                           << "" << 3000 << -1 << 0 << 0;
  // A file whose only section is MFTP gives the same fields as no file at all: no synchronizer
  // values are read.
  QTest::newRow("no synchronizer section") << noSync << false << ""
                                           << ""
                                           << "" << 3000 << -1 << 0 << 0;
  // With orv.cfg read-only the editor opens view-only. BoxAnswerer dismisses its notice, and the
  // fields show the empty record.
  QTest::newRow("view-only") << full << true << ""
                             << ""
                             << "" << 3000 << -1 << 0 << 0;
  // A section that is read starts from its own values, kept for every absent key.
  const QByteArray noMain = QByteArray::fromStdString(cp(crlf({"[SYNC_START]", "[SYNC_END]"})));
  // An empty synchronizer section brings its own defaults: socket 0000, time 01:30, timer 30000,
  // language index 8 ("nevyužito"), delay and limit 150. The empty record instead has zeros, with
  // its timer 0 raised to the spin minimum 3000.
  QTest::newRow("section without [MAIN]") << noMain << false << "0000"
                                          << "01"
                                          << "30" << 30000 << 8 << 150 << 150;
}

void SyncPageTest::emptyRecord() {
  QFETCH(QByteArray, file);
  QFETCH(bool, readOnly);
  QFETCH(QString, socket);
  QFETCH(QString, hour);
  QFETCH(QString, minute);
  QFETCH(int, timer);
  QFETCH(int, language);
  QFETCH(int, delay);
  QFETCH(int, limit);

  Workspace ws;
  if (!file.isEmpty()) ws.write("orv.cfg", file.toStdString());
  if (readOnly) ws.setReadOnly("orv.cfg", true);
  BoxAnswerer boxes;  // the locked notice of the view-only editor
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  Page page(*form);
  QCOMPARE(pairTexts(*form), QStringList(std::size(PairFields), QStringLiteral("00")));
  QCOMPARE(page.Socket->text(), socket);
  QCOMPARE(page.Ck1->text(), hour);
  QCOMPARE(page.Ck2->text(), minute);
  QCOMPARE(page.TimerValue->value(), timer);
  // The spin box text is the bare number, with no prefix or suffix.
  QCOMPARE(page.TimerValue->text(), QString::number(timer));
  // The list always holds all nine languages; -1 means no item is selected.
  QCOMPARE(page.LangVer->count(), 9);
  QCOMPARE(page.LangVer->currentIndex(), language);
  QCOMPARE(page.DelayLoopSpin->value(), delay);
  QCOMPARE(page.ErrorLogLimitSpin->value(), limit);
}

void SyncPageTest::recordValuesShown_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("pairs");  // Pc1..Pc6, Pn1..Pn4
  QTest::addColumn<QString>("socket");
  QTest::addColumn<QString>("hour");
  QTest::addColumn<QString>("minute");
  QTest::addColumn<int>("timer");
  QTest::addColumn<int>("delay");
  QTest::addColumn<int>("limit");

  const QStringList zeros(10, QStringLiteral("00"));
  // Hex pairs are split two characters at a time and shown upper case: NET 0000a1B2 gives Pn 00,
  // 00, A1, B2. Keys left out keep the section's defaults.
  QTest::newRow("as written") << QStringList{"KAVREN NET=0000a1B2", "KAVREN CARD=00C0DF1A2B3C", "KAVREN SOCKET=8060",
                                             "TIMER=30000",         "INIT TIME=01:30",          "LOOP DELAY=140",
                                             "ERROR LOG LIMIT=150"}
                              << QStringList{"00", "C0", "DF", "1A", "2B", "3C", "00", "00", "A1", "B2"} << "8060"
                              << "01"
                              << "30" << 30000 << 140 << 150;
  // Values below a spin range come to its minimum: 100 gives 3000, -5 and -1 give 0. The time and
  // socket keep the section's 01:30 and 0000.
  QTest::newRow("below the ranges") << QStringList{"TIMER=100", "LOOP DELAY=-5", "ERROR LOG LIMIT=-1"} << zeros
                                    << "0000"
                                    << "01"
                                    << "30" << 3000 << 0 << 0;
  // Values above a range come to its maximum: 99999 gives 60000, 999 gives 500, 5000 gives 1024.
  QTest::newRow("above the ranges") << QStringList{"TIMER=99999", "LOOP DELAY=999", "ERROR LOG LIMIT=5000"} << zeros
                                    << "0000"
                                    << "01"
                                    << "30" << 60000 << 500 << 1024;
  // Spaces around each part are dropped but no zero is added: " 7 : 5 " shows as "7" and "5".
  QTest::newRow("time parts trimmed") << QStringList{"INIT TIME= 7 : 5 "} << zeros << "0000"
                                      << "7"
                                      << "5" << 30000 << 150 << 150;
  // Without a colon the hour field is empty and the whole text goes to the minute field.
  QTest::newRow("time without colon") << QStringList{"INIT TIME=1230"} << zeros << "0000"
                                      << ""
                                      << "1230" << 30000 << 150 << 150;
  // The minute field takes at most 20 characters after the colon; a longer text set here stays whole.
  QTest::newRow("long minute part") << QStringList{"INIT TIME=12:3456789012345678901234"} << zeros << "0000"
                                    << "12"
                                    << "34567890123456789012" << 30000 << 150 << 150;
  // The socket is shown upper case, so ab1f reads AB1F.
  QTest::newRow("lower-case socket") << QStringList{"KAVREN SOCKET=ab1f"} << zeros << "AB1F"
                                     << "01"
                                     << "30" << 30000 << 150 << 150;
}

void SyncPageTest::recordValuesShown() {
  QFETCH(QStringList, lines);
  QFETCH(QStringList, pairs);
  QFETCH(QString, socket);
  QFETCH(QString, hour);
  QFETCH(QString, minute);
  QFETCH(int, timer);
  QFETCH(int, delay);
  QFETCH(int, limit);

  Workspace ws;
  std::string file = cp(crlf({"[SYNC_START]", "[MAIN]"}));
  for (const QString& line : lines) file += cp(line.toStdString()) + "\r\n";
  file += cp(crlf({"[END]", "[SYNC_END]"}));
  // The network group stays ticked; this test only reads the fields and never types.
  auto form = startEditor(ws, file, false);
  QVERIFY(form);
  Page page(*form);
  QCOMPARE(pairTexts(*form), pairs);
  QCOMPARE(page.Socket->text(), socket);
  QCOMPARE(page.Ck1->text(), hour);
  QCOMPARE(page.Ck2->text(), minute);
  QCOMPARE(page.TimerValue->value(), timer);
  QCOMPARE(page.DelayLoopSpin->value(), delay);
  QCOMPARE(page.ErrorLogLimitSpin->value(), limit);
}

void SyncPageTest::languageList_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("selected");
  QTest::addColumn<QString>("shown");

  // The letter in LANGUAGE= picks the index: Q gives 0, D gives 1, Z gives 4, c gives 6 (lower
  // case is accepted), R gives 7. A blank value gives 8. A letter outside the table selects
  // nothing and shows an empty text.
  QTest::newRow("Q") << "LANGUAGE=Q" << 0 << "polština, angličtina";
  QTest::newRow("Z") << "LANGUAGE=Z" << 4 << "francouzština";
  QTest::newRow("lower-case c") << "LANGUAGE=c" << 6 << "čeština";
  QTest::newRow("R") << "LANGUAGE=R" << 7 << "rumunština";
  QTest::newRow("blank") << "LANGUAGE=" << 8 << "nevyužito";
  QTest::newRow("outside the table") << "LANGUAGE=X" << -1 << "";
}

void SyncPageTest::languageList() {
  QFETCH(QString, line);
  QFETCH(int, selected);
  QFETCH(QString, shown);

  Workspace ws;
  auto form = startEditor(ws, mainBlock({line.toStdString()}), false);
  QVERIFY(form);
  Page page(*form);
  const QStringList expected{"polština, angličtina",
                             "němčina",
                             "švédština, finština",
                             "italština",
                             "francouzština",
                             "srbochorvatština,španělština,portugalština",
                             "čeština",
                             "rumunština",
                             "nevyužito"};
  QStringList items;
  for (int i = 0; i < page.LangVer->count(); ++i) items << page.LangVer->itemText(i);
  QCOMPARE(items, expected);
  // A non-editable combo cannot show a typed value, so a letter outside the table can only leave
  // the selection at -1.
  QVERIFY(!page.LangVer->isEditable());  // picked from the list, never typed
  QCOMPARE(page.LangVer->currentIndex(), selected);
  QCOMPARE(page.LangVer->currentText(), shown);
}

// A second character moves the focus to the next field in its row. The last field of a row (Pc6,
// Pn4, Ck2) keeps it, Socket never moves on, and a single character stays.
void SyncPageTest::twoCharactersMoveOn_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("focusAfter");

  QTest::newRow("Pc1") << "Pc1"
                       << "12"
                       << "Pc2";
  QTest::newRow("Pc3") << "Pc3"
                       << "ab"
                       << "Pc4";
  QTest::newRow("Pc5") << "Pc5"
                       << "0f"
                       << "Pc6";
  QTest::newRow("Pc6 keeps it") << "Pc6"
                                << "12"
                                << "Pc6";
  QTest::newRow("Pn1") << "Pn1"
                       << "12"
                       << "Pn2";
  QTest::newRow("Pn3") << "Pn3"
                       << "12"
                       << "Pn4";
  QTest::newRow("Pn4 keeps it") << "Pn4"
                                << "12"
                                << "Pn4";
  QTest::newRow("socket keeps it") << "Socket"
                                   << "12"
                                   << "Socket";
  QTest::newRow("Ck1") << "Ck1"
                       << "12"
                       << "Ck2";
  QTest::newRow("Ck2 keeps it") << "Ck2"
                                << "12"
                                << "Ck2";
  QTest::newRow("one character") << "Pc3"
                                 << "1"
                                 << "Pc3";
}

void SyncPageTest::twoCharactersMoveOn() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, focusAfter);

  Workspace ws;
  // The network group is opened so the pair and socket fields are enabled for typing.
  auto form = startEditor(ws, "");
  QVERIFY(form);
  // Object names are ASCII, so Latin-1 gives the same bytes that child expects.
  auto* edit = child<QLineEdit>(*form, field.toLatin1().constData());
  typeInto(edit, typed);
  QVERIFY(QApplication::focusWidget());
  QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void SyncPageTest::noMoveOnBeforeActivation() {
  Workspace ws;
  auto form = makeForm(ws.executableDir());
  form->show();
  // The test needs a window that is shown but not yet activated. On a platform where showing
  // already activates the window, that state cannot be reached.
  if (form->activationFinished()) QSKIP("this platform activates the window while showing it");
  auto* pc3 = child<QLineEdit>(*form, "Pc3");
  QVERIFY(pc3->isEnabled());
  // Two characters in Pc3 before activation leave the focus in Pc3, while the same keys after
  // activation move to Pc4.
  typeInto(pc3, QStringLiteral("12"));
  QCOMPARE(pc3->text(), QStringLiteral("12"));
  QCOMPARE(form->focusWidget(), pc3);
  // Activation still completes afterwards, so the earlier checks ran before it had finished.
  QTRY_VERIFY(form->activationFinished());
}

void SyncPageTest::noMoveOnForEditorText() {
  Workspace ws;
  auto form = startEditor(ws, mainBlock({"KAVREN CARD=AABBCCDDEEFF"}));
  QVERIFY(form);
  // Activation filled every pair field with two characters; none of that moved the focus into the page.
  QVERIFY(QApplication::focusWidget());
  // Filling the ten pair fields during activation did not leave the focus in any field whose name
  // starts with P.
  QVERIFY(!QApplication::focusWidget()->objectName().startsWith(QStringLiteral("P")));
  auto* pc3 = child<QLineEdit>(*form, "Pc3");
  auto* ck1 = child<QLineEdit>(*form, "Ck1");
  for (QLineEdit* edit : {pc3, ck1}) {
    edit->setFocus();
    // Text set by code, even two characters, leaves the focus where it is; only typing moves on.
    edit->setText(QStringLiteral("12"));
    QCOMPARE(QApplication::focusWidget(), edit);
  }
  // Shortening a full field and typing one character makes two again: that moves on.
  pc3->setFocus();
  // The cursor goes to the end, so Backspace turns "12" into "1" and the 9 makes "19".
  pc3->end(false);
  QTest::keyClick(pc3, Qt::Key_Backspace);
  QCOMPARE(QApplication::focusWidget(), pc3);
  QTest::keyClick(pc3, Qt::Key_9);
  QCOMPARE(pc3->text(), QStringLiteral("19"));
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Pc4"));
}

void SyncPageTest::typedLettersUpperCase() {
  Workspace ws;
  auto form = startEditor(ws, "");
  QVERIFY(form);
  for (const char* name : PairFields) {
    auto* edit = child<QLineEdit>(*form, name);
    // Each pair field is filled and checked in turn; moving on after the second key does not
    // matter because typeInto targets the edit itself.
    typeInto(edit, QStringLiteral("fz"));
    QCOMPARE(edit->text(), QStringLiteral("FZ"));
  }
  Page page(*form);
  // The socket also raises letters beyond a–f and takes nine characters without moving on.
  typeInto(page.Socket, QStringLiteral("abcdefxyz"));
  QCOMPARE(page.Socket->text(), QStringLiteral("ABCDEFXYZ"));
  // Only a to z change case; letters with diacritics stay as typed.
  typeInto(page.Socket, QString());
  typeAtCursor(page.Socket, QStringLiteral("ač"));
  QCOMPARE(page.Socket->text(), QStringLiteral("Ač"));
  // The time fields keep letters in lower case.
  typeInto(page.Ck1, QStringLiteral("ab"));
  QCOMPARE(page.Ck1->text(), QStringLiteral("ab"));
  typeInto(page.Ck2, QStringLiteral("cd"));
  QCOMPARE(page.Ck2->text(), QStringLiteral("cd"));
}

void SyncPageTest::pairFieldsTakeTwoCharacters() {
  Workspace ws;
  auto form = startEditor(ws, "");
  QVERIFY(form);
  Page page(*form);
  // The two time fields and the ten pair fields take at most two characters each: "123" leaves
  // "12".
  QList<QLineEdit*> limited{page.Ck1, page.Ck2};
  for (const char* name : PairFields) limited << child<QLineEdit>(*form, name);
  for (QLineEdit* edit : limited) {
    typeInto(edit, QStringLiteral("123"));  // the third key reaches the field itself, whatever has the focus
    QVERIFY2(edit->text() == QStringLiteral("12"), qPrintable(edit->objectName() + ": " + edit->text()));
  }
  // The socket has no such limit.
  typeInto(page.Socket, QStringLiteral("123456789"));
  QCOMPARE(page.Socket->text(), QStringLiteral("123456789"));
}

void SyncPageTest::networkCheckBox() {
  Workspace ws;
  auto form = startEditor(ws, "", false);
  QVERIFY(form);
  Page page(*form);
  auto* group = child<QGroupBox>(*form, "GroupBox1");
  QList<QWidget*> network{group};
  for (const char* name : {"Pc1", "Pc2", "Pc3", "Pc4", "Pc5", "Pc6", "Pn1", "Pn2", "Pn3", "Pn4", "Socket"})
    network << child<QLineEdit>(*form, name);
  // Exactly three labels in the network group follow the check box with the eleven fields.
  const auto labels = group->findChildren<QLabel*>();
  QCOMPARE(labels.size(), 3);
  for (QLabel* label : labels) network << label;

  const auto allEnabled = [&](bool enabled) {
    for (QWidget* w : network)
      if (w->isEnabled() != enabled) return false;
    return true;
  };
  // Ticked protects the network settings from editing.
  QVERIFY(page.Network->isChecked());
  // While ticked, the whole group is disabled but the check box itself stays enabled, so it can
  // always be unticked.
  QVERIFY(allEnabled(false));
  QVERIFY(page.Network->isEnabled());
  clickCheckBox(page.Network);
  QVERIFY(!page.Network->isChecked());
  QVERIFY(allEnabled(true));
  clickCheckBox(page.Network);
  QVERIFY(page.Network->isChecked());
  QVERIFY(allEnabled(false));
  // The time group does not follow the check box.
  QVERIFY(child<QGroupBox>(*form, "GroupBox2")->isEnabled());
  QVERIFY(page.Ck1->isEnabled());
}

void SyncPageTest::spinFields_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("minimum");
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("step");

  // Timer 3000..60000 in steps of 100, delay 0..500 by 20, error log limit 0..1024 by 50.
  QTest::newRow("TimerValue") << "TimerValue" << 3000 << 60000 << 100;
  QTest::newRow("DelayLoopSpin") << "DelayLoopSpin" << 0 << 500 << 20;
  QTest::newRow("ErrorLogLimitSpin") << "ErrorLogLimitSpin" << 0 << 1024 << 50;
}

void SyncPageTest::spinFields() {
  QFETCH(QString, name);
  QFETCH(int, minimum);
  QFETCH(int, maximum);
  QFETCH(int, step);

  Workspace ws;
  // Each start value lies inside its range by more than one step, so Up and Down never stop at a
  // bound. For example, the timer goes 5000, then 5100, then 4900.
  auto form = startEditor(ws, mainBlock({"TIMER=5000", "LOOP DELAY=100", "ERROR LOG LIMIT=100"}), false);
  QVERIFY(form);
  auto* spin = child<QSpinBox>(*form, name.toLatin1().constData());
  auto* elsewhere = child<QLineEdit>(*form, "Ck1");
  QCOMPARE(spin->minimum(), minimum);
  QCOMPARE(spin->maximum(), maximum);
  QCOMPARE(spin->singleStep(), step);

  // The arrow keys step by the field's step.
  spin->setFocus();
  const int start = spin->value();
  QTest::keyClick(spin, Qt::Key_Up);
  QCOMPARE(spin->value(), start + step);
  QTest::keyClick(spin, Qt::Key_Down);
  QTest::keyClick(spin, Qt::Key_Down);
  QCOMPARE(spin->value(), start - step);

  // Typed values outside the range come to the nearer bound when the field loses the focus.
  const auto typeAndLeave = [&](const QString& text) {
    typeInto(spin, text);
    // The value is corrected only when the field loses the focus; Ck1 is a field outside the spin
    // boxes to move it to.
    elsewhere->setFocus();
    return spin->value();
  };
  QCOMPARE(typeAndLeave(QString::number(maximum + 1)), maximum);
  QCOMPARE(spin->text(), QString::number(maximum));
  QCOMPARE(typeAndLeave(QString::number(maximum * 10)), maximum);
  // With a minimum of 0, minimum - 1 is typed as "-1".
  QCOMPARE(typeAndLeave(minimum > 0 ? QString::number(minimum - 1) : QStringLiteral("-1")), minimum);
  QCOMPARE(spin->text(), QString::number(minimum));
  // A value that is not a multiple of the step is kept, e.g. 3101 for the timer.
  QCOMPARE(typeAndLeave(QString::number(minimum + step + 1)), minimum + step + 1);  // any whole number within
}

void SyncPageTest::wheelTurnsOnlyTheFocusedField_data() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"TimerValue", "DelayLoopSpin", "LangVer", "ErrorLogLimitSpin"}) QTest::newRow(name) << name;
}

void SyncPageTest::wheelTurnsOnlyTheFocusedField() {
  QFETCH(QString, name);
  Workspace ws;
  auto form = startEditor(ws, mainBlock({"TIMER=5000", "LANGUAGE=D", "LOOP DELAY=100", "ERROR LOG LIMIT=100"}), false);
  QVERIFY(form);
  auto* field = child<QWidget>(*form, name.toLatin1().constData());
  auto* pages = child<QTabWidget>(*form, "PageControl1");
  // Selects the tab page that holds the field, walking up its parents, so the field is visible
  // before wheel events are sent.
  for (QWidget* page = field; page; page = page->parentWidget())
    if (pages->indexOf(page) >= 0) pages->setCurrentWidget(page);
  QVERIFY(field->isVisible());
  const auto shown = [field] {
    if (auto* list = qobject_cast<QComboBox*>(field)) return list->currentText();
    return qobject_cast<QSpinBox*>(field)->text();
  };
  const auto turnWheel = [field] {
    const QPoint at = field->rect().center();
    // An angle delta of 120 is one notch of the wheel upwards.
    QWheelEvent up(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &up);
  };
  const QString before = shown();

  // The mouse passes over the field on its way elsewhere: the setting stays, and the wheel does not take
  // the focus to the field either.
  child<QPushButton>(*form, "Button1")->setFocus();
  // The wheel reaches the field while Button1 has the focus; the value must stay.
  turnWheel();
  QCOMPARE(shown(), before);
  // A focus policy that includes WheelFocus would let the wheel take the focus to the field, which
  // the next check also rules out.
  QVERIFY((field->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
  QVERIFY(!field->hasFocus());

  // In the field, the wheel turns it.
  field->setFocus();
  // With the focus in the field, one notch changes the shown value.
  turnWheel();
  QVERIFY(shown() != before);
}

void SyncPageTest::tabOrderAndAccelerators() {
  Workspace ws;
  // The copied file supplies rows for the folder list, so a row can be selected.
  ws.copyData("gui_lists.cfg");
  auto form = startEditor(ws, "");
  QVERIFY(form);
  auto* folders = child<QTreeView>(*form, "PageView");
  // Disabled buttons take no focus, so without a selected row Tab would skip ModifyPagesBtn and
  // DelPagesBtn.
  clickRow(folders, 0);  // so that "Upravit" and "Odebrat" can take the focus too
  QTRY_VERIFY(child<QPushButton>(*form, "ModifyPagesBtn")->isEnabled());

  const QStringList expected{"CheckBox1",   "Pc1",           "Pc2",        "Pc3",         "Pc4",
                             "Pc5",         "Pc6",           "Pn1",        "Pn2",         "Pn3",
                             "Pn4",         "Socket",        "TimerValue", "Ck1",         "Ck2",
                             "LangVer",     "DelayLoopSpin", "PageView",   "AddPagesBtn", "ModifyPagesBtn",
                             "DelPagesBtn", "PagesList"};
  // TabFocusReason starts the walk as if the check box had been reached by Tab.
  child<QCheckBox>(*form, "CheckBox1")->setFocus(Qt::TabFocusReason);
  QStringList walked;
  for (int i = 0; i < expected.size(); ++i) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    walked << focused->objectName();
    // Each Tab is sent to the widget that has the focus at that moment, so the list records the
    // order the user would walk.
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  QCOMPARE(walked, expected);

  // Each label's accelerator leads to the field it names.
  const QList<QPair<QString, QString>> buddies{
      {"&Síťová karta Kavren", "Pc1"},           {"Číslo sítě &Kavren", "Pn1"}, {"IP&X soket", "Socket"},
      {"&Interval prozkoumávání", "TimerValue"}, {"Č&as rekonfigurace", "Ck1"}, {"&Jazyková verze stránky", "LangVer"},
      {"&Zpoždění cyklu", "DelayLoopSpin"}};
  const auto labels = form->findChildren<QLabel*>();
  for (const auto& [text, buddy] : buddies) {
    // Labels are found by their full text, including the & that marks the accelerator letter.
    const auto it = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    QVERIFY2(it != labels.end(), qPrintable(text));
    // The label's buddy is the widget its accelerator moves the focus to.
    QVERIFY2((*it)->buddy() && (*it)->buddy()->objectName() == buddy, qPrintable(text));
  }
}

QTEST_MAIN(SyncPageTest)
#include "sync_page_test.moc"
