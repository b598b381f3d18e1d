// The main window's end while the user is still at work in it: whatever is open, destroying the window
// frees the list views before the rows they show. The test program also runs under AddressSanitizer
// (scripts/test.sh), where a read of a freed row ends it. And the editor's end by a signal while it loads:
// the file's read-only attribute, its lock while a section is read, never stays behind.

#include "app/main_window.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>
#include <chrono>
#include <csignal>

#include "gui_test_support.h"
#include "test_support.h"

using namespace orv;
using namespace orv::guitest;

class MainFormLifetimeTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void destroyVisibleWindowWithRenameBoxOpen_data();
  void destroyVisibleWindowWithRenameBoxOpen();
#ifndef _WIN32
  // Signals are POSIX's; a Windows console's Ctrl-C comes another way.
  void signalWhileLoadingLeavesTheFileWritable_data();
  void signalWhileLoadingLeavesTheFileWritable();
#endif
};

void MainFormLifetimeTest::destroyVisibleWindowWithRenameBoxOpen_data() {
  QTest::addColumn<QString>("list");
  QTest::newRow("folders") << "PageView";
  QTest::newRow("timer") << "TimerItemsView";
  QTest::newRow("import") << "ImportItemsView";
  QTest::newRow("MFTP") << "MFTPItemsView";
}

void MainFormLifetimeTest::destroyVisibleWindowWithRenameBoxOpen() {
  QFETCH(QString, list);
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string before = ws.read("orv.cfg");
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  auto* view = child<QTreeView>(*form, list.toLatin1().constData());
  QVERIFY(view);
  auto* pages = child<QTabWidget>(*form, "PageControl1");
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(view)) pages->setCurrentIndex(i);

  clickRow(view, 1);
  view->edit(view->model()->index(1, 0));
  QLineEdit* renameBox = nullptr;
  QTRY_VERIFY((renameBox = qobject_cast<QLineEdit*>(view->indexWidget(view->model()->index(1, 0)))));
  QVERIFY(renameBox->hasFocus());
  typeAtCursor(renameBox, QStringLiteral(" rozepsáno"));
  QVERIFY(form->isVisible());

  form.reset();
  QApplication::processEvents();
  // Ending the window is no save.
  QCOMPARE(ws.read("orv.cfg"), before);
}

#ifndef _WIN32
void MainFormLifetimeTest::signalWhileLoadingLeavesTheFileWritable_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGINT (Ctrl-C)") << SIGINT;
  QTest::newRow("SIGTERM (kill)") << SIGTERM;
  QTest::newRow("SIGHUP (the terminal closed)") << SIGHUP;
}

// The editor itself, on a file large enough that its load takes a while: the signal comes while a section
// is being read, that is, while the file is read-only.
void MainFormLifetimeTest::signalWhileLoadingLeavesTheFileWritable() {
  QFETCH(int, signal);
  Workspace ws;
  std::string bytes = "[MFTP_START]\r\n";
  for (int i = 0; i < 60000; ++i)
    bytes += "[PAGE]    @Job " + std::to_string(i) + "\r\nPAGE=" + std::to_string(100 + i % 800) +
             "\r\nINTERVAL=60\r\n[END]\r\n";
  bytes += "[MFTP_END]\r\n";
  ws.write("orv.cfg", bytes);
  const std::string file = ws.file("orv.cfg");
  ::chmod(file.c_str(), 0644);
  test::Program editor({ORVCFG_EDITOR_PROGRAM, "/c" + file}, {"QT_QPA_PLATFORM=offscreen"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  struct stat st {};
  bool locked = false;
  while (!locked && std::chrono::steady_clock::now() < deadline)
    locked = ::stat(file.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
  QVERIFY2(locked, "the editor never held the lock");
  QVERIFY(editor.kill(signal));
  const test::ProgramRun run = editor.finish(std::chrono::seconds(30));
  QVERIFY(!run.TimedOut);
  QCOMPARE(run.Signal, signal);
  QVERIFY(::stat(file.c_str(), &st) == 0);
  QCOMPARE(st.st_mode & 07777, 0644u);
  QCOMPARE(ws.read("orv.cfg"), bytes);
}
#endif

QTEST_MAIN(MainFormLifetimeTest)
#include "main_window_lifetime_test.moc"
