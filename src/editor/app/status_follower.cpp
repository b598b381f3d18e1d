#include "app/status_follower.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <string>
#include <utility>

#include "app/status_pages.h"
#include "storage/status_files.h"
#include "text/rtf_text.h"
#include "widgets/qt_text.h"

namespace orv {

namespace {

// The notifications of one write or one replacement come within milliseconds of each other.
constexpr int SettleMs = 100;

// A text as the view's document holds it: every line end (CR LF, LF or a lone CR) one break.
QString asDocumentText(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QString documentText(const QTextDocument* document) {
  return document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

qsizetype commonPrefix(const QString& a, const QString& b) {
  const qsizetype length = std::min(a.size(), b.size());
  qsizetype same = 0;
  while (same < length && a[same] == b[same]) ++same;
  // Never between the two halves of a character outside the BMP.
  if (same > 0 && a[same - 1].isHighSurrogate()) --same;
  return same;
}

// Both the same file in the same state, or both nothing.
bool sameState(const FileStat& a, const FileStat& b) {
  if (a.Kind == FileKind::Missing || b.Kind == FileKind::Missing) return a.Kind == b.Kind;
  return a.Kind == b.Kind && sameVersion(a, b);
}

QDateTime writtenAt(const FileStat& stat) { return QDateTime::fromMSecsSinceEpoch(stat.ModifiedNs / 1000000); }

}  // namespace

StatusTimeLine::StatusTimeLine(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("StatusTimeLine"));
  setTextFormat(Qt::PlainText);
  setMinimumHeight(fontMetrics().height());
}

void StatusTimeLine::showWritten(const QDateTime& written) { setText(statusTimeText(written)); }

QString statusTimeText(const QDateTime& written) {
  return QStringLiteral("Stav ze dne ") + written.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

void showKeepingPlace(FixedFontView* view, const QString& text) {
  const QString shown = asDocumentText(text);
  QTextDocument* document = view->document();
  if (document->isEmpty()) {
    if (!shown.isEmpty()) view->showText(shown);
    return;
  }
  const QString before = documentText(document);
  if (before == shown) return;

  QScrollBar* vertical = view->verticalScrollBar();
  QScrollBar* horizontal = view->horizontalScrollBar();
  const int top = vertical->value();
  const int left = horizontal->value();
  // A reader at the end of a text that does not fit reads what comes last, as in a log: it stays in view.
  const bool atEnd = vertical->maximum() > 0 && top >= vertical->maximum();

  const qsizetype same = commonPrefix(before, shown);
  // A window open for days must not keep every text it replaced for an undo that a read-only view never
  // offers.
  document->setUndoRedoEnabled(false);
  QTextCursor cursor(document);
  cursor.setPosition(static_cast<int>(same));
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.insertText(shown.mid(same));
  // The document splits lines as asDocumentText does; should it ever hold a text otherwise, it shows the
  // whole text anew rather than a wrong one.
  if (documentText(document) != shown) view->setPlainText(shown);

  vertical->setValue(atEnd ? vertical->maximum() : top);
  horizontal->setValue(left);
}

QString statusFileText(std::string_view bytes) { return fromCp(bytes); }

QString errorLogText(std::string_view bytes) {
  return isRichText(bytes) ? QString::fromStdString(rtfToPlainUtf8(bytes)) : fromCp(bytes);
}

StatusFollower::StatusFollower(QObject* parent) : QObject(parent) {
  m_settle.setSingleShot(true);
  m_settle.setInterval(SettleMs);
  connect(&m_settle, &QTimer::timeout, this, &StatusFollower::refresh);
}

void StatusFollower::follow(const char* name, Decoder decode, FixedFontView* view, StatusTimeLine* timeLine) {
  Followed file;
  file.Name = QString::fromLatin1(name);
  file.Decode = decode;
  file.View = view;
  file.TimeLine = timeLine;
  m_files.push_back(file);
}

QWidget* StatusFollower::followOnPage(const char* name, Decoder decode, FixedFontView* view) {
  auto* page = new QWidget(view->parentWidget());
  auto* timeLine = new StatusTimeLine(page);
  // The view fills the page as before; the line over it stands off the page's edges as the view's text does.
  const int spacing = page->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, spacing, 0, 0);
  layout->setSpacing(spacing);
  timeLine->setIndent(view->fontMetrics().averageCharWidth());
  layout->addWidget(timeLine);
  layout->addWidget(view, 1);
  follow(name, decode, view, timeLine);
  return page;
}

void StatusFollower::start() {
  if (m_watcher) return;
  const QString folder = QDir::currentPath();
  for (Followed& file : m_files) file.WatchPath = QDir(folder).absoluteFilePath(file.Name);
  // Watched first, so that a change while the files are read is not missed.
  watch(folder);
  for (Followed& file : m_files) {
    QCoreApplication::processEvents();
    read(file);
  }
}

void StatusFollower::watch(const QString& folder) {
  m_watcher = new QFileSystemWatcher(this);
  connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &StatusFollower::noteChange);
  connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &StatusFollower::noteChange);
  // A folder or file that cannot be watched (the folder is gone, the system's watches are used up) is
  // shown as read; its time line tells how old that is.
  m_watcher->addPath(folder);
  for (const Followed& file : m_files)
    if (QFileInfo::exists(file.WatchPath)) m_watcher->addPath(file.WatchPath);
}

void StatusFollower::noteChange(const QString& path) {
  for (Followed& file : m_files)
    if (file.WatchPath == path) file.Notified = true;
  if (!m_settle.isActive()) m_settle.start();
}

// Reads again each file that the watcher named or that is not the file the page shows (replaced, gone or
// come back), and watches the file that now stands at its name.
void StatusFollower::refresh() {
  for (Followed& file : m_files) {
    const FileStat now = inspectPath(fileSystemPath(file.Name)).Stat;
    const bool present = now.Kind != FileKind::Missing;
    if (std::exchange(file.Notified, false) || !sameState(now, file.Shown)) {
      const FileStat before = file.Shown;
      read(file);
      // A watch follows the file it was set on, also after another file took its name.
      if (m_watcher->files().contains(file.WatchPath) && (!present || !sameFile(before, file.Shown)))
        m_watcher->removePath(file.WatchPath);
    }
    if (present && !m_watcher->files().contains(file.WatchPath)) m_watcher->addPath(file.WatchPath);
  }
}

// A file that is gone empties its page. One that is there but cannot be read now (the service holds it,
// a folder stands in its place) leaves the page as it was, its time line saying what it shows; the next
// change tries again.
void StatusFollower::read(Followed& file) {
  const StatusFileContent content = readStatusFile(fileSystemPath(file.Name));
  if (content.missing()) {
    showKeepingPlace(file.View, {});
    file.TimeLine->clear();
    file.Shown = {};
    return;
  }
  if (!content.Content.ok()) return;
  showKeepingPlace(file.View, file.Decode(content.Content.Bytes));
  file.TimeLine->showWritten(writtenAt(content.Stat));
  file.Shown = content.Stat;
}

}  // namespace orv
