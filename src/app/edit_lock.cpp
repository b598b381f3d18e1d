/*
 * Treats a config file as locked when its owner write bit is off, and sets or clears that bit to
 * unlock or lock it. A missing or unreadable path counts as locked, and locking or unlocking it
 * does nothing. configFileExists accepts any existing entry that is not a folder.
 */
#include "app/edit_lock.h"

#include <filesystem>

namespace orv {

namespace fs = std::filesystem;

namespace {

// Nothing is returned: a failed permission change shows only when IsConfigLocked is asked again.
void setWritable(const std::string& path, bool writable) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return;
  // Only the owner's write bit changes (on Windows, the read-only attribute); every other bit stays.
  fs::permissions(path, fs::perms::owner_write, writable ? fs::perm_options::add : fs::perm_options::remove, ec);
}

}  // namespace

bool IsConfigLocked(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return true;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

void LockConfig(const std::string& path) { setWritable(path, false); }
void UnlockConfig(const std::string& path) { setWritable(path, true); }

bool configFileExists(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

}  // namespace orv
