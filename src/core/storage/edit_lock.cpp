#include "storage/edit_lock.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "storage/file_access.h"
#include "storage/native_path.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

std::atomic<std::chrono::milliseconds::rep> g_lockWait{LockWaitTime.count()};

// Only the owner's write bit changes (on Windows, the read-only attribute); every other bit stays. The bits
// of `st`, just read, are replaced whole, which spares the second look at the file that add/remove takes.
void setWritable(const fs::path& path, const fs::file_status& st, bool writable) {
  if (!fs::exists(st)) return;
  const fs::perms bits = writable ? st.permissions() | fs::perms::owner_write : st.permissions() & ~fs::perms::owner_write;
  std::error_code ec;
  if (bits != st.permissions()) fs::permissions(path, bits, fs::perm_options::replace, ec);
}

void setWritable(const std::string& file, bool writable) {
  const fs::path path = nativePath(file);
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (!ec) setWritable(path, st, writable);
}

// The lock is the owner's write bit cleared (on Windows, the read-only attribute set).
bool lockedBits(const fs::file_status& st) { return (st.permissions() & fs::perms::owner_write) == fs::perms::none; }

// What one look at the file tells the wait: nothing there to wait for (no file, or a folder), or whether
// it is locked.
bool isFree(const fs::file_status& st) { return !fs::exists(st) || fs::is_directory(st) || !lockedBits(st); }

// Waits as waitUntilUnlocked does; `st` is the last look at the file, taken when it came free.
bool waitForFree(const fs::path& path, fs::file_status& st) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(g_lockWait.load());
  for (;;) {
    std::error_code ec;
    st = fs::status(path, ec);
    if (ec) st = fs::file_status(fs::file_type::not_found);
    if (isFree(st)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

bool IsConfigLocked(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(nativePath(path), ec);
  if (ec || !fs::exists(st)) return true;
  return lockedBits(st);
}

void LockConfig(const std::string& path) { setWritable(path, false); }
void UnlockConfig(const std::string& path) { setWritable(path, true); }

bool configFileExists(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(nativePath(path), ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool waitUntilUnlocked(const std::string& path) {
  fs::file_status st;
  return waitForFree(nativePath(path), st);
}

bool lockWhenUnlocked(const std::string& path) {
  const fs::path native = nativePath(path);
  fs::file_status st;
  if (!waitForFree(native, st)) return false;
  // The look that found the file free gives the bits to lock it with, as LockConfig would read them.
  setWritable(native, st, false);
  return true;
}

std::chrono::milliseconds lockWait() { return std::chrono::milliseconds(g_lockWait.load()); }

void setLockWaitForTesting(std::chrono::milliseconds wait) { g_lockWait = wait.count(); }

UnlockResult clearStaleLock(const std::string& path) {
  UnlockResult result;
  const PathInfo info = inspectPath(path);
  if (!info.RefusedLink.empty()) {
    result.Outcome = UnlockOutcome::LinkNotFollowed;
    result.Link = info.RefusedLink;
    return result;
  }
  if (info.Error.Code != 0) {
    result.Error = info.Error;
    return result;
  }
  result.Kind = info.Stat.Kind;
  if (info.Stat.Kind == FileKind::Missing) {
    result.Outcome = UnlockOutcome::NoFile;
    return result;
  }
  if (info.Stat.Kind != FileKind::Regular) {
    result.Outcome = UnlockOutcome::NotRegularFile;
    return result;
  }
  if (!IsConfigLocked(info.File)) {
    result.Outcome = UnlockOutcome::WasNotLocked;
    return result;
  }
  std::error_code ec;
  fs::permissions(nativePath(info.File), fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec) {
    result.Error = systemError(ec.value());
    return result;
  }
  result.Outcome = UnlockOutcome::Unlocked;
  return result;
}

}  // namespace orv
