/*
 * Reads a file whole, and empties a file. Emptying refuses a folder, and refuses an existing
 * config file that the edit lock marks read-only.
 */
#include "app/status_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/edit_lock.h"

namespace orv {

bool readWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // bytes is replaced only on success; a failed read leaves the caller's buffer as it was.
  bytes = std::move(content);
  return true;
}

bool emptyFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  if (configFileExists(path) && IsConfigLocked(path)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.close();
  // A missing file is created empty; failure shows in the stream state after close.
  return !out.fail();
}

}  // namespace orv
