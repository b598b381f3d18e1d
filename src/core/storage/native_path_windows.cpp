#include <windows.h>

#include <filesystem>
#include <string>

#include "storage/native_path.h"
#include "text/codepage1250.h"

namespace orv {

namespace fs = std::filesystem;

std::filesystem::path nativePath(const std::string& path) {
  // Through UTF-8, which the standard library turns into UTF-16 by itself; the code page's five undefined
  // bytes go to the control characters of the same numbers, so that no byte is lost on the way.
  const std::string utf8 = cp1250ToUtf8(path);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string coreText(std::wstring_view wide, char missing) {
  // Through UTF-8, as nativePath goes the other way.
  const std::u8string utf8 = fs::path(wide).u8string();
  return utf8ToCp1250(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()), missing);
}

std::string corePath(const std::filesystem::path& path) { return coreText(path.native()); }

std::FILE* openFile(const std::string& path, const char* mode) {
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(nativePath(path).c_str(), wideMode.c_str());
}

}  // namespace orv
