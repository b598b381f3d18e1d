#include "storage/status_files.h"

#include <filesystem>

#include "storage/edit_lock.h"
#include "storage/file_access.h"
#include "storage/native_path.h"

namespace orv {

bool emptyFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(nativePath(path), ec)) return false;
  if (configFileExists(path) && IsConfigLocked(path)) return false;
  std::FILE* file = openFile(path, "wb");
  return file && std::fclose(file) == 0;
}

}  // namespace orv
