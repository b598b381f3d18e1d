// How long the event loop stalls while the user types a folder path into an item dialog whose file-system
// queries are slow, as on a share whose server answers late or not at all. The queries stand in for the
// core's own (they are defined here, so the linker takes them instead of the library's): each one sleeps
// --query-ms and then says whether the path is the one typed to its end. Keys come through the event loop
// every --key-ms, as a typist's do; a timer that wants to fire every millisecond measures the longest gap
// in which the loop did nothing else, from the first key until "Zavřít" shows the answer for the whole path.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/dialog_stall [--query-ms 500] [--key-ms 40] [--rounds 3]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jobs/import_job_dialog.h"
#include "prompts/ui_prompts.h"
#include "storage/file_queries.h"
#include "sync/watched_folder_dialog.h"

namespace {

int queryMs = 500;
// 30 characters; the only folder that exists.
const std::string TypedFolder = "/srv/orv/stranky/zpravy/sport1";

}  // namespace

namespace orv {
bool folderExists(const std::string& path) {
  std::this_thread::sleep_for(std::chrono::milliseconds(queryMs));
  return path == TypedFolder;
}
bool maskFindsFile(const std::string&) {
  std::this_thread::sleep_for(std::chrono::milliseconds(queryMs));
  return true;
}
}  // namespace orv

namespace {

struct Result {
  qint64 LongestStallMs = 0;
  qint64 AnswerAfterLastKeyMs = 0;  // from the last key until "Zavřít" follows the whole path
  bool Enabled = false;
};

// Types the path into `field` key by key through the event loop and waits for "Zavřít" to be enabled.
Result typeAndMeasure(QDialog& dialog, const char* fieldName, int keyMs) {
  auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(fieldName));
  auto* accept = dialog.findChild<QPushButton*>(QStringLiteral("Button7"));
  field->setFocus();
  const QString path = QString::fromStdString(TypedFolder);

  Result result;
  QElapsedTimer clock;
  clock.start();
  qint64 lastBeat = 0;
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  heartbeat.setInterval(1);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    result.LongestStallMs = std::max(result.LongestStallMs, now - lastBeat);
    lastBeat = now;
  });

  qsizetype typed = 0;
  qint64 lastKeyAt = 0;
  QTimer keys;
  keys.setInterval(keyMs);
  QEventLoop loop;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    if (typed == path.size()) {
      keys.stop();
      return;
    }
    const QString c = path.mid(typed++, 1);
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, c));
    lastKeyAt = clock.elapsed();
  });
  QTimer done;
  done.setInterval(5);
  QObject::connect(&done, &QTimer::timeout, [&] {
    if (field->text() == path && accept->isEnabled()) {
      result.Enabled = true;
      result.AnswerAfterLastKeyMs = clock.elapsed() - lastKeyAt;
      loop.quit();
    }
  });
  // Whatever happens, the round ends: a query per key at the most, and some room.
  QTimer::singleShot(static_cast<int>(path.size()) * (keyMs + 3 * queryMs) + 10 * queryMs + 2000, &loop,
                     &QEventLoop::quit);
  heartbeat.start();
  keys.start();
  done.start();
  loop.exec();
  return result;
}

int argument(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

void report(const char* dialogName, const std::vector<Result>& rounds) {
  std::vector<qint64> stalls;
  std::vector<qint64> answers;
  bool allEnabled = true;
  for (const Result& r : rounds) {
    stalls.push_back(r.LongestStallMs);
    answers.push_back(r.AnswerAfterLastKeyMs);
    allEnabled = allEnabled && r.Enabled;
  }
  std::sort(stalls.begin(), stalls.end());
  std::sort(answers.begin(), answers.end());
  std::printf("%-24s longest stall: min %lld ms, median %lld ms, max %lld ms; \"Zavřít\" after the last key: median %lld ms%s\n",
              dialogName, static_cast<long long>(stalls.front()), static_cast<long long>(stalls[stalls.size() / 2]),
              static_cast<long long>(stalls.back()), static_cast<long long>(answers[answers.size() / 2]),
              allEnabled ? "" : " (not enabled in every round)");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  queryMs = argument(argc, argv, "--query-ms", 500);
  const int keyMs = argument(argc, argv, "--key-ms", 40);
  const int rounds = std::max(1, argument(argc, argv, "--rounds", 3));
  std::printf("%d characters typed every %d ms, each file-system query taking %d ms, %d rounds\n",
              static_cast<int>(TypedFolder.size()), keyMs, queryMs, rounds);

  orv::UiPrompts prompts;
  std::vector<Result> watched;
  std::vector<Result> import;
  for (int i = 0; i < rounds; ++i) {
    {
      orv::WatchedFolderDialog dialog(prompts);
      dialog.load({"Sport", "", {{"Str\xE1nka: 150", ""}}});
      dialog.show();
      watched.push_back(typeAndMeasure(dialog, "FolderName", keyMs));
    }
    {
      orv::ImportJobDialog dialog(prompts);
      dialog.load({"Sport", "", TypedFolder, ""});
      dialog.show();
      import.push_back(typeAndMeasure(dialog, "SourceName", keyMs));
    }
  }
  report("watched-folder dialog", watched);
  report("import job dialog", import);
  return 0;
}
