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

// The signals whose default action ends the process. Sent to it (kill, a terminal, a timer, a limit), they
// wait while a save puts its content in place; those of a crash cannot wait.
constexpr int SentSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};

std::atomic<int> g_deferring{0};
std::atomic<int> g_pending{0};
std::atomic<bool> g_reportSaves{false};
std::atomic<bool> g_settled{false};  // a save is done, and the process reports it whatever comes

bool isCrashSignal(int sig) {
  for (int crash : CrashSignals)
    if (sig == crash) return true;
  return false;
}

// The signals this process handles: those above and the real-time ones that are left to their default.
template <typename Each>
void forEachHandledSignal(Each each) {
  for (int sig : SentSignals) each(sig);
  for (int sig : CrashSignals) each(sig);
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
#endif
}

void setDefault(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

// Ends the process by `sig` as if no handler were set, after clearing the locks this process holds.
void endBy(int sig) {
  clearHeldReadOnly();
  setDefault(sig);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

void onSignal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  // A crash that the processor raised (not a kill of that name) happens again as soon as the handler
  // returns, now with the default action.
  if (isCrashSignal(sig) && info && info->si_code > 0) {
    clearHeldReadOnly();
    setDefault(sig);
    errno = saved;
    return;
  }
  if (!isCrashSignal(sig)) {
    // The save this process reports is done: its exit status says so, not the signal.
    if (g_settled.load()) {
      errno = saved;
      return;
    }
    // A save is putting its content in place: it finishes first, unless the user insists.
    int none = 0;
    if (g_deferring.load() > 0 && g_pending.compare_exchange_strong(none, sig)) {
      errno = saved;
      return;
    }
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

bool takeWriteLease(int fd, std::chrono::milliseconds wait) {
#ifdef F_SETLEASE
  // By default the note is SIGIO, which would end the process.
  if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return false;
  const auto deadline = Clock::now() + wait;
  for (;;) {
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) return true;
    // EAGAIN: another process has the file open (a reader of this program between its passes, a program
    // reading it); anything else: not the owner, or no leases here.
    if (errno != EAGAIN || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
#else
  (void)fd;
  (void)wait;
  return false;
#endif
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

namespace {

// Waits while the owner's write bit of the open file is clear (another reader's read-only attribute), up
// to `deadline`; `stat` is the last look.
bool waitForWriteBit(int fd, FileStat& stat, Clock::time_point deadline) {
  while ((stat.Mode & OwnerWriteBit) == 0) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(PollPause);
    stat = statOfOpenFile(fd);
  }
  return true;
}

// Sets the read-only attribute of the open file, first noting it where a signal handler finds it, so that
// an interrupted pass never leaves it behind. Where the system would clear the setgid bit with it (an
// owner outside the file's group) it is not set, and the advisory lock is the only one taken. `slot`: where
// the signal handler finds the file (-1: nowhere).
bool takeReadOnlyAttribute(int fd, const FileStat& stat, int& slot) {
  slot = -1;
  if ((stat.Mode & S_ISGID) != 0 && !keepsSetgidOnChmod(stat)) return false;
  slot = claimSlot(fd, stat);
  if (::fchmod(fd, static_cast<mode_t>(stat.Mode & ~OwnerWriteBit)) == 0) return true;
  freeSlot(slot);
  slot = -1;
  return false;
}

}  // namespace

ReadHold::Outcome ReadHold::take(const std::string& file, FileStat& stat, SystemError& error) {
  release();
  error = SystemError{};
  const auto deadline = Clock::now() + lockWait();
  // A save replaces the file by a rename while this process waits for the old one's lock: the file at the
  // path is then opened again. Bounded, as a path replaced without end is no file to read.
  for (int attempt = 0;; ++attempt) {
    m_handle = openRegularFile(file, stat, error);
    // A save's lease that outlasted the wait.
    if (!m_handle) return error.Code == EWOULDBLOCK ? Outcome::Busy : Outcome::Failed;
    const int fd = ::fileno(m_handle.get());
    // Only a save takes the advisory lock exclusively.
    if (!lockOpenFile(fd, false)) {
      release();
      return Outcome::Busy;
    }
    // One look at the path after the lock tells both whether the file is still there (not replaced while the
    // lock was awaited) and whether another reader's read-only attribute is set.
    const FileStat there = statOfPath(file);
    const bool atPath = there.Kind != FileKind::Missing && sameFile(there, stat);
    if (!atPath && attempt < 3) {
      release();
      continue;
    }
    // The same file, as it is after the wait (a save in place may have rewritten it meanwhile).
    if (atPath) stat = there;
    // The read-only attribute of another reader (of this program or another) is waited for with the
    // advisory lock held: it keeps saves of this program out, not other readers.
    if (!waitForWriteBit(fd, stat, deadline)) {
      release();
      return Outcome::Locked;
    }
    m_path = file;
    m_setReadOnly = takeReadOnlyAttribute(fd, stat, m_slot);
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
  forEachHandledSignal([](int sig) {
    struct sigaction old {};
    // Only where the signal would end the process: one that is ignored, or that a handler of someone
    // else's serves (a sanitizer's), stays as it is.
    if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_sigaction = &onSignal;
    ::sigemptyset(&action.sa_mask);
    for (int other : SentSignals) ::sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(sig, &action, nullptr);
  });
}

void reportSavesDespiteLaterSignals() { g_reportSaves = true; }

void noteSaveDone() {
  if (g_reportSaves.load()) g_settled = true;
}

SignalsDeferred::SignalsDeferred() { ++g_deferring; }

SignalsDeferred::~SignalsDeferred() {
  if (--g_deferring > 0) return;
  const int pending = g_pending.exchange(0);
  if (pending != 0 && !g_settled.load()) endBy(pending);
}

}  // namespace orv
