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
// Lines joined with CR LF, each line ended by it.
std::string crlf(std::initializer_list<std::string_view> lines);
std::string dataFile(std::string_view name);  // path of a fixture in tests/data
// The bytes in an anonymous temporary file, open for reading from its start.
FileHandle bytesAsFile(std::string_view bytes);

}  // namespace orv::test
