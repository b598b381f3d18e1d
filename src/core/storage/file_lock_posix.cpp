#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "storage/edit_lock.h"
#include "storage/file_lock.h"

namespace orv {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PollPause = std::chrono::milliseconds(5);

// ---------------------------------------------------------------------------------------------------------
// What a signal handler needs: the open files whose read-only attribute this process set, and the mode that
// clears it. Lock-free atomics only, so that a handler may read them in any thread.

constexpr int Slots = 8;
struct HeldSlot {
  std::atomic<int> Fd{-1};
  std::atomic<unsigned> Mode{0};
  std::atomic<std::uint64_t> Device{0};
  std::atomic<std::uint64_t> Inode{0};
  std::atomic<bool> Taken{false};
};
HeldSlot g_slots[Slots];
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
              std::atomic<std::uint64_t>::is_always_lock_free);

int claimSlot(int fd, const FileStat& stat) {
  for (int i = 0; i < Slots; ++i) {
    bool expected = false;
    if (!g_slots[i].Taken.compare_exchange_strong(expected, true)) continue;
    g_slots[i].Mode = stat.Mode;
    g_slots[i].Device = stat.Device;
    g_slots[i].Inode = stat.Inode;
    g_slots[i].Fd = fd;
    return i;
  }
  return -1;
}

void freeSlot(int slot) {
  if (slot < 0) return;
  g_slots[slot].Fd = -1;
  g_slots[slot].Taken = false;
}

// Async-signal-safe: fstat and fchmod only. The descriptor is asked first whether it is still the file (in
// another thread the pass may just have ended and closed it).
void clearHeldReadOnly() {
  for (HeldSlot& slot : g_slots) {
    const int fd = slot.Fd.exchange(-1);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == slot.Device.load() &&
        static_cast<std::uint64_t>(st.st_ino) == slot.Inode.load())
      ::fchmod(fd, static_cast<mode_t>(slot.Mode.load()));
  }
}

constexpr int CaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> g_deferring{0};
std::atomic<int> g_pending{0};

