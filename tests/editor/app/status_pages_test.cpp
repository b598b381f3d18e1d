// The last five pages: the service's status files and its error log as the window shows them, emptying
// the error log, and the error-log limit that belongs to the main settings.

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include "app/main_window.h"
#include "gui_test_support.h"
#include "test_support.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;
using orv::test::crlf;

namespace {

const char* const ViewNames[] = {"Status_Syn", "Status_Tim", "Status_Imp", "status_mft", "Error_Log"};
const char* const FileNames[] = {"status.syn", "status.tim", "status.imp", "status.mft", "error.log"};

QString viewText(MainWindow& form, const char* name) { return child<QPlainTextEdit>(form, name)->toPlainText(); }

// What a view shows for a file: its text, with CR LF as line breaks.
QString shownFile(const std::string& bytes) {
  return shown(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::unique_ptr<MainWindow> startEditor(const Workspace& ws) {
  auto form = makeForm(ws.executableDir());
  if (!showAndActivate(*form)) return nullptr;
  return form;
}

void showErrorLogPage(MainWindow& form) { child<QTabWidget>(form, "PageControl1")->setCurrentIndex(8); }

const std::string PlainLog = cp(
    crlf({"12.03.2001 08:15:02\tChyba při čtení souboru C:\\ORV\\P100.PG", "12.03.2001 08:16:40\tSíť nedostupná  "}));

}  // namespace

class StatusPagesTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void noFilesEmptyViews();
  void viewsInFixedFont_data();
  void viewsInFixedFont();
  void filesShownWhole();
  void filesLookedForInCurrentDirectory();
  void windowPaintedBeforeFilesRead();
  void richTextErrorLog();
  void emptyErrorLogAsksFirst_data();
  void emptyErrorLogAsksFirst();
  void emptyMissingErrorLog();
  void emptyReadOnlyErrorLog();
  void emptyErrorLogInViewOnlyEditor();
  void errorLogLimitSavedFromField_data();
  void errorLogLimitSavedFromField();
};

void StatusPagesTest::noFilesEmptyViews() {
  Workspace ws;
  BoxAnswerer boxes;
  auto form = startEditor(ws);
  QVERIFY(form);
  QTest::qWait(20);
  QCOMPARE(boxes.count(), 0);
  for (const char* name : ViewNames) {
    auto* view = child<QPlainTextEdit>(*form, name);
    QVERIFY2(view, name);
    QVERIFY2(view->toPlainText().isEmpty(), name);
    QVERIFY2(view->isReadOnly(), name);
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
  }
  QCOMPARE(child<QSpinBox>(*form, "ErrorLogLimitSpin")->value(), 0);
  QVERIFY(!ws.exists("error.log"));
}

// Each view shows its text in the fixed 8-point font once it is shown or filled (it takes the font only
// then, after the window's first paint).
void StatusPagesTest::viewsInFixedFont_data() {
  QTest::addColumn<int>("view");
  QTest::addColumn<bool>("withFile");
  for (int i = 0; i < static_cast<int>(std::size(ViewNames)); ++i) {
    QTest::addRow("%s chosen", ViewNames[i]) << i << false;
    QTest::addRow("%s filled", ViewNames[i]) << i << true;
  }
}

void StatusPagesTest::viewsInFixedFont() {
  QFETCH(int, view);
  QFETCH(bool, withFile);
  Workspace ws;
  if (withFile) ws.write(FileNames[view], "obsah\r\n");
  BoxAnswerer boxes;
  auto form = startEditor(ws);
  QVERIFY(form);
  auto* pages = child<QTabWidget>(*form, "PageControl1");
  auto* shownView = child<QPlainTextEdit>(*form, ViewNames[view]);
  if (!withFile) {
    pages->setCurrentIndex(4 + view);
    QTRY_VERIFY(shownView->isVisible());
  } else {
    QCOMPARE(shownView->toPlainText(), QStringLiteral("obsah\n"));
  }
  // Courier New where the system has it, and in any case a fixed-pitch font: the files are columns.
  QCOMPARE(shownView->font().families().value(0), QStringLiteral("Courier New"));
  QVERIFY(QFontInfo(shownView->font()).fixedPitch());
  QCOMPARE(shownView->font().pointSize(), 8);
  QCOMPARE(shownView->document()->defaultFont().families(), shownView->font().families());
  QCOMPARE(shownView->document()->defaultFont().pointSize(), 8);
  // Another page chosen and this one again: the font stays.
  pages->setCurrentIndex(0);
  pages->setCurrentIndex(4 + view);
  QCOMPARE(shownView->font().pointSize(), 8);
  QCOMPARE(boxes.count(), 0);
}

void StatusPagesTest::filesShownWhole() {
  Workspace ws;
  std::vector<std::string> contents;
  for (const char* name : FileNames) {
    contents.push_back(cp(
        crlf({std::string("Soubor ") + name + ": běží", "\tŘádek s tabulátorem a mezerami   ", "", "Poslední řádek"})));
    ws.write(name, contents.back());
  }
  contents.back() = PlainLog;
  ws.write("error.log", PlainLog);
  // A status file that cannot be read as a file: its view stays empty, the others are filled.
  QVERIFY(QFile::remove(QString::fromStdString(ws.file("status.imp"))));
  QVERIFY(QDir(ws.path()).mkdir(QStringLiteral("status.imp")));

  BoxAnswerer boxes;
  auto form = startEditor(ws);
  QVERIFY(form);
  for (std::size_t i = 0; i < std::size(ViewNames); ++i) {
    const QString expected = i == 2 ? QString() : shownFile(contents[i]);
    QCOMPARE(viewText(*form, ViewNames[i]), expected);
  }
  QCOMPARE(boxes.count(), 0);

  // Read once, at the first activation: later changes of the files are not shown.
  ws.write("status.syn", "changed\r\n");
  form->activate();
  QTest::qWait(20);
  QCOMPARE(viewText(*form, "Status_Syn"), shownFile(contents[0]));
}

// The window is on the screen before the first status file is read: its first paint shows the views still
// empty (the other pages' column widths wait for that moment too, unless their page is chosen first).
void StatusPagesTest::windowPaintedBeforeFilesRead() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  for (const char* name : FileNames) ws.write(name, "obsah\r\n");
  auto form = makeForm(ws.executableDir());
  struct FirstPaint : QObject {
    MainWindow* form = nullptr;
    QStringList viewsAtFirstPaint;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched == form && event->type() == QEvent::Paint && viewsAtFirstPaint.isEmpty())
        for (const char* name : ViewNames) viewsAtFirstPaint << viewText(*form, name);
      return false;
    }
  } firstPaint;
  firstPaint.form = form.get();
  form->installEventFilter(&firstPaint);
  QVERIFY(showAndActivate(*form));
  QCOMPARE(firstPaint.viewsAtFirstPaint, QStringList(std::size(ViewNames), QString()));
  for (const char* name : ViewNames) QCOMPARE(viewText(*form, name), shownFile("obsah\r\n"));

  // A list page chosen before the window is up shows its columns fitted at once.
  auto early = makeForm(ws.executableDir());
  auto* timer = child<QTreeView>(*early, "TimerItemsView");
  const int unfitted = timer->columnWidth(0);
  child<QTabWidget>(*early, "PageControl1")->setCurrentIndex(1);
  QVERIFY(timer->columnWidth(0) != unfitted);
  QVERIFY(showAndActivate(*early));
  QCOMPARE(timer->columnWidth(0), child<QTreeView>(*form, "TimerItemsView")->columnWidth(0));
}

