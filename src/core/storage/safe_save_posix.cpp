#include "storage/safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

#include "storage/edit_lock.h"
#include "storage/file_lock.h"
#include "storage/native_path.h"
#include "storage/save_backup.h"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <thread>
#else
#include <dirent.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace orv {

namespace fs = std::filesystem;

namespace {

SaveFaultInjector g_injector = nullptr;
void* g_injectorContext = nullptr;

// Whether the test seam fails this step; errno then holds the cause it chose (EIO when it chose none).
bool fails(SaveStep step) {
  if (!g_injector) return false;
  errno = 0;
  if (!g_injector(step, g_injectorContext)) return false;
  if (errno == 0) errno = EIO;
  return true;
}

SaveResult failed(SaveFailure failure, SystemError error = {}) {
  SaveResult result;
  result.Failure = failure;
  result.Error = std::move(error);
  return result;
}

// The failure that the system's error of a step that creates or writes a file stands for.
SaveFailure failureOf(int error) {
  switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return SaveFailure::DiskFull;
#ifdef EROFS
    case EROFS: return SaveFailure::ReadOnlyFileSystem;
#endif
    default: return SaveFailure::Other;
  }
}

SaveResult failedWith(int error) { return failed(failureOf(error), errnoError(error)); }

// The failure that a system error (SystemError::Code: errno on POSIX, GetLastError on Windows) stands for.
SaveFailure failureOfSystemError(int code);

std::string folderOf(const std::string& file) {
  const fs::path parent = nativePath(file).parent_path();
  return parent.empty() ? std::string(".") : corePath(parent);
}
std::string nameOf(const std::string& file) { return corePath(nativePath(file).filename()); }

std::string uniquePart() {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string unique(6, 'x');
  for (char& c : unique) c = Letters[device() % (sizeof Letters - 1)];
  return unique;
}

FileFingerprint fingerprintOf(const std::string& file, const FileStat& stat, std::string_view content) {
  FileFingerprint f;
  f.Exists = true;
  f.File = file;
  f.Size = content.size();
  f.Hash = contentHash(content);
  f.ModifiedNs = stat.ModifiedNs;
  f.Device = stat.Device;
  f.Inode = stat.Inode;
  f.Mode = stat.Mode;
  f.Owner = stat.Owner;
  f.Group = stat.Group;
  return f;
}

// How a file created in the save's place is to look.
struct NewFile {
  std::uint32_t Mode = 0;
  bool KeepOwner = false;  // give it Owner and Group (where this process may)
  bool MustKeepOwner = false;  // ... and write in place instead where it may not
  std::uint32_t Owner = 0;
  std::uint32_t Group = 0;
};

// The mode a new file gets from this process: read and write for all, less what the umask takes away.
std::uint32_t newFileMode();

// The platform's part: the new content into `file` (a regular file, or none yet, as `old` shows it), as
// NewFile says, after the checks that `options` ask for, made as late as the platform allows.
SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile& shape,
                        const SaveOptions& options);

}  // namespace

void setSaveFaultInjector(SaveFaultInjector injector, void* context) {
  g_injector = injector;
  g_injectorContext = context;
}

namespace {

// Longer names do not fit in a file name (255 bytes, or UTF-16 units) once ".", ".orvtmp-", a machine name
// of up to 64 characters, a process number and six random letters are added.
constexpr std::size_t MaxStem = 154;
constexpr std::size_t HashedStemPrefix = MaxStem - 9;  // "~" and eight hex digits follow

// ".<stem>.<kind>-"
std::string namePrefix(const std::string& fileName, std::string_view kind) {
  return "." + nameStem(fileName) + "." + std::string(kind) + "-";
}

}  // namespace

std::string nameStem(const std::string& fileName) {
  if (fileName.size() <= MaxStem) return fileName;
  std::size_t keep = HashedStemPrefix;
#ifndef _WIN32
  // A UTF-8 character is not cut in two.
  while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
#endif
  static const char Hex[] = "0123456789abcdef";
  std::uint64_t hash = contentHash(fileName);
  std::string stem = fileName.substr(0, keep) + "~";
  for (int i = 0; i < 8; ++i, hash >>= 4) stem += Hex[hash & 0xF];
  return stem;
}

std::string temporaryFileName(const std::string& fileName, const std::string& machine, long pid,
                              std::string_view unique) {
  return namePrefix(fileName, "orvtmp") + machine + "-" + std::to_string(pid) + "-" + std::string(unique);
}

