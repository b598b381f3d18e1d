/*
 * Answers two existence questions for the item dialogs. Folders are checked with the standard
 * filesystem library. Masks use the platform's own wildcard search, so a mask matches as it would
 * on that platform.
 */
#include "app/file_queries.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <glob.h>
#endif

namespace orv {

bool folderExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool maskFindsFile(const std::string& mask) {
  // An empty mask is answered false without any search.
  if (mask.empty()) return false;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(mask.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  // Only the first entry found is checked, so a folder listed before matching files gives false.
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
  // The first match in directory order, as the platform's own search would report it.
  glob_t matches{};
  const int rc = ::glob(mask.c_str(), GLOB_NOSORT | GLOB_MARK, nullptr, &matches);
  bool file = false;
  if (rc == 0 && matches.gl_pathc > 0) {
    const std::string first = matches.gl_pathv[0];
    // GLOB_MARK appends a slash to each matched folder, so a trailing slash marks the first match
    // as a folder.
    file = !first.empty() && first.back() != '/';
  }
  ::globfree(&matches);
  return file;
#endif
}

}  // namespace orv