void StatusPagesTest::filesLookedForInCurrentDirectory() {
  Workspace ws;
  QVERIFY(QDir(ws.path()).mkdir(QStringLiteral("exe")));
  ws.write("exe/status.tim", "beside the executable\r\n");
  ws.write("exe/error.log", "beside the executable\r\n");
  ws.write("status.tim", "in the current directory\r\n");
  auto form = makeForm(ws.file("exe/"));
  QVERIFY(showAndActivate(*form));
  QCOMPARE(viewText(*form, "Status_Tim"), QStringLiteral("in the current directory\n"));
  QCOMPARE(viewText(*form, "Error_Log"), QString());
}

void StatusPagesTest::richTextErrorLog() {
  Workspace ws;
  ws.copyData("gui_error_log.rtf", "error.log");
  auto form = startEditor(ws);
  QVERIFY(form);
  QCOMPARE(viewText(*form, "Error_Log"),
           QStringLiteral("12.03.2001 08:15:02\tChyba při čtení souboru\nStránka 150, počet pokusů: 3"));
}

void StatusPagesTest::emptyErrorLogAsksFirst_data() {
  QTest::addColumn<int>("answer");
  QTest::newRow("No") << static_cast<int>(QMessageBox::No);
  QTest::newRow("Cancel") << static_cast<int>(QMessageBox::Cancel);
  QTest::newRow("Esc") << static_cast<int>(QMessageBox::Escape);
  QTest::newRow("Yes") << static_cast<int>(QMessageBox::Yes);
}

void StatusPagesTest::emptyErrorLogAsksFirst() {
  QFETCH(int, answer);
  const bool empties = answer == QMessageBox::Yes;
  Workspace ws;
  ws.write("error.log", PlainLog);
  auto form = startEditor(ws);
  QVERIFY(form);
  showErrorLogPage(*form);
  QCOMPARE(viewText(*form, "Error_Log"), shownFile(PlainLog));

  BoxAnswerer boxes(static_cast<QMessageBox::StandardButton>(answer));
  auto* button = child<QPushButton>(*form, "DelErrorLogBtn");
  QCOMPARE(button->text(), QStringLiteral("Vymazat"));
  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(boxes.waitForCount(1));
  QCOMPARE(boxes.count(), 1);
  const SeenBox box = boxes.seen().first();
  QCOMPARE(box.Text, EmptyLogQuestion);
  QCOMPARE(box.Title, CaptionWarning);
  QCOMPARE(box.Icon, QMessageBox::Question);
  QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(box.DefaultButton, QMessageBox::No);

  QCOMPARE(viewText(*form, "Error_Log"), empties ? QString() : shownFile(PlainLog));
  QVERIFY(ws.exists("error.log"));
  QCOMPARE(QByteArray::fromStdString(ws.read("error.log")),
           empties ? QByteArray() : QByteArray::fromStdString(PlainLog));
}