std::optional<TemporaryFileOwner> temporaryFileOwner(const std::string& fileName, const std::string& name) {
  const std::string prefix = namePrefix(fileName, "orvtmp");
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string rest = name.substr(prefix.size());
  // machine-pid-unique; the machine name holds no "-" (machineName).
  const auto first = rest.find('-');
  const auto second = first == std::string::npos ? first : rest.find('-', first + 1);
  if (first == 0 || second == std::string::npos || second == first + 1 || second + 1 >= rest.size())
    return std::nullopt;
  TemporaryFileOwner owner;
  owner.Machine = rest.substr(0, first);
  long pid = 0;
  for (std::size_t i = first + 1; i < second; ++i) {
    const char c = rest[i];
    if (c < '0' || c > '9' || pid > 100000000) return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  owner.Pid = pid;
  return owner;
}

#ifndef _WIN32

namespace {

// errno of a failed call, or of the test seam's failure.
int lastErrno() { return errno ? errno : EIO; }

SaveFailure failureOfSystemError(int code) { return failureOf(code); }

std::uint32_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<std::uint32_t>(mask);
}

bool isNoPermission(int error) { return error == EACCES || error == EPERM; }

// A file descriptor, closed when it goes.
class Fd {
public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  void reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }
  int release() { return std::exchange(m_fd, -1); }

private:
  int m_fd;
};

// The folder of the file, open: every name that the save makes, renames and removes is taken relative to
// it, so that a path as long as the system allows still leaves room for the names beside the file.
struct Folder {
  Fd Handle;
  std::string Path;
  std::string pathOf(const std::string& name) const { return (Path == "/" ? Path : Path + "/") + name; }
};

