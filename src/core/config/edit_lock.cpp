/*
 * An edit lock between processes, kept in the config file's owner write bit: IsConfigLocked reads
 * that bit, and LockConfig and UnlockConfig flip it through setWritable. waitUntilUnlocked polls
 * until the file is writable or gone, or until the wait held in g_lockWait runs out;
 * setLockWaitForTesting changes that wait. clearStaleLock turns the bit back on, but only after
 * inspectPath has shown a regular file that this user may follow.
 */
#include "config/edit_lock.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "config/file_access.h"
#include "config/native_path.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// The wait is held as a plain count so that it fits an atomic. Each waitUntilUnlocked reads it
// once, so a change affects only waits that start later.
std::atomic<std::chrono::milliseconds::rep> g_lockWait{LockWaitTime.count()};

void setWritable(const std::string& file, bool writable) {
  const fs::path path = nativePath(file);
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return;
  // Only the owner's write bit changes (on Windows, the read-only attribute); every other bit stays. The
  // bits just read are replaced whole, which spares the second look at the file that add/remove takes.
  const fs::perms bits = writable ? st.permissions() | fs::perms::owner_write : st.permissions() & ~fs::perms::owner_write;
  // Nothing is written when the bit already has the wanted value, so locking a locked file changes
  // nothing; a failing permissions call is swallowed by ec.
  if (bits != st.permissions()) fs::permissions(path, bits, fs::perm_options::replace, ec);
}

}  // namespace

bool IsConfigLocked(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(nativePath(path), ec);
  // A missing or unreadable file counts as locked, which is why waitUntilUnlocked tests for
  // existence before it asks this.
  if (ec || !fs::exists(st)) return true;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

void LockConfig(const std::string& path) { setWritable(path, false); }
void UnlockConfig(const std::string& path) { setWritable(path, true); }

bool configFileExists(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(nativePath(path), ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool waitUntilUnlocked(const std::string& path) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, before the loop; for example, a 2000 ms wait gives at most about
  // 400 polls 5 ms apart.
  const auto deadline = Clock::now() + std::chrono::milliseconds(g_lockWait.load());
  for (;;) {
    // A missing path or a folder ends the wait at once with true, since there is no lock to wait
    // for.
    if (!configFileExists(path) || !IsConfigLocked(path)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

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
  // Unlike setWritable, this reports a failure, and it only adds the owner write bit to the bits
  // the file already has.
  fs::permissions(nativePath(info.File), fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec) {
    result.Error = systemError(ec.value());
    return result;
  }
  result.Outcome = UnlockOutcome::Unlocked;
  return result;
}

}  // namespace orv
