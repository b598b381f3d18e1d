// What stands at a path and how it is opened, on Windows: a handle opened without access rights tells the
// kind, and a file is read through a handle that lets others go on reading, writing and replacing it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>

#include "storage/file_access.h"
#include "storage/native_path.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

std::int64_t nanosecondsSinceEpoch(const FILETIME& time) {
  // FILETIME counts 100 ns steps since 1601.
  constexpr std::int64_t From1601To1970 = 116444736000000000;
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - From1601To1970) * 100;
}

// What an open handle stands for. The read-only attribute is the only permission Windows has: it reads as
// 0444, a writable file as 0666, as the POSIX modes that mean the same.
FileStat statOf(HANDLE handle) {
  FileStat s;
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_CHAR:
      s.Kind = FileKind::CharacterDevice;
      return s;
    case FILE_TYPE_PIPE:
      s.Kind = FileKind::Fifo;
      return s;
    default:
      s.Kind = FileKind::Other;
      return s;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) {
    s.Kind = FileKind::Other;
    return s;
  }
  s.Kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
  // The volume and the file's index on it name the file as the device and the inode do on POSIX.
  s.Device = info.dwVolumeSerialNumber;
  s.Inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  s.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  s.ModifiedNs = nanosecondsSinceEpoch(info.ftLastWriteTime);
  s.Mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  s.Links = info.nNumberOfLinks;
  return s;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isNotThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

PathInfo inspectPath(const std::string& path) {
  PathInfo info;
  const fs::path native = nativePath(path);
  std::error_code ec;
  info.ThroughLink = fs::is_symlink(fs::symlink_status(native, ec));
  const fs::path file = info.ThroughLink ? fs::weakly_canonical(native, ec) : native;
  info.File = info.ThroughLink ? corePath(file) : path;
  // Opened without any access right, which asks nothing of the file's sharing and so never fails because
  // another program has it open; folders open too, devices and pipes tell their kind.
  const HANDLE handle =
      ::CreateFileW(file.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (!isNotThere(error)) info.Error = systemError(static_cast<int>(error));
    return info;
  }
  info.Stat = statOf(handle);
  ::CloseHandle(handle);
  return info;
}

FileHandle openRegularFile(const std::string& file, FileStat& stat, SystemError& error) {
  stat = FileStat{};
  error = SystemError{};
  // Others may go on reading, writing, renaming or replacing the file while it is read: a reader must not
  // make another program's save fail.
  const HANDLE handle = ::CreateFileW(nativePath(file).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // The reader tells a file deleted meanwhile by ENOENT, which has the number of ERROR_FILE_NOT_FOUND.
    error = isNotThere(code) ? errnoError(ENOENT) : systemError(static_cast<int>(code));
    return nullptr;
  }
  stat = statOf(handle);
  if (stat.Kind != FileKind::Regular) {
    ::CloseHandle(handle);
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error = errnoError(errno);
    ::CloseHandle(handle);
    return nullptr;
  }
  FileHandle opened(::_fdopen(fd, "rb"));
  if (!opened) {
    error = errnoError(errno);
    ::_close(fd);
  }
  return opened;
}

FileStat statOfOpenHandle(void* handle) { return statOf(static_cast<HANDLE>(handle)); }

long currentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

bool processExists(long pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

}  // namespace orv
