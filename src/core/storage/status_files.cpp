#include "storage/status_files.h"

#include <filesystem>

#include "storage/safe_save.h"
#include "storage/edit_lock.h"
#include "storage/file_access.h"
#include "storage/native_path.h"

namespace orv {

bool readWholeFile(const std::string& path, std::string& bytes) {
  std::string content;
  if (!readFileBytes(path, content)) return false;
  bytes = std::move(content);
  return true;
}

bool emptyFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(nativePath(path), ec)) return false;
  if (configFileExists(path) && IsConfigLocked(path)) return false;
  std::FILE* file = openFile(path, "wb");
  return file && std::fclose(file) == 0;
}

}  // namespace orv
