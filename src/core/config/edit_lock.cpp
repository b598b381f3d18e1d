#include "config/edit_lock.h"

#include <filesystem>

namespace orv {

namespace fs = std::filesystem;

namespace {

void setWritable(const std::string& path, bool writable) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return;
  // Only the owner's write bit changes (on Windows, the read-only attribute); every other bit stays. The
  // bits just read are replaced whole, which spares the second look at the file that add/remove takes.
  const fs::perms bits = writable ? st.permissions() | fs::perms::owner_write : st.permissions() & ~fs::perms::owner_write;
  if (bits != st.permissions()) fs::permissions(path, bits, fs::perm_options::replace, ec);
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
