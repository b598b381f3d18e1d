#pragma once

#include <QDateTime>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string_view>
#include <vector>

#include "storage/file_access.h"

class QFileSystemWatcher;

namespace orv {

class FixedFontView;

// The line over a status page that says when the text shown was written (the file's time of last change),
// so that a status the service no longer writes is seen to be old. Empty while the page shows nothing of
// its file; it keeps its height then, so that the text under it does not move.
class StatusTimeLine : public QLabel {
  Q_OBJECT
public:
  explicit StatusTimeLine(QWidget* parent);
  void showWritten(const QDateTime& written);
};
// "Stav ze dne 17.12.2026 13:56:25", in local time.
QString statusTimeText(const QDateTime& written);

// Puts `text` in the place of what `view` shows and keeps the reader's place: only the part from the first
// character that differs is replaced, so the lines above it stay where they are, and the view stays
// scrolled where it was (clamped to the new length), or at the end when the reader was at the end of a text
// longer than the view. A view that showed nothing is simply filled.
void showKeepingPlace(FixedFontView* view, const QString& text);

// How a page shows the bytes of its file: a status file as code page 1250 text, the error log as the text
// of its rich text when it is rich text.
QString statusFileText(std::string_view bytes);
QString errorLogText(std::string_view bytes);

// Keeps the status pages and the error log showing their files as the files are now. The service replaces
// a status file (a new file renamed over it), writes it in place or appends to it, removes it or makes it
// anew; each page follows within a moment, says when its text was written, is emptied when its file goes
// and filled when it comes back.
//
// The system tells of the changes (QFileSystemWatcher): the folder is watched for files that appear, go or
// are renamed over, and each file for writes to it. A file renamed over is another file, so its watch is
// set again after every change. Nothing is read or watched before start(), which the window calls once it
// has been painted.
class StatusFollower : public QObject {
  Q_OBJECT
public:
  using Decoder = QString (*)(std::string_view bytes);

  explicit StatusFollower(QObject* parent = nullptr);

  // The file `name` in the current directory, shown by `view` under `timeLine`.
  void follow(const char* name, Decoder decode, FixedFontView* view, StatusTimeLine* timeLine);
  // `view` on a page of its own, under a time line, following `name`; returns the page.
  QWidget* followOnPage(const char* name, Decoder decode, FixedFontView* view);
  // Reads the files in the order they were given, letting the window's waiting events run before each one
  // (so the window is painted, and a notice posted to it comes up, before the first is read), and from
  // then on follows them.
  void start();

private:
  struct Followed {
    QString Name;       // as the files are read: relative to the current directory
    QString WatchPath;  // absolute, as the watcher takes it
    Decoder Decode = nullptr;
    FixedFontView* View = nullptr;
    StatusTimeLine* TimeLine = nullptr;
    FileStat Shown;         // the file whose text the page shows (Kind Missing: none)
    bool Notified = false;  // the watcher named this file since the last refresh
  };

  void watch(const QString& folder);
  void noteChange(const QString& path);
  void refresh();
  void read(Followed& file);

  std::vector<Followed> m_files;
  QFileSystemWatcher* m_watcher = nullptr;
  // A write comes in several pieces and a replacement as several events: the files are read once they
  // settle.
  QTimer m_settle;
};

}  // namespace orv
