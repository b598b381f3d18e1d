// The item dialogs on a file system that answers late, as a share whose server answers only after the
// system's time-out: typing a path never stalls the dialog, and "Zavřít" follows the answer about the text
// now in the fields, never an older one. A program of its own: what earlier cases leave behind in a process
// (the allocator's memory to give back, idle threads) would count as stalls here.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "gui_test_support.h"
#include "jobs/import_job_dialog.h"
#include "sync/watched_folder_dialog.h"
#include "test_support.h"
#include "widgets/file_checks.h"
#include "widgets/qt_text.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;

namespace {

// 30 characters. The first half of it is a folder and the whole path is none, so that the older answer
// would enable "Zavřít" where the newer one keeps it disabled; with a separator at its end, the whole path
// is a folder again.
const QString TypedPath = QStringLiteral("/srv/orv/stranky/zpravy/sport1");
constexpr qsizetype FirstHalf = 15;
constexpr auto QueryTime = std::chrono::seconds(5);

// How long the threads of this process have waited for a processor while they could have run, together, in
// milliseconds, where the system counts it (Linux: each thread's schedstat); -1 elsewhere. On a machine that
// other programs keep busy, the event loop waits while its thread waits for a processor, or while a thread
// that holds a lock it needs does: no stall of the dialog's own.
qint64 waitedForProcessorMs() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  if (!tasks.exists()) return -1;
  qint64 waitedNs = 0;
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stats(tasks.filePath(task + QStringLiteral("/schedstat")));
    if (!stats.open(QIODevice::ReadOnly)) continue;  // a thread that ended meanwhile
    waitedNs += stats.readAll().simplified().split(' ').value(1).toLongLong();
  }
  return waitedNs / 1000000;
}

// Every question takes 5 s; `asked` counts them.
FileQueries slowQueries(std::shared_ptr<std::atomic<int>> asked) {
  FileQueries slow;
  slow.FolderExists = [asked, half = fileSystemPath(TypedPath.left(FirstHalf)),
                       folder = fileSystemPath(TypedPath + QLatin1Char('/'))](const std::string& asking) {
    ++*asked;
    std::this_thread::sleep_for(QueryTime);
    return asking == half || asking == folder;
  };
  slow.MaskFindsFile = [](const std::string&) { return true; };
  return slow;
}

}  // namespace

class SlowFileSystemTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void typingNeverStallsTheDialog_data();
  void typingNeverStallsTheDialog();
};

void SlowFileSystemTest::typingNeverStallsTheDialog_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("field");  // where the path is typed
  QTest::newRow("watched-folder dialog") << "watched folder" << "FolderName";
  QTest::newRow("import job dialog") << "import job" << "SourceName";
}

void SlowFileSystemTest::typingNeverStallsTheDialog() {
  QFETCH(QString, dialog);
  QFETCH(QString, field);
  auto asked = std::make_shared<std::atomic<int>>(0);
  const FileQueries slow = slowQueries(asked);
  QueuedPrompts prompts;
  std::unique_ptr<QDialog> window;
  if (dialog == QLatin1String("watched folder")) {
    auto watched = std::make_unique<WatchedFolderDialog>(prompts, nullptr, slow);
    watched->load({"Sport", "", {{cp("Stránka: 150"), ""}}});
    window = std::move(watched);
  } else {
    // The target is the path typed too: it is asked about only once the source exists.
    auto import = std::make_unique<ImportJobDialog>(prompts, nullptr, slow);
    import->load({"Sport", "", toCp(TypedPath + QLatin1Char('/')), ""});
    window = std::move(import);
  }
  auto* edit = child<QLineEdit>(*window, field.toLatin1().constData());
  auto* accept = child<QPushButton>(*window, "Button7");
  QVERIFY(showActive(window.get()));
  const auto* checks = window->findChild<FileChecks*>();
  QTRY_VERIFY(!checks->pending());  // the empty field: answered without asking the file system
  edit->setFocus();
  // A key typed and taken back before the measuring starts, so that what runs the first time (code read from
  // the disk, the field's first paint) does not count as a stall of the dialog.
  typeAtCursor(edit, QStringLiteral("x"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTRY_VERIFY(!checks->pending());

  // Everything runs in the event loop, as the user's keys come: a key every 20 ms, with a pause after the
  // first half long enough for the dialog to ask about it. The loop beats every millisecond while it is
  // free; the longest gap between two beats, less the time the process waited for a processor meanwhile, is
  // the longest time in which the user could not have been answered. "Zavřít" is looked at every beat.
  QElapsedTimer clock;
  qint64 lastBeat = 0;
  qint64 lastWaited = 0;
  qint64 longestStall = 0;
  bool everOffered = false;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(1);
  connect(&beat, &QTimer::timeout, [&] {
    const qint64 waited = waitedForProcessorMs();
    longestStall = std::max(longestStall, clock.elapsed() - lastBeat - (waited < 0 ? 0 : waited - lastWaited));
    lastBeat = clock.elapsed();
    lastWaited = waited;
    everOffered = everOffered || accept->isEnabled();
  });
  QEventLoop loop;
  const auto runUntil = [&](const std::function<bool()>& done, int timeoutMs) {
    QTimer look;
    const qint64 until = clock.elapsed() + timeoutMs;
    connect(&look, &QTimer::timeout, [&] {
      if (done() || clock.elapsed() > until) loop.quit();
    });
    look.start(5);
    loop.exec();
    return done();
  };
  qsizetype typed = 0;
  qint64 nextKeyAt = 0;
  clock.start();
  lastWaited = waitedForProcessorMs();
  beat.start();
  QVERIFY(runUntil(
      [&] {
        if (typed < TypedPath.size() && clock.elapsed() >= nextKeyAt) {
          typeAtCursor(edit, TypedPath.mid(typed++, 1));
          nextKeyAt = clock.elapsed() + (typed == FirstHalf ? slow.DelayMs + 300 : 20);
        }
        return typed == TypedPath.size();
      },
      30000));
  QCOMPARE(edit->text(), TypedPath);
  // Both halves were asked about; the answer about the first came in while the second was being asked.
  QVERIFY(runUntil([&] { return !checks->pending() && asked->load() >= 2; }, 30000));
  // Where the system does not count the time a thread waits for a processor (Windows), a busy machine would
  // show as stalls of the dialog: the figure is only reported there.
  const bool measured = waitedForProcessorMs() >= 0;
  QVERIFY2(!measured || longestStall < 50,
           qPrintable(QStringLiteral("the event loop stalled for %1 ms").arg(longestStall)));
  QVERIFY(!everOffered);
  QVERIFY(!accept->isEnabled());

  // The last answer, about a folder that exists, offers "Zavřít".
  typeAtCursor(edit, QStringLiteral("/"));
  QVERIFY(!accept->isEnabled());
  QVERIFY(runUntil([&] { return accept->isEnabled(); }, 45000));
  QVERIFY2(!measured || longestStall < 50,
           qPrintable(QStringLiteral("the event loop stalled for %1 ms").arg(longestStall)));
  qInfo("the event loop's longest stall: %lld ms", static_cast<long long>(longestStall));
}

QTEST_MAIN(SlowFileSystemTest)
#include "slow_file_system_test.moc"