void StatusPagesTest::emptyMissingErrorLog() {
  Workspace ws;
  auto form = startEditor(ws);
  QVERIFY(form);
  showErrorLogPage(*form);
  BoxAnswerer boxes(QMessageBox::Yes);
  QTest::mouseClick(child<QPushButton>(*form, "DelErrorLogBtn"), Qt::LeftButton);
  QCOMPARE(boxes.count(), 1);  // the question only, no error
  QVERIFY(ws.exists("error.log"));
  QCOMPARE(ws.read("error.log"), std::string());
}

void StatusPagesTest::emptyReadOnlyErrorLog() {
  Workspace ws;
  ws.write("error.log", PlainLog);
  ws.setReadOnly("error.log", true);  // refused even where this process could write it (tests run as root)
  auto form = startEditor(ws);
  QVERIFY(form);
  showErrorLogPage(*form);
  BoxAnswerer boxes(QMessageBox::Yes);
  QTest::mouseClick(child<QPushButton>(*form, "DelErrorLogBtn"), Qt::LeftButton);
  QVERIFY(boxes.waitForCount(2));
  QCOMPARE(boxes.count(), 2);
  const SeenBox error = boxes.seen().last();
  QCOMPARE(error.Text, WriteFailed);
  QCOMPARE(error.Title, ErrorCaption);
  QCOMPARE(error.Icon, QMessageBox::Critical);
  QCOMPARE(error.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  QCOMPARE(viewText(*form, "Error_Log"), QString());
  QCOMPARE(QByteArray::fromStdString(ws.read("error.log")), QByteArray::fromStdString(PlainLog));
  QVERIFY(ws.isReadOnly("error.log"));
  QVERIFY(form->isVisible());
}

void StatusPagesTest::emptyErrorLogInViewOnlyEditor() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  ws.setReadOnly("orv.cfg", true);
  ws.write("error.log", PlainLog);
  BoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Yes});  // the locked notice, then the question
  auto form = startEditor(ws);
  QVERIFY(form);
  QVERIFY(boxes.waitForCount(1));
  QVERIFY(!form->editable());
  showErrorLogPage(*form);
  auto* button = child<QPushButton>(*form, "DelErrorLogBtn");
  QVERIFY(button->isEnabled());
  QVERIFY(child<QSpinBox>(*form, "ErrorLogLimitSpin")->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(boxes.seen().last().Text, EmptyLogQuestion);
  QCOMPARE(ws.read("error.log"), std::string());
  QVERIFY(ws.isReadOnly("orv.cfg"));
}

void StatusPagesTest::errorLogLimitSavedFromField_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("typed");  // empty: saved without touching the field
  QTest::addColumn<int>("shown");
  QTest::addColumn<QString>("saved");
  QTest::newRow("stored above the range") << "5000"
                                          << "" << 1024 << "1024";
  QTest::newRow("stored below the range") << "-20"
                                          << "" << 0 << "0";
  QTest::newRow("typed in the range") << "150"
                                      << "300" << 150 << "300";
  QTest::newRow("typed above the range") << "150"
                                         << "2000" << 150 << "1024";
}

void StatusPagesTest::errorLogLimitSavedFromField() {
  QFETCH(QString, stored);
  QFETCH(QString, typed);
  QFETCH(int, shown);
  QFETCH(QString, saved);
  Workspace ws;
  ws.write("orv.cfg",
           cp(crlf({"[SYNC_START]", "[MAIN]", "ERROR LOG LIMIT=" + stored.toStdString(), "[END]", "[SYNC_END]"})));
  auto form = startEditor(ws);
  QVERIFY(form);
  auto* limit = child<QSpinBox>(*form, "ErrorLogLimitSpin");
  QCOMPARE(limit->value(), shown);
  if (!typed.isEmpty()) {
    showErrorLogPage(*form);
    typeInto(limit, typed);
  }
  BoxAnswerer boxes;
  QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton);
  QVERIFY(!form->isVisible());
  QCOMPARE(boxes.count(), 0);
  const QByteArray file = QByteArray::fromStdString(ws.read("orv.cfg"));
  QVERIFY2(file.contains("\r\nERROR LOG LIMIT=" + saved.toLatin1() + "\r\n"), qPrintable(saved));
}

QTEST_MAIN(StatusPagesTest)
#include "status_pages_test.moc"
