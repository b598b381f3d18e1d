// The item dialogs' questions on Windows, where the file system itself ignores the case of A-Z and lists
// matches of a pattern.
#include <windows.h>

#include "storage/file_queries.h"
#include "storage/native_path.h"

namespace orv {

bool folderExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool maskFindsFile(const std::string& mask) {
  if (mask.empty()) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(nativePath(mask).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  // "*" and "*.*" list "." and ".." first: a folder among the matches must not hide the files after it.
  bool file = false;
  do {
    file = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  } while (!file && FindNextFileW(search, &found));
  FindClose(search);
  return file;
}

}  // namespace orv
