// The last five pages: the service's status files and its error log as the window shows them and follows
// them while the service writes them, emptying the error log, and the error-log limit that belongs to the
// main settings.

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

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

// A page brought to the front as the user does: a click on its tab.
void clickTab(MainWindow& form, int page) {
  QTabBar* tabs = child<QTabWidget>(form, "PageControl1")->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
  QCOMPARE(tabs->currentIndex(), page);
}

void showErrorLogPage(MainWindow& form) { clickTab(form, 8); }

// The line over a page that says when its text was written.
QLabel* timeLine(MainWindow& form, const char* view) {
  return child<QWidget>(form, view)->parentWidget()->findChild<QLabel*>(QStringLiteral("StatusTimeLine"));
}
QString timeLineText(MainWindow& form, const char* view) { return timeLine(form, view)->text(); }

// A moment of local time, as the service's clock would give a file.
QDateTime localTime(int day, int hour, int minute, int second) {
  return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

void setWritten(const Workspace& ws, const char* name, const QDateTime& written) {
  QFile file(QString::fromStdString(ws.file(name)));
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
}

// The service's ways of writing a file: a new file renamed over the old one, and lines appended in place.
void replaceByRename(const Workspace& ws, const char* name, const std::string& bytes, const QDateTime& written) {
  const std::string fresh = std::string(name) + ".new";
  ws.write(fresh, bytes);
  setWritten(ws, fresh.c_str(), written);
  std::filesystem::rename(ws.file(fresh), ws.file(name));
}

void append(const Workspace& ws, const char* name, const std::string& bytes) {
  QFile file(QString::fromStdString(ws.file(name)));
  QVERIFY(file.open(QIODevice::Append));
  QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// Lines "001 …" to `count`, wider than the view, for scrolling.
std::string numberedLines(int from, int count) {
  std::string bytes;
  for (int i = from; i < from + count; ++i)
    bytes += QStringLiteral("%1 chyba při čtení stránky %2, soubor C:\\ORV\\DATA\\STRANKY\\P%2.PG\r\n")
                 .arg(i, 3, 10, QLatin1Char('0'))
                 .arg(100 + i)
                 .toStdString();
  return cp(bytes);
}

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
  void timeLineSaysWhenWritten();
  void pagesFollowTheirFiles();
  void fileGoneAndBack_data();
  void fileGoneAndBack();
  void keepsTheReadersPlace();
  void emptiedErrorLogFollowed();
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
  auto* shownView = child<QPlainTextEdit>(*form, ViewNames[view]);
  if (!withFile) {
    clickTab(*form, 4 + view);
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
  clickTab(*form, 0);
  clickTab(*form, 4 + view);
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

// Each page says in one line over its text when that text was written: the file's time of last change.
void StatusPagesTest::timeLineSaysWhenWritten() {
  Workspace ws;
  ws.write("status.syn", "Synchronizer běží\r\n");
  setWritten(ws, "status.syn", localTime(17, 13, 56, 25));
  ws.write("error.log", PlainLog);
  setWritten(ws, "error.log", localTime(3, 7, 5, 9));
  auto form = startEditor(ws);
  QVERIFY(form);
  QCOMPARE(timeLineText(*form, "Status_Syn"), QStringLiteral("Stav ze dne 17.12.2026 13:56:25"));
  QCOMPARE(timeLineText(*form, "Error_Log"), QStringLiteral("Stav ze dne 03.12.2026 07:05:09"));
  // A page whose file is missing shows neither text nor time.
  QCOMPARE(timeLineText(*form, "Status_Tim"), QString());
  // The line stands over the text and shows all of itself.
  for (int page : {4, 8}) {
    clickTab(*form, page);
    QLabel* line = timeLine(*form, page == 4 ? "Status_Syn" : "Error_Log");
    QTRY_VERIFY(line->isVisible());
    QVERIFY2(line->width() >= line->sizeHint().width(), qPrintable(line->text()));
    QVERIFY(line->geometry().bottom() <
            child<QWidget>(*form, page == 4 ? "Status_Syn" : "Error_Log")->geometry().top());
  }
}

// The service replaces status.syn (a new file renamed over it) and appends to error.log while the window is
// open: both pages show the new text and its time. The replaced file is followed in its turn: a line
// appended to it in place, and another replacement, show as well.
void StatusPagesTest::pagesFollowTheirFiles() {
  Workspace ws;
  const std::string firstStatus = cp(crlf({"Synchronizer spuštěn 17.12.2026 06:00:01", "Zprávy  112 stránek"}));
  ws.write("status.syn", firstStatus);
  ws.write("error.log", PlainLog);
  auto form = startEditor(ws);
  QVERIFY(form);
  QCOMPARE(viewText(*form, "Status_Syn"), shownFile(firstStatus));

  const std::string secondStatus = cp(crlf({"Synchronizer spuštěn 17.12.2026 06:00:01", "Zprávy  113 stránek"}));
  replaceByRename(ws, "status.syn", secondStatus, localTime(17, 13, 56, 25));
  const std::string newError = cp(crlf({"17.12.2026 13:57:00\tStránka 150 nebyla přenesena"}));
  append(ws, "error.log", newError);
  setWritten(ws, "error.log", localTime(17, 13, 57, 0));
  QTRY_COMPARE(viewText(*form, "Status_Syn"), shownFile(secondStatus));
  QTRY_COMPARE(timeLineText(*form, "Status_Syn"), QStringLiteral("Stav ze dne 17.12.2026 13:56:25"));
  QTRY_COMPARE(viewText(*form, "Error_Log"), shownFile(PlainLog + newError));
  QTRY_COMPARE(timeLineText(*form, "Error_Log"), QStringLiteral("Stav ze dne 17.12.2026 13:57:00"));

  // The new file is the one watched now, also when the old one lives on because a reader still holds it
  // open (on Windows no program may replace a file that another one holds open so).
  const std::string appended = cp(crlf({"Sport  64 stránek"}));
#ifndef _WIN32
  QFile oldFileHeld(QString::fromStdString(ws.file("status.syn")));
  QVERIFY(oldFileHeld.open(QIODevice::ReadOnly));
  replaceByRename(ws, "status.syn", secondStatus, localTime(17, 13, 56, 26));
  QTRY_COMPARE(timeLineText(*form, "Status_Syn"), QStringLiteral("Stav ze dne 17.12.2026 13:56:26"));
#endif
  append(ws, "status.syn", appended);
  QTRY_COMPARE(viewText(*form, "Status_Syn"), shownFile(secondStatus + appended));
  const std::string thirdStatus = cp(crlf({"Synchronizer zastaven 17.12.2026 14:00:00"}));
  replaceByRename(ws, "status.syn", thirdStatus, localTime(17, 14, 0, 0));
  QTRY_COMPARE(viewText(*form, "Status_Syn"), shownFile(thirdStatus));
  QTRY_COMPARE(timeLineText(*form, "Status_Syn"), QStringLiteral("Stav ze dne 17.12.2026 14:00:00"));
}

void StatusPagesTest::fileGoneAndBack_data() {
  QTest::addColumn<int>("file");
  for (int i = 0; i < static_cast<int>(std::size(FileNames)); ++i) QTest::newRow(FileNames[i]) << i;
}

// A file that goes away leaves its page empty, without a time; one that comes back is shown again.
void StatusPagesTest::fileGoneAndBack() {
  QFETCH(int, file);
  const char* name = FileNames[file];
  const char* view = ViewNames[file];
  Workspace ws;
  ws.write(name, cp("první\r\n"));
  BoxAnswerer boxes;
  auto form = startEditor(ws);
  QVERIFY(form);
  QCOMPARE(viewText(*form, view), QStringLiteral("první\n"));
  QVERIFY(!timeLineText(*form, view).isEmpty());

  QVERIFY(QFile::remove(QString::fromStdString(ws.file(name))));
  QTRY_COMPARE(viewText(*form, view), QString());
  QCOMPARE(timeLineText(*form, view), QString());

  ws.write(name, cp("druhý\r\n"));
  setWritten(ws, name, localTime(18, 9, 30, 0));
  QTRY_COMPARE(viewText(*form, view), QStringLiteral("druhý\n"));
  QTRY_COMPARE(timeLineText(*form, view), QStringLiteral("Stav ze dne 18.12.2026 09:30:00"));
  QCOMPARE(boxes.count(), 0);
}

// What the reader looks at stays in place: lines appended under it or a rewrite that changes only what
// follows leave the view scrolled where it was; a reader at the end of the log sees the new lines come.
void StatusPagesTest::keepsTheReadersPlace() {
  Workspace ws;
  ws.write("error.log", numberedLines(1, 200));
  auto form = startEditor(ws);
  QVERIFY(form);
  showErrorLogPage(*form);
  auto* log = child<QPlainTextEdit>(*form, "Error_Log");
  QTRY_VERIFY(log->isVisible());
  log->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(log, Qt::Key_PageDown);
  QTest::keyClick(log, Qt::Key_Right);
  const int top = log->verticalScrollBar()->value();
  const int left = log->horizontalScrollBar()->value();
  QVERIFY(top > 0);
  QVERIFY(top < log->verticalScrollBar()->maximum());

  append(ws, "error.log", numberedLines(201, 50));
  QTRY_COMPARE(viewText(*form, "Error_Log"), shownFile(numberedLines(1, 250)));
  QCOMPARE(log->verticalScrollBar()->value(), top);
  QCOMPARE(log->horizontalScrollBar()->value(), left);

  // Rewritten from a line below the first one in view.
  replaceByRename(ws, "error.log", numberedLines(1, 150) + numberedLines(500, 20), localTime(18, 10, 0, 0));
  QTRY_COMPARE(viewText(*form, "Error_Log"), shownFile(numberedLines(1, 150) + numberedLines(500, 20)));
  QCOMPARE(log->verticalScrollBar()->value(), top);
  QCOMPARE(log->horizontalScrollBar()->value(), left);
  // Nothing of the replaced text is kept for an undo, however long the window stays open.
  QVERIFY(!log->document()->isUndoAvailable());

  // At the end, the new lines come into view.
  QTest::keyClick(log, Qt::Key_End);
  QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
  const int end = log->verticalScrollBar()->value();
  append(ws, "error.log", numberedLines(600, 30));
  QTRY_COMPARE(viewText(*form, "Error_Log"),
               shownFile(numberedLines(1, 150) + numberedLines(500, 20) + numberedLines(600, 30)));
  QCOMPARE(log->verticalScrollBar()->value(), end + 30);
  QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());

  // Shorter than the place the reader was at: the view stays at the new end.
  replaceByRename(ws, "error.log", numberedLines(1, 5), localTime(18, 11, 0, 0));
  QTRY_COMPARE(viewText(*form, "Error_Log"), shownFile(numberedLines(1, 5)));
  QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
}

// "Vymazat" empties the file, and the page follows it from there: it shows the empty log with the time it
// was emptied, then only what the service writes afterwards.
void StatusPagesTest::emptiedErrorLogFollowed() {
  Workspace ws;
  ws.write("error.log", PlainLog);
  setWritten(ws, "error.log", localTime(3, 7, 5, 9));
  auto form = startEditor(ws);
  QVERIFY(form);
  showErrorLogPage(*form);
  BoxAnswerer boxes(QMessageBox::Yes);
  QTest::mouseClick(child<QPushButton>(*form, "DelErrorLogBtn"), Qt::LeftButton);
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(viewText(*form, "Error_Log"), QString());
  QTRY_VERIFY(timeLineText(*form, "Error_Log").startsWith(QStringLiteral("Stav ze dne ")));
  QVERIFY(timeLineText(*form, "Error_Log") != QStringLiteral("Stav ze dne 03.12.2026 07:05:09"));
  QCOMPARE(viewText(*form, "Error_Log"), QString());

  const std::string newError = cp(crlf({"18.12.2026 12:00:00\tSíť nedostupná"}));
  append(ws, "error.log", newError);
  QTRY_COMPARE(viewText(*form, "Error_Log"), shownFile(newError));
  QCOMPARE(boxes.count(), 1);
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
  QCOMPARE(timeLineText(*form, "Error_Log"), QString());
  QCOMPARE(QByteArray::fromStdString(ws.read("error.log")), QByteArray::fromStdString(PlainLog));
  QVERIFY(ws.isReadOnly("error.log"));
  QVERIFY(form->isVisible());

  // The page follows the file that kept its content: the service's next line brings all of it back.
  ws.setReadOnly("error.log", false);
  const std::string newError = cp(crlf({"18.12.2026 12:00:00\tSíť nedostupná"}));
  append(ws, "error.log", newError);
  QTRY_COMPARE(viewText(*form, "Error_Log"), shownFile(PlainLog + newError));
  QVERIFY(!timeLineText(*form, "Error_Log").isEmpty());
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
