#include "storage/file_access.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include "storage/native_path.h"
#include "text/codepage1250.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace orv {

namespace fs = std::filesystem;

#ifdef _WIN32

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

#else

std::filesystem::path nativePath(const std::string& path) { return fs::path(path); }

std::string corePath(const std::filesystem::path& path) { return path.native(); }

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

#endif

const char* fileKindText(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "a regular file";
    case FileKind::Folder: return "a folder";
    case FileKind::Fifo: return "a FIFO (named pipe)";
    case FileKind::CharacterDevice: return "a character device";
    case FileKind::BlockDevice: return "a block device";
    case FileKind::Socket: return "a socket";
    case FileKind::Other: return "not a regular file";
  }
  return "not a regular file";
}

FileContent readToEnd(std::FILE* file) {
  FileContent content;
  char block[64 * 1024];
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(block, 1, sizeof block, file);
    const int error = errno;
    content.Bytes.append(block, got);
    if (got == sizeof block) continue;
    // A read that ends before the end of the file has failed, also where the C library leaves the error
    // flag clear (some do for a stream that cannot be read at all).
    if (std::ferror(file) != 0 || std::feof(file) == 0) content.Error = errnoError(error != 0 ? error : EIO);
    return content;
  }
}

FileContent readFile(const std::string& path) {
  FileStat stat;
  SystemError error;
  const FileHandle file = openRegularFile(path, stat, error);
  if (file) return readToEnd(file.get());
  FileContent content;
  content.Error = error.Code != 0 ? error : errnoError(stat.Kind == FileKind::Folder ? EISDIR : EINVAL);
  return content;
}

bool sameFile(const FileStat& a, const FileStat& b) { return a.Device == b.Device && a.Inode == b.Inode; }

bool sameVersion(const FileStat& a, const FileStat& b) {
  return sameFile(a, b) && a.Size == b.Size && a.ModifiedNs == b.ModifiedNs;
}

std::string machineName() {
  std::string name;
#ifdef _WIN32
  char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof buffer;
  if (::GetComputerNameA(buffer, &size)) name.assign(buffer, size);
#else
  char buffer[256] = {};
  if (::gethostname(buffer, sizeof buffer - 1) == 0) name = buffer;
#endif
  for (char& c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.')) c = '_';
  if (name.size() > 64) name.resize(64);
  return name.empty() ? std::string("host") : name;
}

#ifndef _WIN32

namespace {

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISCHR(mode)) return FileKind::CharacterDevice;
  if (S_ISBLK(mode)) return FileKind::BlockDevice;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

FileStat fromStat(const struct stat& st) {
  FileStat s;
  s.Kind = kindOf(st.st_mode);
  s.Device = static_cast<std::uint64_t>(st.st_dev);
  s.Inode = static_cast<std::uint64_t>(st.st_ino);
  s.Size = static_cast<std::uint64_t>(st.st_size);
  s.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.Mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  s.Owner = static_cast<std::uint32_t>(st.st_uid);
  s.Group = static_cast<std::uint32_t>(st.st_gid);
  s.Links = static_cast<std::uint64_t>(st.st_nlink);
  return s;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The kernel's own limit of links followed in one lookup.
constexpr int MaxLinks = 40;

}  // namespace

PathInfo inspectPath(const std::string& path) {
  PathInfo info;
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      const int error = errno;
      info.File = current;
      if (error != ENOENT) info.Error = systemError(error);
      return info;
    }
    if (!S_ISLNK(st.st_mode)) {
      info.File = current;
      info.Stat = fromStat(st);
      return info;
    }
    if (hops >= MaxLinks) {
      info.File = current;
      info.Error = systemError(ELOOP);
      return info;
    }
    const std::string folder = folderOf(current);
    struct stat folderStat {};
    const bool followed = st.st_uid == ::geteuid() ||
                          (::stat(folder.c_str(), &folderStat) == 0 && folderStat.st_uid == st.st_uid);
    if (!followed) {
      info = PathInfo{};
      info.RefusedLink = current;
      return info;
    }
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length;
    while ((length = ::readlink(current.c_str(), target.data(), target.size())) >= 0 &&
           static_cast<std::size_t>(length) == target.size())
      target.resize(target.size() * 2);
    if (length < 0) {
      info.File = current;
      info.Error = lastSystemError();
      return info;
    }
    target.resize(static_cast<std::size_t>(length));
    current = !target.empty() && target.front() == '/' ? target : folder + "/" + target;
    info.ThroughLink = true;
  }
}

FileHandle openRegularFile(const std::string& file, FileStat& stat, SystemError& error) {
  stat = FileStat{};
  error = SystemError{};
  // Non-blocking, so that opening a FIFO returns at once; the descriptor is made blocking again once it is
  // known to be a regular file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    error = systemError(code);
    // A FIFO without a writer, or a device without a driver, answers so.
    if (code == ENXIO || code == ENODEV) stat.Kind = FileKind::Other;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = lastSystemError();
    ::close(fd);
    return nullptr;
  }
  stat = fromStat(st);
  if (stat.Kind != FileKind::Regular) {
    ::close(fd);
    return nullptr;
  }
  // The status flags are known: of those open() took, only O_NONBLOCK is one (this spares asking for them).
  ::fcntl(fd, F_SETFL, 0);
  FileHandle handle(::fdopen(fd, "rb"));
  if (!handle) {
    error = lastSystemError();
    ::close(fd);
  }
  return handle;
}

FileStat statOfOpenFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return fromStat(st);
}

FileStat statAt(int folderFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  FileStat stat = fromStat(st);
  if (S_ISLNK(st.st_mode)) stat.Kind = FileKind::Other;
  return stat;
}

bool keepsSetgidOnChmod(const FileStat& stat) {
  if (::geteuid() == 0 || stat.Group == static_cast<std::uint32_t>(::getegid())) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == stat.Group) return true;
  return false;
}

bool hasExtendedAttributes(const std::string& file) {
  const ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
  if (size <= 0) return false;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::listxattr(file.c_str(), names.data(), names.size());
  if (got <= 0) return true;  // they changed meanwhile: there are some
  names.resize(static_cast<std::size_t>(got));
  for (std::size_t begin = 0; begin < names.size();) {
    const std::size_t end = std::min(names.find('\0', begin), names.size());
    if (names.compare(begin, end - begin, "security.selinux") != 0) return true;
    begin = end + 1;
  }
  return false;
}

long currentProcessId() { return static_cast<long>(::getpid()); }

bool processExists(long pid) {
  if (pid <= 0) return true;  // no process of ours: never taken for dead
  // EPERM: it exists, it only belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

#else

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

bool hasExtendedAttributes(const std::string&) { return false; }

long currentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

bool processExists(long pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

#endif

}  // namespace orv
