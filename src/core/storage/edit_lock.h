#pragma once

#include <chrono>
#include <string>

#include "storage/file_access.h"

namespace orv {

// The edit lock between processes is the read-only attribute of the configuration file itself. On POSIX
// that attribute is the owner's write permission bit: clear means read-only, that is, locked.

// True when the file is read-only, and also when its attributes cannot be read (no such file).
bool IsConfigLocked(const std::string& path);
// Make the file read-only / writable, leaving every other attribute as it was. Failures are ignored.
void LockConfig(const std::string& path);
void UnlockConfig(const std::string& path);

// Whether a file (not a folder) is there.
bool configFileExists(const std::string& path);

// A reader holds the lock only while it reads one section, milliseconds; a load or a save that finds the
// file locked waits this long for it to come free before it takes the lock as held.
inline constexpr std::chrono::milliseconds LockWaitTime{2000};
// True as soon as the file is not locked (or is gone); false when it stayed locked through the wait.
bool waitUntilUnlocked(const std::string& path);
// waitUntilUnlocked, then LockConfig when it came free: a reader takes the lock so for every section, and
// the look at the file that ends the wait serves the lock too. False, locking nothing, when the file stayed
// locked through the wait.
bool lockWhenUnlocked(const std::string& path);
// How long a load or a save waits for a lock of another process: LockWaitTime, or what a test set.
std::chrono::milliseconds lockWait();
// Test seam: how long waitUntilUnlocked waits, so that tests of a lock that stays held need not take two
// seconds each. Not for use outside tests.
void setLockWaitForTesting(std::chrono::milliseconds wait);

// `orvcfg-cli unlock`: clears a lock that a process which ended while it read left behind. Unlike
// UnlockConfig it says what it found and why it failed, and it never touches what is not a regular file.
enum class UnlockOutcome { Unlocked, WasNotLocked, NoFile, NotRegularFile, LinkNotFollowed, Failed };
struct UnlockResult {
  UnlockOutcome Outcome = UnlockOutcome::Failed;
  FileKind Kind = FileKind::Missing;  // NotRegularFile: what stands there
  std::string Link;                   // LinkNotFollowed: the link
  SystemError Error;                  // Failed: the system's cause
};
UnlockResult clearStaleLock(const std::string& path);

}  // namespace orv