bool openFolder(const std::string& path, Folder& folder, int& error) {
  folder.Path = path;
  folder.Handle.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that this user may only pass through (no read permission) still leads to the file; it cannot
  // be listed or flushed then.
  if (!folder.Handle && errno == EACCES) folder.Handle.reset(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  error = folder.Handle ? 0 : errno;
  return static_cast<bool>(folder.Handle);
}

// Writes in chunks, each one Write step of the test seam unless `steps` is false (the backup, which is
// one Backup step as a whole).
bool writeAllAt(int fd, std::string_view content, bool positioned, bool steps = true) {
  off_t offset = 0;
  while (!content.empty()) {
    if (steps && fails(SaveStep::Write)) return false;
    const std::string_view chunk = content.substr(0, SaveChunkSize);
    const ssize_t written = positioned ? ::pwrite(fd, chunk.data(), chunk.size(), offset)
                                       : ::write(fd, chunk.data(), chunk.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

bool readAll(int fd, std::string& content) {
  content.clear();
  char block[64 * 1024];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    content.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
}

// A save killed part of the way leaves its temporary file, as large as the configuration. Those of
// processes on this machine that no longer run are removed; any other stays, since it may still be written.
// A save holds a lock on its temporary file while it writes it: one whose process this one cannot see (in
// another PID namespace on a machine of the same name) is still left alone.
void removeTemporaryFilesOfEndedSaves(const Folder& folder, const std::string& name) {
  const int listed = ::openat(folder.Handle.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return;
  }
  const std::string machine = machineName();
  const long self = currentProcessId();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string temp = entry->d_name;
    const auto owner = temporaryFileOwner(name, temp);
    if (!owner || owner->Machine != machine || owner->Pid == self || processExists(owner->Pid)) continue;
    if (statAt(listed, temp).Kind != FileKind::Regular) continue;
    const Fd held(::openat(listed, temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (held && ::flock(held.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    ::unlinkat(listed, temp.c_str(), 0);
  }
  ::closedir(dir);
}

// The file at the save's path, open and under the save's exclusive advisory lock, and the last look at it.
struct Target {
  Fd File;
  FileStat Stat;
};

enum class Hold { Held, Gone, Locked, NotRegular, Failed };

// Opens the file `name` in `folder` (for writing, to rewrite it in place) and takes the save's lock on it:
// the advisory lock, then no read-only attribute of another process (waited for, as a reader's goes within
// milliseconds). A file replaced while the lock was awaited is opened again. Failed with `error` 0: it kept
// being replaced.
Hold holdTarget(const Folder& folder, const std::string& name, bool forWriting, Target& target, int& error) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + lockWait();
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  for (int attempt = 0; attempt < 4; ++attempt) {
    Fd fd(::openat(folder.Handle.get(), name.c_str(), (forWriting ? O_RDWR : O_RDONLY) | flags));
    // A file that this user may write but not read is locked all the same.
    if (!fd && !forWriting && errno == EACCES) fd.reset(::openat(folder.Handle.get(), name.c_str(), O_WRONLY | flags));
    if (!fd) {
      error = errno;
      if (error == ENOENT) return Hold::Gone;
      // Not writable now: another reader's read-only attribute, set after the save found the file free.
      const FileStat there = statAt(folder.Handle.get(), name);
      if (forWriting && isNoPermission(error) && there.Kind == FileKind::Regular && (there.Mode & OwnerWriteBit) == 0 &&
          Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --attempt;
        continue;
      }
      return Hold::Failed;
    }
    target.Stat = statOfOpenFile(fd.get());
    if (target.Stat.Kind != FileKind::Regular) return Hold::NotRegular;
    if (!lockOpenFile(fd.get(), true)) return Hold::Locked;
    if (!sameFile(statAt(folder.Handle.get(), name), target.Stat)) continue;
    if (!waitWhileReadOnly(fd.get(), target.Stat)) return Hold::Locked;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    target.File.reset(fd.release());
    return Hold::Held;
  }
  error = 0;
  return Hold::Failed;
}

// The checks that must stand right before the file is replaced or rewritten, made under the save's
// exclusive lock: it is no other file's second name put in place of the one loaded; it holds what was
// loaded, unless the user chose to overwrite it; and no save that broke off left its backup. `content` is
// what the file holds (read only when it is to be compared, or `always`); the file's look afterwards is the
// one the caller compares with at the last moment.
SaveResult checkHeld(Target& target, const std::string& file, const SaveOptions& options, std::string& content,
                     bool always) {
  const bool compared = options.Loaded && !options.Overwrite;
  if ((compared || always) && !readAll(target.File.get(), content)) return failedWith(lastErrno());
  const FileStat read = statOfOpenFile(target.File.get());
  // Written while it was read, by a program that keeps no lock: not what was compared.
  if (!sameVersion(read, target.Stat)) return failed(SaveFailure::ChangedSinceLoading);
  target.Stat = read;
  if (options.Loaded) {
    const FileFingerprint& loaded = *options.Loaded;
    // Another name of some other file put in its place: writing in place would change that file.
    const bool sameFileAsLoaded =
        loaded.Exists && target.Stat.Device == loaded.Device && target.Stat.Inode == loaded.Inode;
    if (loaded.Exists && !sameFileAsLoaded && target.Stat.Links > 1) return failed(SaveFailure::NotTheLoadedFile);
    if (!options.Overwrite && (!loaded.Exists || content.size() != loaded.Size || contentHash(content) != loaded.Hash))
      return failed(SaveFailure::ChangedSinceLoading);
  }
  if (std::string backup = unfinishedSaveBackup(file, target.Stat); !backup.empty()) {
    SaveResult result = failed(SaveFailure::BackupInTheWay);
    result.Backup = std::move(backup);
    return result;
  }
  return {};
}

// Whether the locked file is still the one at the path, as it was at the last look.
bool unchangedSinceLook(const Folder& folder, const std::string& name, const Target& target) {
  return sameFile(statAt(folder.Handle.get(), name), target.Stat) &&
         sameVersion(statOfOpenFile(target.File.get()), target.Stat);
}

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

int renameIn(const Folder& folder, const std::string& from, const std::string& to, unsigned flags) {
  return ::renameat2(folder.Handle.get(), from.c_str(), folder.Handle.get(), to.c_str(), flags);
}

// The file system (or an older kernel) has no such rename.
bool noSuchRename(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP; }

// The inode flags (chattr) that a new file would not have and that this save can give it: synchronous
// writes, no dump, no access times, no copy on write, compression.
#ifdef FS_IOC_GETFLAGS
constexpr int KeptFlags = FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_NOCOW_FL | FS_COMPR_FL | FS_NOCOMP_FL;

int inodeFlags(const std::string& file) {
  const Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  int flags = 0;
  if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return 0;
  return flags & KeptFlags;
}

// Gives the new file the old one's flags; false when the file system has them but refuses to set them.
bool giveFlags(int fd, int wanted) {
  if (wanted == 0) return true;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
  if ((flags & wanted) == wanted) return true;
  flags |= wanted;
  return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
}
#else
int inodeFlags(const std::string&) { return 0; }
bool giveFlags(int, int) { return true; }
#endif

enum class Outcome { Done, InPlace };

// Writes a temporary file beside the file and puts it in the file's place in one step, after the last look
// under the save's lock. InPlace when the folder takes no new file, or the new file cannot be given the old
// one's owner, group, permissions or flags.
Outcome replaceByRename(const Folder& folder, const std::string& file, const FileStat& old, std::string_view content,
                        const NewFile& shape, const SaveOptions& options, SaveResult& result) {
  const std::string name = nameOf(file);
  std::string temp;
  Fd fd;
  for (int attempt = 0; !fd && attempt < 16; ++attempt) {
    if (fails(SaveStep::Create)) {
      result = failedWith(lastErrno());
      return Outcome::Done;
    }
    temp = temporaryFileName(name, machineName(), currentProcessId(), uniquePart());
    fd.reset(::openat(folder.Handle.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) {
    const int error = lastErrno();
    if (isNoPermission(error) && shape.MustKeepOwner) return Outcome::InPlace;
    result = isNoPermission(error) ? failed(SaveFailure::FolderNotWritable, errnoError(error)) : failedWith(error);
    return Outcome::Done;
  }
  // Held while it is written: a save whose process this one cannot see leaves it alone.
  ::flock(fd.get(), LOCK_EX | LOCK_NB);
  bool tempThere = true;
  const auto removeTemp = [&] {
    if (tempThere) ::unlinkat(folder.Handle.get(), temp.c_str(), 0);
    tempThere = false;
  };
  const auto abandon = [&](SaveResult failure) {
    fd.reset();
    removeTemp();
    result = std::move(failure);
    return Outcome::Done;
  };
  const auto inPlaceInstead = [&] {
    fd.reset();
    removeTemp();
    return Outcome::InPlace;
  };
  // The owner first: a change of owner clears the setuid and setgid bits, which the mode then sets.
  const FileStat made = statOfOpenFile(fd.get());
  if (shape.KeepOwner && (made.Owner != shape.Owner || made.Group != shape.Group) &&
      ::fchown(fd.get(), shape.Owner, shape.Group) != 0 && shape.MustKeepOwner)
    return inPlaceInstead();
  // A new file takes the folder's default ACL; the file it replaces had none (one with an ACL is rewritten
  // in place), and its permissions are its mode alone.
  if (shape.KeepOwner && ::fremovexattr(fd.get(), "system.posix_acl_access") != 0 && errno != ENODATA &&
      errno != ENOTSUP && errno != EOPNOTSUPP)
    return inPlaceInstead();
  if (::fchmod(fd.get(), static_cast<mode_t>(shape.Mode)) != 0) return abandon(failedWith(lastErrno()));
  // Before the first byte: copy on write can only be switched off on an empty file.
  if (old.Kind == FileKind::Regular && !giveFlags(fd.get(), inodeFlags(file))) return inPlaceInstead();
  if (!writeAllAt(fd.get(), content, false)) return abandon(failedWith(lastErrno()));
  if (fails(SaveStep::Sync) || ::fsync(fd.get()) != 0) return abandon(failedWith(lastErrno()));

  // The last look, under the save's lock, as close to the replacement as it can be.
  Target target;
  bool replacing = old.Kind == FileKind::Regular;
  if (replacing) {
    int error = 0;
    switch (holdTarget(folder, name, false, target, error)) {
      case Hold::Held:
        break;
      case Hold::Gone:
        replacing = false;
        break;  // deleted meanwhile: it comes back, unless another is made
      case Hold::Locked:
        return abandon(failed(SaveFailure::ReadOnlyFile));
      case Hold::NotRegular: {
        SaveResult notRegular = failed(SaveFailure::NotRegularFile);
        notRegular.Kind = target.Stat.Kind;
        return abandon(std::move(notRegular));
      }
      case Hold::Failed:
        return abandon(error == 0 ? failed(SaveFailure::ChangedSinceLoading) : failedWith(error));
    }
  }
  if (replacing) {
    // A second name or an ACL given to it meanwhile: only a rewrite in place keeps them.
    if (target.Stat.Links > 1 || hasExtendedAttributes(file)) return inPlaceInstead();
    std::string now;
    if (SaveResult check = checkHeld(target, file, options, now, false); !check.ok()) return abandon(std::move(check));
    // The last look decides the mode: under the lock no reader of this program has its attribute set.
    const std::uint32_t mode = target.Stat.Mode | OwnerWriteBit;
    if (mode != shape.Mode) ::fchmod(fd.get(), static_cast<mode_t>(mode));
  }
  const FileStat written = statOfOpenFile(fd.get());
  if (::close(fd.release()) != 0 || fails(SaveStep::Close)) return abandon(failedWith(lastErrno()));
  if (fails(SaveStep::Rename)) return abandon(failedWith(lastErrno()));

  const bool checked = options.Loaded && !options.Overwrite;
  {
    // A signal waits until the path leads to one whole file again and nothing of another program's is
    // left under the temporary name.
    const SignalsDeferred deferred;
    if (replacing) {
      // Exchanged rather than renamed over: what comes out is looked at, so that a file another program
      // put in place after the last look is not lost but exchanged back.
      if (renameIn(folder, temp, name, RENAME_EXCHANGE) == 0) {
        const bool same = sameFile(statAt(folder.Handle.get(), temp), target.Stat) &&
                          sameVersion(statOfOpenFile(target.File.get()), target.Stat);
        if (!same && checked) {
          if (renameIn(folder, temp, name, RENAME_EXCHANGE) == 0) {
            removeTemp();
            result = failed(SaveFailure::ChangedSinceLoading);
          } else {
            // The other program's file could not go back: it stays under the temporary name, named.
            result = failed(SaveFailure::ChangedSinceLoading, errnoError(lastErrno()));
            result.Backup = folder.pathOf(temp);
          }
          return Outcome::Done;
        }
        removeTemp();  // the old file
      } else if (const int error = errno; noSuchRename(error)) {
        // No exchange on this file system: the last look, once more, right before the rename.
        if (checked && !unchangedSinceLook(folder, name, target))
          return abandon(failed(SaveFailure::ChangedSinceLoading));
        if (renameIn(folder, temp, name, 0) != 0) return abandon(failedWith(lastErrno()));
        tempThere = false;
      } else {
        return abandon(failedWith(error));
      }
    } else {
      // None there: one that another program makes meanwhile is not replaced.
      int renamed = renameIn(folder, temp, name, checked ? RENAME_NOREPLACE : 0);
      if (renamed != 0 && checked && noSuchRename(errno)) {
        if (statAt(folder.Handle.get(), name).Kind != FileKind::Missing)
          errno = EEXIST;
        else
          renamed = renameIn(folder, temp, name, 0);
      }
      if (renamed != 0) {
        const int error = lastErrno();
        return abandon(error == EEXIST ? failed(SaveFailure::ChangedSinceLoading) : failedWith(error));
      }
      tempThere = false;
    }
  }
  ::fsync(folder.Handle.get());
  result = SaveResult{};
  result.Saved = fingerprintOf(file, written, content);
  return Outcome::Done;
}

// A save in place's copy of the old content, in a file made for it alone.
struct Backup {
  Fd OwnFolder;  // the fallback folder, when the backup is there
  int FolderFd = -1;
  std::string Path;
  std::string Name;
  FileStat Stat;
};

// Makes the backup under a new name in `folderFd`, writes `old` into it and flushes it. Beside the file,
// who may read the file may read the backup.
bool createBackup(int folderFd, const std::string& folderPath, const std::string& stem, const FileStat& of, bool beside,
                  const std::string& old, Backup& backup, int& error) {
  if (fails(SaveStep::Backup)) {
    error = lastErrno();
    return false;
  }
  Fd fd;
  for (int attempt = 0; !fd && attempt < 16; ++attempt) {
    backup.Name = backupFileName(stem, machineName(), currentProcessId(), uniquePart());
    fd.reset(::openat(folderFd, backup.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) {
    error = lastErrno();
    return false;
  }
  if (beside) {
    ::fchown(fd.get(), static_cast<uid_t>(-1), static_cast<gid_t>(of.Group));
    ::fchmod(fd.get(), static_cast<mode_t>(of.Mode & 0644));
  }
  const bool ok = writeAllAt(fd.get(), old, false, false) && ::fsync(fd.get()) == 0;
  error = ok ? 0 : lastErrno();
  backup.Stat = statOfOpenFile(fd.get());
  fd.reset();
  if (!ok) {
    ::unlinkat(folderFd, backup.Name.c_str(), 0);
    return false;
  }
  ::fsync(folderFd);
  backup.FolderFd = folderFd;
  backup.Path = (folderPath == "/" ? folderPath : folderPath + "/") + backup.Name;
  return true;
}

// Beside the file, or, in a folder that takes no new file, in a fallback folder.
bool makeBackup(const Folder& folder, const std::string& name, const FileStat& of, const std::string& old,
                Backup& backup, int& error) {
  if (createBackup(folder.Handle.get(), folder.Path, name, of, true, old, backup, error)) return true;
  if (!isNoPermission(error)) return false;
  const std::string stem = fallbackBackupOf(name, of);
  for (const std::string& path : fallbackBackupFolders()) {
    backup.OwnFolder.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (backup.OwnFolder && createBackup(backup.OwnFolder.get(), path, stem, of, false, old, backup, error))
      return true;
    if (!backup.OwnFolder) error = errno;
    if (error != 0 && !isNoPermission(error) && error != ENOENT) return false;
  }
  return false;
}

// Removes the backup, and only if the name still holds the file this save made.
bool removeBackup(const Backup& backup, int& error) {
  if (fails(SaveStep::RemoveBackup)) {
    error = lastErrno();
    return false;
  }
  const FileStat there = statAt(backup.FolderFd, backup.Name);
  if (!sameFile(there, backup.Stat)) return true;  // gone, or another file: nothing of this save is left
  if (::unlinkat(backup.FolderFd, backup.Name.c_str(), 0) != 0 && errno != ENOENT) {
    error = errno;
    return false;
  }
  ::fsync(backup.FolderFd);
  return true;
}

// Rewrites the file itself, so that its owner, group, hard links and extended attributes stay: under the
// save's lock, first a flushed backup of the old content, then the new content, flushed, then the backup
// goes. A crash in between leaves the whole old content in the backup, which the next load finds; a failure
// puts it back.
SaveResult rewriteInPlace(const Folder& folder, const std::string& file, const FileStat& old, std::string_view content,
                          const SaveOptions& options) {
  const std::string name = nameOf(file);
  Target target;
  int error = 0;
  switch (holdTarget(folder, name, true, target, error)) {
    case Hold::Held:
      break;
    case Hold::Locked:
      return failed(SaveFailure::ReadOnlyFile);
    case Hold::NotRegular:
      return failed(SaveFailure::NotTheLoadedFile);
    case Hold::Gone:
      return failedWith(ENOENT);
    case Hold::Failed:
      if (error == 0) return failed(SaveFailure::ChangedSinceLoading);
      if (isNoPermission(error)) return failed(SaveFailure::ReadOnlyFile, errnoError(error));
      if (error == ELOOP) return failed(SaveFailure::NotTheLoadedFile, errnoError(error));
      return failedWith(error);
  }
  // Replaced between the look at the path and the open: that other file is not the one to rewrite.
  if (!sameFile(target.Stat, old)) return failed(SaveFailure::NotTheLoadedFile);
  std::string before;
  if (SaveResult check = checkHeld(target, file, options, before, true); !check.ok()) return check;
  const int fd = target.File.get();

  const SignalsDeferred deferred;
  Backup backup;
  if (!makeBackup(folder, name, target.Stat, before, backup, error)) return failedWith(error);
  const auto putBack = [&] {
    return !fails(SaveStep::Restore) &&
           ::pwrite(fd, before.data(), before.size(), 0) == static_cast<ssize_t>(before.size()) &&
           ::ftruncate(fd, static_cast<off_t>(before.size())) == 0 && ::fsync(fd) == 0;
  };
  const auto endWith = [&](SaveResult result) {
    int ignored = 0;
    if (!putBack())
      result.Backup = backup.Path;
    else if (!removeBackup(backup, ignored))
      result.Backup = backup.Path;
    return result;
  };
  // The backup took its time: a program that keeps no lock may have written the file meanwhile.
  if (!sameVersion(statOfOpenFile(fd), target.Stat)) {
    int ignored = 0;
    SaveResult result = failed(SaveFailure::ChangedSinceLoading);
    if (!removeBackup(backup, ignored)) result.Backup = backup.Path;
    return result;
  }
  const bool written = writeAllAt(fd, content, true) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
                       !fails(SaveStep::Sync) && ::fsync(fd) == 0;
  if (!written) return endWith(failedWith(lastErrno()));
  // Another program put its own file in place meanwhile: this content reached no one.
  if (!sameFile(statAt(folder.Handle.get(), name), target.Stat))
    return endWith(failed(SaveFailure::ChangedSinceLoading));
  // Writing clears the setuid and setgid bits; where this process owns the file it sets them again. Every
  // other bit is as the file has it now: a read-only attribute set meanwhile by another process stays.
  FileStat now = statOfOpenFile(fd);
  const std::uint32_t cleared = target.Stat.Mode & 06000 & ~now.Mode;
  if (cleared != 0 && ::fchmod(fd, static_cast<mode_t>(now.Mode | cleared)) == 0) now = statOfOpenFile(fd);
  SaveResult result;
  result.Method = SaveMethod::InPlace;
  result.Saved = fingerprintOf(file, now, content);
  if (!removeBackup(backup, error)) {
    // The save is done, but the backup stays, and the next load takes it for one of a save that broke off.
    result.Backup = backup.Path;
    result.Error = errnoError(error);
  }
  return result;
}

SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile& shape,
                        const SaveOptions& options) {
  Folder folder;
  int error = 0;
  if (!openFolder(folderOf(file), folder, error)) return failedWith(error);
  removeTemporaryFilesOfEndedSaves(folder, nameOf(file));
  const bool exists = old.Kind == FileKind::Regular;
  // A rename would make a new file with one name and no extended attributes.
  if (!exists || (old.Links <= 1 && !hasExtendedAttributes(file))) {
    SaveResult result;
    if (replaceByRename(folder, file, old, content, shape, options, result) == Outcome::Done) return result;
  }
  return rewriteInPlace(folder, file, old, content, options);
}

}  // namespace

#else

namespace {

std::uint32_t newFileMode() { return 0666u; }

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

SaveFailure failureOfSystemError(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case DiskQuotaExceeded:
      return SaveFailure::DiskFull;
    case ERROR_WRITE_PROTECT:
      return SaveFailure::ReadOnlyFileSystem;
    default:
      return SaveFailure::Other;
  }
}

SaveResult failedWithSystemError(DWORD code) {
  return failed(failureOfSystemError(static_cast<int>(code)), systemError(static_cast<int>(code)));
}

// Removes a file of this save, whatever attributes it has come to carry: a read-only attribute must not
// keep a temporary file behind.
void removeFile(const fs::path& file) {
  if (::DeleteFileW(file.c_str()) || ::GetLastError() != ERROR_ACCESS_DENIED) return;
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(file.c_str());
}

// Whether another program has the file open without letting others rename or delete it. Asked before
// ReplaceFileW, which under Wine leaves an empty file of its own in the folder whenever it finds the file
// in use.
DWORD checkReplaceable(const fs::path& target) {
  const HANDLE probe = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return ::GetLastError();
  ::CloseHandle(probe);
  return ERROR_SUCCESS;
}

// One attempt to put `temp` in the place of `target`. ReplaceFileW keeps the old file's attributes, its
// ACL and its other streams; MoveFileExW is for a file that is not there (any more).
DWORD replaceOnce(const fs::path& temp, const fs::path& target, bool& exists, bool mustBeNew, bool& oldGone) {
  if (exists) {
    DWORD error = checkReplaceable(target);
    if (error == ERROR_SUCCESS) {
      if (::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return ERROR_SUCCESS;
      error = ::GetLastError();
    }
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT without a backup name means that the old file is gone and the new
    // one kept its name: the save is then finished by a rename, as for a file that is not there.
    oldGone =
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT && ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (error != ERROR_FILE_NOT_FOUND && !oldGone) return error;
    exists = false;
  }
  const DWORD flags = mustBeNew ? MOVEFILE_WRITE_THROUGH : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (::MoveFileExW(temp.c_str(), target.c_str(), flags)) return ERROR_SUCCESS;
  return ::GetLastError();
}

// Another program has the file open without letting others replace it (an editor, a viewer, the service
// reading it), or a virus scanner looks at it for a moment: it is likely to be free again soon.
bool isInUse(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

constexpr int ReplaceAttempts = 11;
constexpr auto ReplaceRetryPause = std::chrono::milliseconds(100);

// Puts `temp` in the place of `target` in one step; where another program has the file open, tries again
// for about a second. `oldGone`: the system removed the old file and `temp` could not take its name.
DWORD replaceFile(const fs::path& temp, const fs::path& target, bool exists, bool mustBeNew, bool& oldGone) {
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < ReplaceAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(ReplaceRetryPause);
    bool gone = false;
    error = replaceOnce(temp, target, exists, mustBeNew, gone);
    oldGone = oldGone || gone;
    if (error == ERROR_SUCCESS || !isInUse(error)) return error;
    // Read-only now: a reader's edit lock, which goes within milliseconds, is waited for as at the start;
    // one that stays (or a user's) fails the save.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        !waitUntilUnlocked(corePath(target)))
      return error;
  }
  return error;
}

// A save killed part of the way leaves its temporary file, as large as the configuration. Those of
// processes on this machine that no longer run are removed; any other stays, since it may still be written.
void removeTemporaryFilesOfEndedSaves(const std::string& folder, const std::string& name) {
  std::error_code ec;
  const std::string machine = machineName();
  const long self = currentProcessId();
  for (fs::directory_iterator it(nativePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const auto owner = temporaryFileOwner(name, corePath(it->path().filename()));
    if (!owner || owner->Machine != machine || owner->Pid == self || processExists(owner->Pid)) continue;
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(it->path(), ignored))) fs::remove(it->path(), ignored);
  }
}

// The file's content as it is now, read through a handle that lets no other program write it meanwhile,
// and whether it is still the one loaded. Another program that has it open for writing is waited for, as
// for the replacement.
SaveFailure compareWithLoaded(const fs::path& target, const SaveOptions& options, SystemError& error) {
  const FileFingerprint& loaded = *options.Loaded;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < ReplaceAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(ReplaceRetryPause);
    handle = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_SHARING_VIOLATION) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // None there: a file deleted since the load comes back, and none at the load is no change. One made
    // meanwhile is not replaced (MoveFileExW without replacing).
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return SaveFailure::None;
    error = systemError(static_cast<int>(code));
    return failureOfSystemError(static_cast<int>(code));
  }
  ContentHasher hasher;
  std::uint64_t size = 0;
  char block[64 * 1024];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ::ReadFile(handle, block, sizeof block, &got, nullptr) != 0) && got > 0) {
    hasher.update(std::string_view(block, got));
    size += got;
  }
  if (!ok) error = lastSystemError();
  ::CloseHandle(handle);
  if (!ok) return SaveFailure::Other;
  return loaded.Exists && size == loaded.Size && hasher.value() == loaded.Hash ? SaveFailure::None
                                                                               : SaveFailure::ChangedSinceLoading;
}

SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile&,
                        const SaveOptions& options) {
  // Whole paths: ReplaceFileW under Wine finds no folder for a name without one.
  std::error_code ec;
  fs::path target = fs::absolute(nativePath(file), ec);
  if (ec) target = nativePath(file);
  const std::string name = nameOf(file);
  removeTemporaryFilesOfEndedSaves(folderOf(file), name);
  fs::path temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < 16; ++attempt) {
    if (fails(SaveStep::Create)) return failedWith(errno);
    temp = target.parent_path() / nativePath(temporaryFileName(name, machineName(), currentProcessId(), uniquePart()));
    handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    return error == ERROR_ACCESS_DENIED ? failed(SaveFailure::FolderNotWritable, systemError(static_cast<int>(error)))
                                        : failedWithSystemError(error);
  }
  auto abandon = [&](SaveResult result) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    removeFile(temp);
    return result;
  };
  for (std::string_view rest = content; !rest.empty();) {
    if (fails(SaveStep::Write)) return abandon(failedWith(errno));
    const std::string_view chunk = rest.substr(0, SaveChunkSize);
    DWORD written = 0;
    if (!::WriteFile(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr))
      return abandon(failedWithSystemError(::GetLastError()));
    rest.remove_prefix(written);
  }
  // On the disk before the name points at it: after a power cut the file holds its old or its new content,
  // never an empty one.
  if (fails(SaveStep::Sync)) return abandon(failedWith(errno));
  if (!::FlushFileBuffers(handle)) return abandon(failedWithSystemError(::GetLastError()));
  const bool closed = ::CloseHandle(handle) != 0;
  handle = INVALID_HANDLE_VALUE;
  if (!closed) return abandon(failedWithSystemError(::GetLastError()));
  if (fails(SaveStep::Close)) return abandon(failedWith(errno));

  bool exists = old.Kind == FileKind::Regular;
  // The last look, as close to the replacement as it can be: the content is compared now, not before the
  // new one was written and flushed.
  if (options.Loaded && !options.Overwrite) {
    SystemError why;
    const SaveFailure change = compareWithLoaded(target, options, why);
    if (change != SaveFailure::None) return abandon(failed(change, why));
  }
  // A file made meanwhile where there was none is not replaced (MoveFileExW without replacing, below).
  const bool mustBeNew = !exists && options.Loaded && !options.Overwrite;
  // The old file's attributes (hidden, system...) go to the new one after the replacement, never to the
  // temporary file before it, and without the read-only attribute: the file was free when the save began.
  // The archive attribute is set, as any write sets it, so that a backup program sees the new content.
  const DWORD attributes = exists ? ::GetFileAttributesW(target.c_str()) : INVALID_FILE_ATTRIBUTES;
  if (fails(SaveStep::Rename)) return abandon(failedWith(errno));
  bool oldGone = false;
  error = replaceFile(temp, target, exists, mustBeNew, oldGone);
  if (mustBeNew && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
    return abandon(failed(SaveFailure::ChangedSinceLoading));
  // The temporary file is then the only copy of the configuration: it stays, and the next save (or the
  // user) puts a file in place again.
  if (error != ERROR_SUCCESS && oldGone) return failedWithSystemError(error);
  if (error != ERROR_SUCCESS) {
    const DWORD now = ::GetFileAttributesW(target.c_str());
    // Another process's edit lock (or a user) made it read-only after the save found it free.
    if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_READONLY) != 0)
      return abandon(failed(SaveFailure::ReadOnlyFile));
    // What ReplaceFileW says when another program holds the old file open: the cause is that.
    if (error == ERROR_UNABLE_TO_REMOVE_REPLACED) error = ERROR_SHARING_VIOLATION;
    return abandon(failedWithSystemError(error));
  }
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                           FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;
    ::SetFileAttributesW(target.c_str(), (attributes & Kept) | FILE_ATTRIBUTE_ARCHIVE);
  }
  SaveResult result;
  FileStat stat;
  SystemError ignored;
  if (openRegularFile(file, stat, ignored)) result.Saved = fingerprintOf(file, stat, content);
  return result;
}

}  // namespace

