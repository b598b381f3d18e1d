#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "text/codepage1250.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace orv::test {

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("orvcfg-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Files a test made read-only must not keep their folder alive.
  for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(m_path, ec);
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

std::FILE* anonymousFile() {
#ifdef _WIN32
  // Windows' tmpfile() makes its file in the root folder of the drive, where a user may not write and where
  // two test processes pick the same names; a file of our own in the temporary folder, removed when closed
  // ("D"), does the same.
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"orv", 0, name) == 0) return nullptr;
  return _wfopen(name, L"w+bD");
#else
  return std::tmpfile();
#endif
}

}  // namespace

FileHandle bytesAsFile(std::string_view bytes) {
  FileHandle file(anonymousFile());
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    throw std::runtime_error("cannot write a temporary file");
  std::rewind(file.get());
  return file;
}

std::string cp(std::string_view utf8) { return utf8ToCp1250(utf8); }

#ifdef _WIN32
std::string fileName(std::string_view utf8) { return cp(utf8); }

std::filesystem::path diskPath(const std::string& corePath) {
  const std::string utf8 = cp1250ToUtf8(corePath);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
#else
std::string fileName(std::string_view utf8) { return std::string(utf8); }

std::filesystem::path diskPath(const std::string& corePath) { return corePath; }
#endif

std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (auto line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

#ifdef _WIN32

namespace {
constexpr unsigned WritableMode = 0666;
constexpr unsigned ReadOnlyMode = 0444;
}  // namespace

unsigned keptMode(unsigned mode) { return (mode & 0200) != 0 ? WritableMode : ReadOnlyMode; }

unsigned modeOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(std::filesystem::path(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no attributes for " + path);
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ReadOnlyMode : WritableMode;
}

unsigned setMode(const std::string& path, unsigned mode) {
  const std::wstring wide = std::filesystem::path(path).wstring();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no attributes for " + path);
  const DWORD wanted =
      (mode & 0200) != 0 ? attributes & ~DWORD{FILE_ATTRIBUTE_READONLY} : attributes | FILE_ATTRIBUTE_READONLY;
  if (!SetFileAttributesW(wide.c_str(), wanted)) throw std::runtime_error("cannot set the attributes of " + path);
  return modeOf(path);
}

#else

unsigned keptMode(unsigned mode) { return mode; }

unsigned modeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
  return st.st_mode & 07777;
}

unsigned setMode(const std::string& path, unsigned mode) {
  if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) throw std::runtime_error("cannot chmod " + path);
  return modeOf(path);
}

#endif

bool isReadOnly(const std::string& path) { return (modeOf(path) & 0200) == 0; }

std::string dataFile(std::string_view name) { return std::string(ORV_TEST_DATA_DIR) + "/" + std::string(name); }

}  // namespace orv::test
