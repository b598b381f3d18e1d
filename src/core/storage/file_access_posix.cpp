// What stands at a path and how it is opened, on POSIX: lstat, readlink and the owner of the folder a link
// stands in decide which links are followed; a file is opened without blocking and checked before it is read.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "storage/edit_lock.h"
#include "storage/file_access.h"

namespace orv {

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

// The kernel's own limit of links followed in one lookup.
constexpr int MaxLinks = 40;

}  // namespace

PathInfo inspectPath(const std::string& path) {
  PathInfo info;
  std::string current = path;
  std::string lastLink;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      const int error = errno;
      // A link of /proc (/dev/stdin, /proc/self/fd/N) whose text names no path ("pipe:[4711]"): the system
      // still leads through it to what it stands for, a pipe, a socket or a file that was deleted.
      if (error == ENOENT && !lastLink.empty() && ::stat(lastLink.c_str(), &st) == 0) {
        info.File = lastLink;
        info.Stat = fromStat(st);
        return info;
      }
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
    lastLink = current;
    current = !target.empty() && target.front() == '/' ? target : folder + "/" + target;
    info.ThroughLink = true;
  }
}

int openAwaitingLease(int folderFd, const std::string& name, int flags) {
  const auto deadline = std::chrono::steady_clock::now() + lockWait();
  for (;;) {
    const int fd = ::openat(folderFd, name.c_str(), flags | O_CLOEXEC);
    if (fd >= 0 || errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

FileHandle openRegularFile(const std::string& file, FileStat& stat, SystemError& error) {
  stat = FileStat{};
  error = SystemError{};
  // Non-blocking, so that opening a FIFO returns at once; the descriptor is made blocking again once it is
  // known to be a regular file.
  const int fd = openAwaitingLease(AT_FDCWD, file, O_RDONLY | O_NONBLOCK | O_NOCTTY);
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
  // Of the flags that open() took, only O_NONBLOCK is a status flag: clearing them all makes it blocking.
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

FileStat statOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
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

long currentProcessId() { return static_cast<long>(::getpid()); }

bool processExists(long pid) {
  if (pid <= 0) return true;  // no process of ours: never taken for dead
  // EPERM: it exists, it only belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace orv