#endif

SaveResult writeFileSafely(const std::string& path, std::string_view content, const SaveOptions& options) {
  if (path.empty()) return failed(SaveFailure::NoPath);
  if (fails(SaveStep::Check)) return failedWith(errno);
  PathInfo info = inspectPath(path);
  for (int look = 0; look < 2; ++look) {
    if (!info.RefusedLink.empty()) {
      SaveResult result = failed(SaveFailure::LinkNotFollowed);
      result.Link = info.RefusedLink;
      return result;
    }
    if (info.Error.Code != 0) return failed(failureOfSystemError(info.Error.Code), info.Error);
    if (info.Stat.Kind != FileKind::Missing && info.Stat.Kind != FileKind::Regular) {
      SaveResult result = failed(SaveFailure::NotRegularFile);
      result.Kind = info.Stat.Kind;
      return result;
    }
    // A read-only file is another process's edit lock (or was made read-only on purpose): never written,
    // also where the system would let this process write it. A reader's lock goes within milliseconds.
    if (info.Stat.Kind != FileKind::Regular || !IsConfigLocked(info.File)) break;
    if (look == 1 || !waitUntilUnlocked(info.File)) return failed(SaveFailure::ReadOnlyFile);
    info = inspectPath(path);
  }

  NewFile shape;
  shape.Mode = info.Stat.Mode | OwnerWriteBit;
  shape.KeepOwner = shape.MustKeepOwner = info.Stat.Kind == FileKind::Regular;
  shape.Owner = info.Stat.Owner;
  shape.Group = info.Stat.Group;
  if (options.Loaded) {
    const FileFingerprint& loaded = *options.Loaded;
    // The path must still lead where it led: a link put in place of the file, or one that now points
    // elsewhere, is never written through, whatever the user says.
    if (!loaded.File.empty() && info.File != loaded.File) return failed(SaveFailure::NotTheLoadedFile);
    if (info.Stat.Kind == FileKind::Regular) {
      const bool sameFileAsLoaded =
          loaded.Exists && info.Stat.Device == loaded.Device && info.Stat.Inode == loaded.Inode;
      // Another name of some other file put in its place: writing in place would change that file.
      if (loaded.Exists && !sameFileAsLoaded && info.Stat.Links > 1) return failed(SaveFailure::NotTheLoadedFile);
      // What costs no read is told at once; the content is compared under the save's lock, right before
      // the file is replaced or rewritten (writeContent).
      if (!options.Overwrite && (!loaded.Exists || info.Stat.Size != loaded.Size))
        return failed(SaveFailure::ChangedSinceLoading);
    } else if (loaded.Exists) {
      // Deleted since it was loaded: it comes back as it was.
      shape.Mode = loaded.Mode | OwnerWriteBit;
      shape.KeepOwner = true;
      shape.Owner = loaded.Owner;
      shape.Group = loaded.Group;
    }
  }
  if (info.Stat.Kind == FileKind::Missing && !shape.KeepOwner) shape.Mode = newFileMode();
  return writeContent(info.File, info.Stat, content, shape, options);
}

}  // namespace orv
