#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "config/atomic_file.h"

namespace orv::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::string file(std::string_view name) const { return (m_path / std::string(name)).string(); }

private:
  std::filesystem::path m_path;
};

void writeBytes(const std::string& path, std::string_view bytes);
std::string readBytes(const std::string& path);
// Test sources are UTF-8; the file format and the core speak code page 1250.
std::string cp(std::string_view utf8);
// A file name as the core's file-system calls take it: the core's own text (code page 1250) on Windows,
// the file system's bytes (UTF-8) elsewhere.
std::string fileName(std::string_view utf8);
// Such a name or path as the standard library takes it, to make and look at files beside the core.
std::filesystem::path diskPath(const std::string& corePath);
// Lines joined with CR LF, each line ended by it.
std::string crlf(std::initializer_list<std::string_view> lines);
std::string dataFile(std::string_view name);  // path of a fixture in tests/data
// The bytes in an anonymous temporary file, open for reading from its start.
FileHandle bytesAsFile(std::string_view bytes);

// Permissions as tests set and compare them. POSIX keeps the whole permission word (special bits too);
// Windows has only the read-only attribute, which stands for a clear owner's write bit, and reads back as
// 0444 when set and 0666 when clear. keptMode() is what the platform keeps of a mode and modeOf() reads a
// file's in the same terms, so a test compares modeOf(path) with keptMode(mode) on either platform.
unsigned keptMode(unsigned mode);
unsigned modeOf(const std::string& path);
// Returns what the file system kept (an unprivileged run may lose the special bits).
unsigned setMode(const std::string& path, unsigned mode);
// True when the platform's read-only attribute is set: on POSIX, when the owner's write bit is clear.
bool isReadOnly(const std::string& path);

}  // namespace orv::test
