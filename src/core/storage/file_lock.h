#pragma once

#include <string>

#include "storage/file_access.h"

namespace orv {

// Loads and saves of this program keep out of each other's way with an advisory lock on orv.cfg itself
// (flock on POSIX; on Windows the file's share mode): a load holds it shared while it reads one section, a
// save holds it exclusively while it makes its last check and puts the new content in place. So a load never
// reads a file that a save is rewriting, and two saves never write at once. The read-only attribute stays
// the edit lock that other programs know (edit_lock.h), taken by every section pass as before.

// One section pass's hold on the file: the file open for reading, the shared advisory lock, and the
// read-only attribute set. Released by release() or the destructor, in the reverse order.
class ReadHold {
public:
  enum class Outcome {
    Held,    // file() is open and both locks are held
    Locked,  // a save held the file, or the read-only attribute stayed set, through the wait
    Failed,  // not opened: `stat` says what stood there (Kind Missing with ENOENT: gone), `error` why
  };

  ReadHold() = default;
  ~ReadHold() { release(); }
  ReadHold(const ReadHold&) = delete;
  ReadHold& operator=(const ReadHold&) = delete;

  // Opens `file` (a regular file only; never blocks on a FIFO), waits for a save's lock and another
  // reader's read-only attribute (up to lockWait()), and takes both. `stat` tells what was opened.
  Outcome take(const std::string& file, FileStat& stat, SystemError& error);
  std::FILE* file() const { return m_handle.get(); }
  void release();

private:
  FileHandle m_handle;
  std::string m_path;
  int m_slot = -1;             // where a signal handler finds this hold (POSIX)
  bool m_setReadOnly = false;  // this hold set the read-only attribute and must clear it again
};

// Signals that end orvcfg-cli or the editor (SIGINT, SIGTERM, SIGHUP; on Windows the console's Ctrl-C,
// Ctrl-Break and close) first clear the read-only attribute that a section pass of this process set, so that
// an interrupted load never leaves the file locked. While a save rewrites the file in place such a signal
// waits until the file holds its whole new (or old) content; a second one ends the process at once.
// Dispositions that are set to ignore the signal are kept.
void releaseLocksOnSignals();

// While one lives, the signals above wait (see releaseLocksOnSignals).
class SignalsDeferred {
public:
  SignalsDeferred();
  ~SignalsDeferred();
  SignalsDeferred(const SignalsDeferred&) = delete;
  SignalsDeferred& operator=(const SignalsDeferred&) = delete;
};

#ifndef _WIN32

// The advisory lock on an open file, shared or exclusive, waited for up to lockWait(). True also where the
// file system has no such locks (they then keep nothing out, and the read-only attribute is all there is).
bool lockOpenFile(int fd, bool exclusive);

// Waits while the owner's write bit of the open file is clear (another process's edit lock), up to
// lockWait(); `stat` is the last look. True as soon as it is set.
bool waitWhileReadOnly(int fd, FileStat& stat);

// Whether the file behind `fd` is still the one at `path` (the same device and inode). False when another
// file was put in its place (or none).
bool stillAtPath(int fd, const std::string& path);

#endif

}  // namespace orv
