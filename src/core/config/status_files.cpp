/*
 * Reads a whole file into a string and empties a file, each reporting success as a boolean.
 */
#include "config/status_files.h"

#include <filesystem>
#include <fstream>

#include "config/edit_lock.h"
#include "config/atomic_file.h"

namespace orv {

bool readWholeFile(const std::string& path, std::string& bytes) {
  std::string content;
  // Reading into a local first leaves `bytes` untouched when the read fails.
  if (!readFileBytes(path, content)) return false;
  bytes = std::move(content);
  return true;
}

bool emptyFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  if (configFileExists(path) && IsConfigLocked(path)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.close();
  return !out.fail();
}

}  // namespace orv
