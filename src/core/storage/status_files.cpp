/*
 * Reads a status file whole, together with its stat and any error, and empties a file in place.
 */
#include "storage/status_files.h"

#include <cerrno>
#include <filesystem>

#include "storage/edit_lock.h"
#include "storage/native_path.h"

namespace orv {

bool StatusFileContent::missing() const { return Stat.Kind == FileKind::Missing && Content.Error.Code == ENOENT; }

StatusFileContent readStatusFile(const std::string& path) {
  StatusFileContent read;
  SystemError error;
  const FileHandle file = openRegularFile(path, read.Stat, error);
  if (file) {
    read.Content = readToEnd(file.get(), read.Stat.Size);
  } else {
    // An open that failed without an errno still reports a cause: EISDIR for a folder, EINVAL for
    // anything else.
    read.Content.Error = error.Code != 0 ? error : errnoError(read.Stat.Kind == FileKind::Folder ? EISDIR : EINVAL);
  }
  return read;
}

bool emptyFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(nativePath(path), ec)) return false;
  // A configuration file that someone holds locked is left untouched.
  if (configFileExists(path) && IsConfigLocked(path)) return false;
  std::FILE* file = openFile(path, "wb");
  return file && std::fclose(file) == 0;
}

}  // namespace orv
