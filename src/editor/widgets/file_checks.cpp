#include "widgets/file_checks.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <memory>

#include "storage/file_queries.h"
#include "widgets/qt_text.h"

namespace orv {

namespace {

// The threads that ask the file system. The pool is never destroyed: a query that hangs on a share whose
// server does not answer must not keep the editor from ending, and the process takes the thread with it.
// Four threads at most, so that a few hung queries still leave room for the next question.
QThreadPool* queryThreads() {
  static QThreadPool* const pool = [] {
    auto* threads = new QThreadPool;
    threads->setMaxThreadCount(4);
    return threads;
  }();
  return pool;
}

// The question as the file system takes it, converted on the UI thread.
struct Paths {
  std::vector<std::string> Folders;
  std::string Mask;
  bool HasMask = false;
};

bool answer(const FileQueries& queries, const Paths& paths) {
  for (const std::string& folder : paths.Folders)
    if (folder.empty() || !queries.FolderExists(folder)) return false;
  return !paths.HasMask || queries.MaskFindsFile(paths.Mask);
}

}  // namespace

FileQueries FileQueries::system() { return {&folderExists, &maskFindsFile}; }

FileChecks::FileChecks(FileQueries queries, QObject* parent) : QObject(parent), m_queries(std::move(queries)) {
  setObjectName(QStringLiteral("FileChecks"));
  m_delay.setSingleShot(true);
  m_delay.setInterval(m_queries.DelayMs);
  connect(&m_delay, &QTimer::timeout, this, &FileChecks::start);
}

void FileChecks::ask(Question question) {
  m_question = std::move(question);
  ++m_asked;
  m_pending = true;
  m_delay.start();
}

void FileChecks::askAgain() {
  if (m_pending) return;  // the answer that is coming is about these texts already
  ++m_asked;
  m_delay.start();
}

void FileChecks::start() {
  Paths paths;
  for (const QString& folder : m_question.Folders) paths.Folders.push_back(fileSystemPath(folder));
  paths.HasMask = !m_question.Mask.isEmpty();
  paths.Mask = fileSystemPath(m_question.Mask);

  // The worker holds only values: the dialog may be gone before the file system answers.
  auto promise = std::make_shared<QPromise<bool>>();
  auto* watcher = new QFutureWatcher<bool>(this);
  const unsigned asked = m_asked;
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, asked] {
    watcher->deleteLater();
    if (asked != m_asked) return;  // a newer question has been asked since
    m_pending = false;
    m_passed = watcher->future().resultCount() > 0 && watcher->result();
    emit answered();
  });
  watcher->setFuture(promise->future());
  queryThreads()->start([promise, queries = m_queries, paths = std::move(paths)] {
    promise->start();
    promise->addResult(answer(queries, paths));
    promise->finish();
  });
}

}  // namespace orv