// Ends the process by `sig` as if no handler were set, after clearing the locks this process holds.
void endBy(int sig) {
  clearHeldReadOnly();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

void onSignal(int sig) {
  const int saved = errno;
  // A save in place is between its backup and its end: it finishes first, unless the user insists.
  int none = 0;
  if (g_deferring.load() > 0 && g_pending.compare_exchange_strong(none, sig)) {
    errno = saved;
    return;
  }
  endBy(sig);
  errno = saved;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

bool lockOpenFile(int fd, bool exclusive) {
  const auto deadline = Clock::now() + lockWait();
  for (;;) {
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
    const int error = errno;
    if (error == EINTR) continue;
    // No such locks on this file system (or a network one that refuses them): nothing to wait for.
    if (error != EWOULDBLOCK && error != EAGAIN) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(PollPause);
  }
}

bool waitWhileReadOnly(int fd, FileStat& stat) {
  const auto deadline = Clock::now() + lockWait();
  for (;;) {
    stat = statOfOpenFile(fd);
    if (stat.Kind == FileKind::Missing || (stat.Mode & OwnerWriteBit) != 0) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(PollPause);
  }
}

bool stillAtPath(int fd, const std::string& path) {
  struct stat open {};
  struct stat there {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &there) == 0 && open.st_dev == there.st_dev &&
         open.st_ino == there.st_ino;
}

ReadHold::Outcome ReadHold::take(const std::string& file, FileStat& stat, SystemError& error) {
  release();
  error = SystemError{};
  const auto deadline = Clock::now() + lockWait();
  // A save replaces the file by a rename while this process waits for the old one's lock: the file at the
  // path is then opened again. Bounded, as a path replaced without end is no file to read.
  for (int attempt = 0;; ++attempt) {
    stat = FileStat{};
    // Non-blocking, so that opening a FIFO returns at once; blocking again once it is a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int code = errno;
      error = systemError(code);
      // A FIFO without a writer, or a device without a driver, answers so.
      if (code == ENXIO || code == ENODEV) stat.Kind = FileKind::Other;
      return Outcome::Failed;
    }
    stat = statOfOpenFile(fd);
    if (stat.Kind != FileKind::Regular) {
      if (stat.Kind == FileKind::Missing) error = lastSystemError();
      ::close(fd);
      return Outcome::Failed;
    }
    m_handle.reset(::fdopen(fd, "rb"));
    if (!m_handle) {
      error = lastSystemError();
      ::close(fd);
      return Outcome::Failed;
    }
    if (!lockOpenFile(fd, false)) {
      release();
      return Outcome::Locked;
    }
    // One look at the path after the lock tells both whether the file is still there (not replaced while the
    // lock was awaited) and whether another reader's read-only attribute is set.
    struct stat there {};
    const bool atPath = ::stat(file.c_str(), &there) == 0 && static_cast<std::uint64_t>(there.st_dev) == stat.Device &&
                        static_cast<std::uint64_t>(there.st_ino) == stat.Inode;
    if (!atPath && attempt < 3) {
      release();
      continue;
    }
    // The read-only attribute of another reader (of this program or another) is waited for with the
    // advisory lock held: it keeps saves of this program out, not other readers.
    if (atPath) {
      // The same file, as it is after the wait (a save in place may have rewritten it meanwhile).
      stat.Size = static_cast<std::uint64_t>(there.st_size);
      stat.ModifiedNs = static_cast<std::int64_t>(there.st_mtim.tv_sec) * 1000000000 + there.st_mtim.tv_nsec;
      stat.Mode = static_cast<std::uint32_t>(there.st_mode & 07777);
      stat.Owner = static_cast<std::uint32_t>(there.st_uid);
      stat.Group = static_cast<std::uint32_t>(there.st_gid);
      stat.Links = static_cast<std::uint64_t>(there.st_nlink);
    }
    while ((stat.Mode & OwnerWriteBit) == 0) {
      if (Clock::now() >= deadline) {
        release();
        return Outcome::Locked;
      }
      std::this_thread::sleep_for(PollPause);
      stat = statOfOpenFile(fd);
    }
    // The status flags are known: of those open() took, only O_NONBLOCK is one (this spares asking for them).
    ::fcntl(fd, F_SETFL, 0);
    // Setting the attribute changes the mode; where the system would clear the setgid bit with it (an owner
    // outside the file's group), the advisory lock is the only one taken.
    if ((stat.Mode & S_ISGID) == 0 || keepsSetgidOnChmod(stat)) {
      m_path = file;
      // First where a signal handler finds it, then set: an interrupted pass never leaves it behind.
      m_slot = claimSlot(fd, stat);
      m_setReadOnly = ::fchmod(fd, static_cast<mode_t>(stat.Mode & ~OwnerWriteBit)) == 0;
      if (!m_setReadOnly) {
        freeSlot(m_slot);
        m_slot = -1;
      }
    }
    return Outcome::Held;
  }
}

void ReadHold::release() {
  if (!m_handle) return;
  if (m_setReadOnly) {
    // Cleared on what the file's mode is now: only the write bit that this pass took away comes back.
    const int fd = ::fileno(m_handle.get());
    const FileStat now = statOfOpenFile(fd);
    if (now.Kind != FileKind::Missing && (now.Mode & OwnerWriteBit) == 0)
      ::fchmod(fd, static_cast<mode_t>(now.Mode | OwnerWriteBit));
  }
  freeSlot(m_slot);
  m_slot = -1;
  m_setReadOnly = false;
  m_path.clear();
  m_handle.reset();  // closing it releases the advisory lock
}

void releaseLocksOnSignals() {
  for (int sig : CaughtSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &onSignal;
    ::sigemptyset(&action.sa_mask);
    for (int other : CaughtSignals) ::sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, nullptr);
  }
}

SignalsDeferred::SignalsDeferred() { ++g_deferring; }

SignalsDeferred::~SignalsDeferred() {
  if (--g_deferring > 0) return;
  const int pending = g_pending.exchange(0);
  if (pending != 0) endBy(pending);
}

}  // namespace orv
