#pragma once

#include <chrono>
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
    Locked,  // the read-only attribute (another reader's lock, or one left behind) stayed set through the wait
    Busy,    // a save of this program held the file through the wait: it was rewriting or replacing it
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

// Every signal whose default action ends the process (on POSIX SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGPIPE, SIGALRM, the timers' and limits' signals, the real-time ones and those of a crash; on
// Windows the console's Ctrl-C, Ctrl-Break and close) first clears the read-only attribute that a section pass
// of this process set, so that an interrupted load never leaves the file locked; then the signal does what it
// did before (a handler set earlier, such as a sanitizer's, still runs). While a save puts its content in
// place, a signal sent to the process waits until the file holds its whole new (or old) content; a second one
// ends the process at once. Dispositions that are set to ignore a signal are kept.
void releaseLocksOnSignals();

// For a process that ends once its save is done and whose exit status says how the save went (orvcfg-cli):
// from the moment a save has put its new content in place, a signal sent to the process no longer ends it,
// and it goes on to report the save and exit with its own status. Until then signals end it as above. (On
// POSIX; on Windows a console event ends the process as before.)
void reportSavesDespiteLaterSignals();
// Called by the save at the moment the file holds its whole new content.
void noteSaveDone();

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

// A write lease on the open file `fd` (opened for writing): while it is held, every other open of the file,
// by any program, waits until it is given up (or fails at once with EWOULDBLOCK when opened non-blocking),
// so no program reads a file that is being rewritten in place nor writes into it. The system grants it only
// to the file's owner or root, where no other process has the file open and the file system has leases:
// another process's open file is waited for up to `wait`. False when it was not granted. Closing `fd` gives
// it up. The system's note to the holder that someone waits is a signal that is ignored (SIGURG).
bool takeWriteLease(int fd, std::chrono::milliseconds wait);

// Waits while the owner's write bit of the open file is clear (another process's edit lock), up to
// lockWait(); `stat` is the last look. True as soon as it is set.
bool waitWhileReadOnly(int fd, FileStat& stat);

// Whether the file behind `fd` is still the one at `path` (the same device and inode). False when another
// file was put in its place (or none).
bool stillAtPath(int fd, const std::string& path);

#endif

}  // namespace orv
