/*
 * Describes what stands at a path and opens it for reading, with one implementation for POSIX and
 * one for Windows. On POSIX, inspectPath walks symbolic links itself with lstat and readlink,
 * follows only links it accepts by owner, and stops after MaxLinks hops. openRegularFile opens
 * without blocking and returns a handle only for what fstat shows to be a regular file. On Windows
 * both rest on std::filesystem. The device, inode, size and nanosecond time in FileStat let
 * sameFile and sameVersion tell whether two looks saw the same file unchanged.
 */
#include "config/file_access.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace orv {

namespace fs = std::filesystem;

// Device and inode name the file object itself, so a rename over the path gives a different file
// even when size and time match.
bool sameFile(const FileStat& a, const FileStat& b) { return a.Device == b.Device && a.Inode == b.Inode; }

bool sameVersion(const FileStat& a, const FileStat& b) {
  return sameFile(a, b) && a.Size == b.Size && a.ModifiedNs == b.ModifiedNs;
}

std::string machineName() {
  std::string name;
#ifdef _WIN32
  char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof buffer;
  // On success, size holds the name's length without its terminator.
  if (::GetComputerNameA(buffer, &size)) name.assign(buffer, size);
#else
  char buffer[256] = {};
  // Passing one byte less than the buffer, which starts zeroed, keeps a terminating zero even when
  // the name is cut short.
  if (::gethostname(buffer, sizeof buffer - 1) == 0) name = buffer;
#endif
  // Any byte that is not an ASCII letter, a digit or '.' becomes '_', so "my-pc" gives "my_pc";
  // the result is then cut to 64 characters, and an empty name becomes "host".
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
  // Seconds and nanoseconds are folded into one count: 2 s and 500 ns give 2000000500.
  s.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // Only the permission, setuid, setgid and sticky bits are kept; the type bits are already in
  // Kind.
  s.Mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  s.Owner = static_cast<std::uint32_t>(st.st_uid);
  s.Group = static_cast<std::uint32_t>(st.st_gid);
  s.Links = static_cast<std::uint64_t>(st.st_nlink);
  return s;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives "."; this is the base against which a relative
// link target is resolved.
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
    // lstat, not stat, so that a link is seen as a link and judged before anything it points to.
    if (::lstat(current.c_str(), &st) != 0) {
      const int error = errno;
      info.File = current;
      // ENOENT is not reported as an error: File names the missing path, and Stat stays as
      // default-constructed.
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
    // The link is followed when it belongs to the effective user, or to the same user as the
    // folder holding it; if the folder cannot be stat'ed, the link is refused.
    const bool followed = st.st_uid == ::geteuid() ||
                          (::stat(folder.c_str(), &folderStat) == 0 && folderStat.st_uid == st.st_uid);
    if (!followed) {
      // The result is reset so that a refused link carries nothing from earlier hops, not even
      // ThroughLink or File.
      info = PathInfo{};
      info.RefusedLink = current;
      return info;
    }
    // A link's st_size is its target length, so the buffer starts one byte larger (256 when the
    // size reads 0). readlink filling the buffer exactly may mean the target was cut, so the
    // buffer doubles until the result comes back shorter.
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
    // A relative target is resolved against the link's folder: a link "/etc/x" with target "y"
    // leads on to "/etc/y".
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
  // For a non-regular file, stat still tells the caller its kind, while error stays empty.
  if (stat.Kind != FileKind::Regular) {
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // If F_GETFL fails, the descriptor is left non-blocking.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // From here on, the FILE owns the descriptor; it is closed by hand only when fdopen fails.
  FileHandle handle(::fdopen(fd, "rb"));
  if (!handle) {
    error = lastSystemError();
    ::close(fd);
  }
  return handle;
}

// Reports whether the file carries any extended attribute other than "security.selinux". A failing
// or empty list counts as none. The list holds names that each end in NUL.
bool hasExtendedAttributes(const std::string& file) {
  const ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
  if (size <= 0) return false;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::listxattr(file.c_str(), names.data(), names.size());
  // The second call can fail or return nothing when the attributes changed after the first call
  // reported some, so that case counts as having them.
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

// Size, write time and link count are read only for a regular file; every other kind keeps its
// defaults apart from Kind and Mode.
FileStat fromStatus(const fs::path& path, const fs::file_status& status, std::error_code& ec) {
  FileStat s;
  switch (status.type()) {
    case fs::file_type::not_found: s.Kind = FileKind::Missing; return s;
    case fs::file_type::regular: s.Kind = FileKind::Regular; break;
    case fs::file_type::directory: s.Kind = FileKind::Folder; break;
    case fs::file_type::fifo: s.Kind = FileKind::Fifo; break;
    case fs::file_type::character: s.Kind = FileKind::CharacterDevice; break;
    case fs::file_type::block: s.Kind = FileKind::BlockDevice; break;
    case fs::file_type::socket: s.Kind = FileKind::Socket; break;
    default: s.Kind = FileKind::Other; break;
  }
  s.Mode = static_cast<std::uint32_t>(status.permissions() & fs::perms::mask);
  if (s.Kind == FileKind::Regular) {
    s.Size = static_cast<std::uint64_t>(fs::file_size(path, ec));
    s.ModifiedNs = static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(fs::last_write_time(path, ec).time_since_epoch()).count());
    s.Links = static_cast<std::uint64_t>(fs::hard_link_count(path, ec));
  }
  return s;
}

}  // namespace

// Here a link is resolved by weakly_canonical with no owner check, so RefusedLink stays empty and
// File names the resolved path.
PathInfo inspectPath(const std::string& path) {
  PathInfo info;
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(path, ec);
  info.ThroughLink = fs::is_symlink(link);
  const fs::path file = info.ThroughLink ? fs::weakly_canonical(path, ec) : fs::path(path);
  info.File = file.string();
  const fs::file_status status = fs::status(file, ec);
  // A path that is not found is not an error: fromStatus turns it into FileKind::Missing.
  if (ec && status.type() != fs::file_type::not_found) {
    info.Error = systemError(ec.value());
    return info;
  }
  ec.clear();
  info.Stat = fromStatus(file, status, ec);
  return info;
}

FileHandle openRegularFile(const std::string& file, FileStat& stat, SystemError& error) {
  // The path is inspected first, so a folder or device is never opened; for those, error stays
  // empty and stat gives the kind.
  stat = inspectPath(file).Stat;
  error = SystemError{};
  if (stat.Kind != FileKind::Regular) return nullptr;
  FileHandle handle(std::fopen(file.c_str(), "rb"));
  if (!handle) error = lastSystemError();
  return handle;
}

bool hasExtendedAttributes(const std::string&) { return false; }

long currentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

bool processExists(long pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // ERROR_INVALID_PARAMETER means no process has that id; any other failure, such as access
  // denied, counts as existing.
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // A process that has ended can still be opened, so only an exit code of STILL_ACTIVE counts as
  // running.
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

#endif

}  // namespace orv
