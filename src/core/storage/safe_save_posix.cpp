// The safe save on POSIX: a new file beside the old one renamed over it (exchanged, where the file system
// can), or the file rewritten in place after a flushed backup, each under the save's advisory lock.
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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "storage/edit_lock.h"
#include "storage/file_lock.h"
#include "storage/safe_save_platform.h"
#include "storage/save_backup.h"

namespace orv::saving {

namespace {

// errno of a failed call, or of the test seam's failure.
int lastErrno() { return errno ? errno : EIO; }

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
void removeTemporaryFilesOfEndedSaves(int folderFd, const std::string& name) {
  const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  bool Leased = false;  // no other program can open the file until it is closed (takeWriteLease)
};

enum class Hold { Held, Gone, Locked, Busy, NotRegular, Failed };

// How long a save in place waits for the programs that have the file open (a reader of this program between
// its passes, sed reading it) to close it, so that it may take its lease; past that it writes without.
std::chrono::milliseconds leaseWait() { return lockWait() / 10; }

// Opens the file `name` in `folder` (for writing, to rewrite it in place) and takes the save's lock on it:
// for a rewrite the lease where the system grants it, the advisory lock, then no read-only attribute of
// another process (waited for, as a reader's goes within milliseconds). A file replaced while the lock was
// awaited is opened again. Failed with `error` 0: it kept being replaced.
Hold holdTarget(const Folder& folder, const std::string& name, bool forWriting, Target& target, int& error) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + lockWait();
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  for (int attempt = 0; attempt < 4; ++attempt) {
    Fd fd(openAwaitingLease(folder.Handle.get(), name, (forWriting ? O_RDWR : O_RDONLY) | flags));
    // A file that this user may write but not read is locked all the same.
    if (!fd && !forWriting && errno == EACCES) fd.reset(openAwaitingLease(folder.Handle.get(), name, O_WRONLY | flags));
    if (!fd) {
      error = errno;
      if (error == ENOENT) return Hold::Gone;
      if (error == EWOULDBLOCK) return Hold::Busy;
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
    // The lease first: a reader of this program that waits for the advisory lock keeps the file open.
    target.Leased = forWriting && takeWriteLease(fd.get(), leaseWait());
    if (!lockOpenFile(fd.get(), true)) return Hold::Busy;
    if (forWriting && !target.Leased) target.Leased = takeWriteLease(fd.get(), std::chrono::milliseconds(0));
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
  if (const BackupLookup backups = lookForBackups(file, target.Stat); backups.Left) {
    SaveResult result = failed(SaveFailure::BackupInTheWay, backups.Left->Error);
    result.Backup = backups.Left->Path;
    result.BackupState = backups.Left->Condition;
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

int renameIn(int folderFd, const std::string& from, const std::string& to, unsigned flags) {
  return ::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), flags);
}
int renameIn(const Folder& folder, const std::string& from, const std::string& to, unsigned flags) {
  return renameIn(folder.Handle.get(), from, to, flags);
}

// The file system (or an older kernel) has no such rename.
bool noSuchRename(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP; }

// The inode flags (chattr) that a new file would not have and that this save can give it: synchronous
// writes, no dump, no access times, no copy on write, compression.
#ifdef FS_IOC_GETFLAGS
constexpr int KeptFlags = FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL | FS_NOCOW_FL | FS_COMPR_FL | FS_NOCOMP_FL;

int inodeFlags(const std::string& file) {
  const Fd fd(openAwaitingLease(AT_FDCWD, file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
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

// What ends a save by rename before the file has its new content: a failure, or a rewrite in place
// instead (Then InPlace).
struct Stop {
  Outcome Then = Outcome::Done;
  SaveResult Result;
};
using Stopped = std::optional<Stop>;
Stop inPlace() { return {Outcome::InPlace, {}}; }
Stop failure(SaveResult result) { return {Outcome::Done, std::move(result)}; }

// The new file beside the old one, under a name of this save's own.
struct Temporary {
  Fd File;
  std::string Name;
  bool There = false;  // the name still holds a file of this save's to remove
};

void discard(const Folder& folder, Temporary& temp) {
  temp.File.reset();
  if (temp.There) ::unlinkat(folder.Handle.get(), temp.Name.c_str(), 0);
  temp.There = false;
}

// Makes the temporary file and holds it while it is written: a save whose process this one cannot see
// leaves it alone. A folder that takes no new file is written in place instead where the file is there.
Stopped createTemporary(const Folder& folder, const std::string& name, const NewFile& shape, Temporary& temp) {
  for (int attempt = 0; !temp.File && attempt < 16; ++attempt) {
    if (fails(SaveStep::Create)) return failure(failedWith(lastErrno()));
    temp.Name = temporaryFileName(name, machineName(), currentProcessId(), uniquePart());
    temp.File.reset(
        ::openat(folder.Handle.get(), temp.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!temp.File && errno != EEXIST) break;
  }
  if (!temp.File) {
    const int error = lastErrno();
    if (isNoPermission(error) && shape.MustKeepOwner) return inPlace();
    return failure(isNoPermission(error) ? failed(SaveFailure::FolderNotWritable, errnoError(error)) : failedWith(error));
  }
  temp.There = true;
  ::flock(temp.File.get(), LOCK_EX | LOCK_NB);
  return std::nullopt;
}

// Gives the temporary file the old one's owner, group and flags, then the content and the mode, flushed.
Stopped writeTemporary(const Temporary& temp, const std::string& file, const FileStat& old, std::string_view content,
                       const NewFile& shape) {
  const int fd = temp.File.get();
  const FileStat made = statOfOpenFile(fd);
  if (shape.KeepOwner && (made.Owner != shape.Owner || made.Group != shape.Group) &&
      ::fchown(fd, shape.Owner, shape.Group) != 0 && shape.MustKeepOwner)
    return inPlace();
  // A new file takes the folder's default ACL; the one it replaces has its own (given at the last look), and
  // a file that comes back has the permissions of its mode.
  if (shape.KeepOwner && ::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA &&
      errno != ENOTSUP && errno != EOPNOTSUPP)
    return inPlace();
  // Before the first byte: copy on write can only be switched off on an empty file.
  if (old.Kind == FileKind::Regular && !giveFlags(fd, inodeFlags(file))) return inPlace();
  if (!writeAllAt(fd, content, false)) return failure(failedWith(lastErrno()));
  // The mode after the content: a write by a user without the privilege to keep them clears the setuid and
  // setgid bits.
  if (::fchmod(fd, static_cast<mode_t>(shape.Mode)) != 0) return failure(failedWith(lastErrno()));
  if (fails(SaveStep::Sync) || ::fsync(fd) != 0) return failure(failedWith(lastErrno()));
  return std::nullopt;
}

// The names of the extended attributes of the open file `fd` that a file's copy is to have: all but its
// SELinux label, which a new file gets from its folder as the old one did.
std::optional<std::vector<std::string>> copiedAttributeNames(int fd) {
  std::string names(256, '\0');
  ssize_t got = ::flistxattr(fd, names.data(), names.size());
  while (got < 0 && errno == ERANGE) {
    names.resize(names.size() * 4);
    got = ::flistxattr(fd, names.data(), names.size());
  }
  if (got < 0) {
    if (errno == ENOTSUP || errno == EOPNOTSUPP) return std::vector<std::string>{};
    return std::nullopt;
  }
  std::vector<std::string> list;
  for (std::size_t begin = 0; begin < static_cast<std::size_t>(got);) {
    const std::size_t end = names.find('\0', begin);
    std::string name = names.substr(begin, end - begin);
    if (!name.empty() && name != "security.selinux") list.push_back(std::move(name));
    begin = end + 1;
  }
  return list;
}

// Gives the open file `to` the extended attributes of the open file `from` as they are now, its ACL among
// them, and takes away those `from` lacks. False where one cannot be given (security.* and trusted.* need
// privileges): only a rewrite in place keeps them then.
bool copyExtendedAttributes(int from, int to) {
  const auto wanted = copiedAttributeNames(from);
  const auto present = copiedAttributeNames(to);
  if (!wanted || !present) return false;
  for (const std::string& name : *wanted) {
    std::string value(256, '\0');
    ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) {
      got = ::fgetxattr(from, name.c_str(), nullptr, 0);
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
      }
    }
    if (got < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) return false;
  }
  for (const std::string& name : *present)
    if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() && ::fremovexattr(to, name.c_str()) != 0)
      return false;
  return true;
}

// The last look, under the save's lock, as close to the replacement as it can be. `replacing` turns false
// where the file was deleted meanwhile: it comes back, unless another is made.
Stopped lastLook(const Folder& folder, const std::string& file, const SaveOptions& options, const Temporary& temp,
                 bool& replacing, Target& target) {
  int error = 0;
  switch (holdTarget(folder, nameOf(file), false, target, error)) {
    case Hold::Held: break;
    case Hold::Gone: replacing = false; return std::nullopt;
    case Hold::Locked: return failure(failed(SaveFailure::ReadOnlyFile));
    case Hold::Busy: return failure(failed(SaveFailure::HeldByAnotherSave));
    case Hold::NotRegular: {
      SaveResult notRegular = failed(SaveFailure::NotRegularFile);
      notRegular.Kind = target.Stat.Kind;
      return failure(std::move(notRegular));
    }
    case Hold::Failed: return failure(error == 0 ? failed(SaveFailure::ChangedSinceLoading) : failedWith(error));
  }
  // A second name given to it meanwhile: only a rewrite in place keeps it.
  if (target.Stat.Links > 1) return inPlace();
  // Its extended attributes and ACL as they are now, under the lock.
  if (!copyExtendedAttributes(target.File.get(), temp.File.get())) return inPlace();
  std::string now;
  if (SaveResult check = checkHeld(target, file, options, now, false); !check.ok()) return failure(std::move(check));
  // The last look decides the mode: under the lock no reader of this program has its attribute set. (After
  // the ACL, whose mask the mode's group bits then are.)
  ::fchmod(temp.File.get(), static_cast<mode_t>(target.Stat.Mode | OwnerWriteBit));
  return std::nullopt;
}

// Exchanges the temporary file with the file rather than renaming it over: what comes out is looked at, so
// that a file that another program put in place after the last look is not lost but exchanged back.
Stopped exchangeInPlace(const Folder& folder, Temporary& temp, const std::string& name, const Target& target,
                        bool checked) {
  if (renameIn(folder, temp.Name, name, RENAME_EXCHANGE) == 0) {
    const bool same = sameFile(statAt(folder.Handle.get(), temp.Name), target.Stat) &&
                      sameVersion(statOfOpenFile(target.File.get()), target.Stat);
    if (same || !checked) {
      discard(folder, temp);  // the old file
      return std::nullopt;
    }
    if (renameIn(folder, temp.Name, name, RENAME_EXCHANGE) == 0) return failure(failed(SaveFailure::ChangedSinceLoading));
    // The other program's file could not go back: it stays under the temporary name, named.
    SaveResult result = failed(SaveFailure::ChangedSinceLoading, errnoError(lastErrno()));
    result.Backup = folder.pathOf(temp.Name);
    temp.There = false;
    return failure(std::move(result));
  }
  const int error = errno;
  if (!noSuchRename(error)) return failure(failedWith(error));
  // No exchange on this file system: the last look, once more, right before the rename.
  if (checked && !unchangedSinceLook(folder, name, target)) return failure(failed(SaveFailure::ChangedSinceLoading));
  if (renameIn(folder, temp.Name, name, 0) != 0) return failure(failedWith(lastErrno()));
  temp.There = false;
  return std::nullopt;
}

// Gives the temporary file the name where there is no file; one that another program makes meanwhile is
// not replaced.
Stopped renameIntoPlace(const Folder& folder, Temporary& temp, const std::string& name, bool checked) {
  int renamed = renameIn(folder, temp.Name, name, checked ? RENAME_NOREPLACE : 0);
  if (renamed != 0 && checked && noSuchRename(errno)) {
    if (statAt(folder.Handle.get(), name).Kind != FileKind::Missing)
      errno = EEXIST;
    else
      renamed = renameIn(folder, temp.Name, name, 0);
  }
  if (renamed != 0) {
    const int error = lastErrno();
    return failure(error == EEXIST ? failed(SaveFailure::ChangedSinceLoading) : failedWith(error));
  }
  temp.There = false;
  return std::nullopt;
}

// Writes a temporary file beside the file and puts it in the file's place in one step, after the last look
// under the save's lock. InPlace when the folder takes no new file, or the new file cannot be given the old
// one's owner, group, permissions or flags.
Outcome replaceByRename(const Folder& folder, const std::string& file, const FileStat& old, std::string_view content,
                        const NewFile& shape, const SaveOptions& options, SaveResult& result) {
  const std::string name = nameOf(file);
  Temporary temp;
  Target target;
  bool replacing = old.Kind == FileKind::Regular;
  FileStat written;
  Stopped stop = createTemporary(folder, name, shape, temp);
  if (!stop) stop = writeTemporary(temp, file, old, content, shape);
  if (!stop && replacing) stop = lastLook(folder, file, options, temp, replacing, target);
  if (!stop) {
    written = statOfOpenFile(temp.File.get());
    if (::close(temp.File.release()) != 0 || fails(SaveStep::Close)) stop = failure(failedWith(lastErrno()));
  }
  if (!stop && fails(SaveStep::Rename)) stop = failure(failedWith(lastErrno()));
  if (!stop) {
    // A signal waits until the path leads to one whole file again and nothing of another program's is
    // left under the temporary name.
    const SignalsDeferred deferred;
    const bool checked = options.Loaded && !options.Overwrite;
    stop = replacing ? exchangeInPlace(folder, temp, name, target, checked) : renameIntoPlace(folder, temp, name, checked);
    if (stop)
      discard(folder, temp);
    else
      noteSaveDone();
  }
  if (stop) {
    discard(folder, temp);
    if (stop->Then == Outcome::InPlace) return Outcome::InPlace;
    result = std::move(stop->Result);
    return Outcome::Done;
  }
  ::fsync(folder.Handle.get());
  result = SaveResult{};
  result.Saved = fingerprintOf(file, written, content);
  return Outcome::Done;
}

// A save in place's backup of the old content (save_backup.h), once it stands under its name.
struct Backup {
  Fd FolderHandle;  // the folder it stands in
  std::string Path;
  std::string Name;
  FileStat Stat;
};

// Gives the backup the file's permissions, never those of its folder's default ACL: its mode (without
// setuid, setgid and sticky) and ACL, and its group (and, as root, its owner). Where the group cannot be
// given, the group's permissions are not given either.
void giveFilesPermissions(int backupFd, int fileFd, const FileStat& of) {
  ::fremovexattr(backupFd, "system.posix_acl_access");
  const uid_t owner = ::geteuid() == 0 ? static_cast<uid_t>(of.Owner) : static_cast<uid_t>(-1);
  const bool groupKept =
      ::fchown(backupFd, owner, static_cast<gid_t>(of.Group)) == 0 || statOfOpenFile(backupFd).Group == of.Group;
  ::fchmod(backupFd, static_cast<mode_t>(of.Mode & (groupKept ? 0777 : 0707)));
  if (!groupKept) return;
  std::string acl(1024, '\0');
  const ssize_t got = ::fgetxattr(fileFd, "system.posix_acl_access", acl.data(), acl.size());
  if (got > 0) ::fsetxattr(backupFd, "system.posix_acl_access", acl.data(), static_cast<std::size_t>(got), 0);
}

// Writes the backup of the file (`fileFd`, `of`) under a temporary name in `folderFd`, flushes it and only
// then gives it `name`, never over a file that stands there (EEXIST). 0 or the errno of the failure.
int placeBackup(int folderFd, const std::string& tempStem, const std::string& name, int fileFd, const FileStat& of,
                std::int64_t born, const std::string& old, FileStat& made) {
  removeTemporaryFilesOfEndedSaves(folderFd, tempStem);
  Fd fd;
  std::string temp;
  for (int attempt = 0; !fd && attempt < 16; ++attempt) {
    temp = temporaryFileName(tempStem, machineName(), currentProcessId(), uniquePart());
    fd.reset(::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) return lastErrno();
  ::flock(fd.get(), LOCK_EX | LOCK_NB);  // as a save's temporary file: not removed while it is written
  giveFilesPermissions(fd.get(), fileFd, of);
  const std::string record = backupRecord(of, born, old.size(), contentHash(old));
  int error =
      writeAllAt(fd.get(), record, false, false) && writeAllAt(fd.get(), old, false, false) && ::fsync(fd.get()) == 0
          ? 0
          : lastErrno();
  if (error == 0 && renameIn(folderFd, temp, name, RENAME_NOREPLACE) != 0) {
    error = errno;
    // No such rename here: a link to the name cannot replace a file there either.
    if (noSuchRename(error)) error = ::linkat(folderFd, temp.c_str(), folderFd, name.c_str(), 0) == 0 ? 0 : errno;
    if (error == 0) ::unlinkat(folderFd, temp.c_str(), 0);
  }
  if (error != 0) {
    ::unlinkat(folderFd, temp.c_str(), 0);
    return error;
  }
  made = statOfOpenFile(fd.get());
  ::fsync(folderFd);
  return 0;
}

// The shared backup folder, open, when it is one where no user can take away another's files.
bool openSharedFolder(Fd& handle, std::string& path) {
  path = sharedBackupFolder();
  handle.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return handle && isSafeSharedFolder(statOfOpenFile(handle.get()), false);
}

// Makes the backup: beside the file where the file has no other name and the folder takes it, otherwise in
// the shared folder (where every name of the file finds it by the file's identity).
SaveResult makeBackup(const Folder& folder, const std::string& name, const Target& target, const std::string& old,
                      Backup& backup) {
  if (fails(SaveStep::Backup)) return failedWith(lastErrno());
  const int fileFd = target.File.get();
  const std::int64_t born = birthTimeOfOpenFile(fileFd);
  std::string taken;
  if (target.Stat.Links <= 1) {
    backup.Name = besideBackupName(name);
    const int error = placeBackup(folder.Handle.get(), name, backup.Name, fileFd, target.Stat, born, old, backup.Stat);
    if (error == 0) {
      backup.FolderHandle.reset(::dup(folder.Handle.get()));
      backup.Path = folder.pathOf(backup.Name);
      return {};
    }
    // Another user's file at that name (in a folder with the sticky bit), or no room for a new file here.
    if (error == EEXIST)
      taken = folder.pathOf(backup.Name);
    else if (!isNoPermission(error))
      return failedWith(error);
  }
  std::string path;
  if (!openSharedFolder(backup.FolderHandle, path)) {
    SystemError why;
    why.Message = "the shared folder for backups, " + path + ", is not a folder of root's with the sticky bit";
    return failed(SaveFailure::Other, why);
  }
  backup.Name = sharedBackupName(target.Stat);
  backup.Path = (path == "/" ? path : path + "/") + backup.Name;
  const std::string stem = backup.Name.substr(1, backup.Name.size() - std::string(".orvbak").size() - 1);
  const int error =
      placeBackup(backup.FolderHandle.get(), stem, backup.Name, fileFd, target.Stat, born, old, backup.Stat);
  if (error == 0) return {};
  if (error != EEXIST) return failedWith(error);
  SaveResult result = failed(SaveFailure::BackupPlaceTaken);
  result.Backup = taken.empty() ? backup.Path : taken;
  return result;
}

// Removes the backup, and only if the name still holds the file this save made.
bool removeBackup(const Backup& backup, int& error) {
  if (fails(SaveStep::RemoveBackup)) {
    error = lastErrno();
    return false;
  }
  const int folder = backup.FolderHandle.get();
  const FileStat there = statAt(folder, backup.Name);
  if (!sameFile(there, backup.Stat)) return true;  // gone, or another file: nothing of this save is left
  if (::unlinkat(folder, backup.Name.c_str(), 0) != 0 && errno != ENOENT) {
    error = errno;
    return false;
  }
  ::fsync(folder);
  return true;
}

// The file opened for writing under the save's lock, for a rewrite in place; nullopt when it is held.
std::optional<SaveResult> holdForRewrite(const Folder& folder, const std::string& name, Target& target) {
  int error = 0;
  switch (holdTarget(folder, name, true, target, error)) {
    case Hold::Held: return std::nullopt;
    case Hold::Locked: return failed(SaveFailure::ReadOnlyFile);
    case Hold::Busy: return failed(SaveFailure::HeldByAnotherSave);
    case Hold::NotRegular: return failed(SaveFailure::NotTheLoadedFile);
    case Hold::Gone: return failedWith(ENOENT);
    case Hold::Failed: break;
  }
  if (error == 0) return failed(SaveFailure::ChangedSinceLoading);
  if (isNoPermission(error)) return failed(SaveFailure::ReadOnlyFile, errnoError(error));
  if (error == ELOOP) return failed(SaveFailure::NotTheLoadedFile, errnoError(error));
  return failedWith(error);
}

// How much of `content` a rewrite writes: all of it, unless the test seam, asked for each chunk, fails one;
// the write then stops before it, as a full disk or a kill would stop it (`injected`: its errno).
std::size_t allowedByTestSeam(std::string_view content, int& injected) {
  injected = 0;
  for (std::size_t at = 0; at < content.size(); at += SaveChunkSize)
    if (fails(SaveStep::Write)) {
      injected = errno;
      return at;
    }
  return content.size();
}

// Puts `content` into the open file as far as `written`: first cut (or lengthened) to its new size, then
// written in one call, so that what another program appends from then on lands after it.
bool rewrite(int fd, std::string_view content, std::size_t written, int injected) {
  if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0 ||
      !writeAllAt(fd, content.substr(0, written), true, false))
    return false;
  errno = injected;
  return injected == 0;
}

// Whether the open file holds exactly `content`, compared block by block.
bool holdsExactly(int fd, std::string_view content, int& error) {
  char block[64 * 1024];
  std::size_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      return false;
    }
    if (got == 0) return offset == content.size();
    const auto size = static_cast<std::size_t>(got);
    if (offset + size > content.size() || std::memcmp(block, content.data() + offset, size) != 0) return false;
    offset += size;
  }
}

// Rewrites the file itself, so that its owner, group, hard links and extended attributes stay: under the
// save's lock (and its lease, where the system grants one), first a whole backup of the old content, then the
// new content, flushed and read back, then the backup goes. A crash in between leaves the whole old content
// in the backup, which the next load finds; a failure puts it back; another program's write or file found
// when the new content is read back keeps the backup and leaves the file to the user.
SaveResult rewriteInPlace(const Folder& folder, const std::string& file, const FileStat& old, std::string_view content,
                          const SaveOptions& options) {
  const std::string name = nameOf(file);
  Target target;
  if (auto refused = holdForRewrite(folder, name, target)) return std::move(*refused);
  int error = 0;
  // Replaced between the look at the path and the open: that other file is not the one to rewrite.
  if (!sameFile(target.Stat, old)) return failed(SaveFailure::NotTheLoadedFile);
  std::string before;
  if (SaveResult check = checkHeld(target, file, options, before, true); !check.ok()) return check;
  const int fd = target.File.get();

  const SignalsDeferred deferred;
  Backup backup;
  if (SaveResult made = makeBackup(folder, name, target, before, backup); !made.ok()) return made;
  const auto putBack = [&] {
    return !fails(SaveStep::Restore) && ::ftruncate(fd, static_cast<off_t>(before.size())) == 0 &&
           writeAllAt(fd, before, true, false) && ::fsync(fd) == 0;
  };
  const auto endWith = [&](SaveResult result, bool keepBackup) {
    int ignored = 0;
    if (!putBack() || keepBackup || !removeBackup(backup, ignored)) result.Backup = backup.Path;
    return result;
  };
  int injected = 0;
  const std::size_t written = allowedByTestSeam(content, injected);
  // The backup took its time: a program that keeps no lock may have written the file meanwhile. From here to
  // the first byte written is the one moment where such a program's write could go unseen (without a lease).
  if (!sameVersion(statOfOpenFile(fd), target.Stat)) {
    SaveResult result = failed(SaveFailure::ChangedSinceLoading);
    if (!removeBackup(backup, error)) result.Backup = backup.Path;
    return result;
  }
  if (!rewrite(fd, content, written, injected) || fails(SaveStep::Sync) || ::fsync(fd) != 0)
    return endWith(failedWith(lastErrno()), false);
  // What the file holds now and where it stands. Under the lease no other program could open it meanwhile;
  // without one, another program may have written into it, or read a part of it and put its own file
  // made of that in its place: then what is there is left to the user, with the backup.
  bool readBack = false;
  if (fails(SaveStep::Verify))
    error = lastErrno();
  else
    readBack = holdsExactly(fd, content, error);
  // Not read back: whether the file is whole cannot be told.
  if (error != 0) {
    SaveResult result = failedWith(error);
    result.Backup = backup.Path;
    return result;
  }
  if (!sameFile(statAt(folder.Handle.get(), name), target.Stat))
    return endWith(failed(target.Leased ? SaveFailure::ChangedSinceLoading : SaveFailure::DisturbedRewrite),
                   !target.Leased);
  if (!readBack) {
    SaveResult result = failed(SaveFailure::DisturbedRewrite);
    result.Backup = backup.Path;
    return result;
  }
  // Writing clears the setuid and setgid bits; where this process owns the file it sets them again. Every
  // other bit is as the file has it now: a read-only attribute set meanwhile by another process stays.
  FileStat now = statOfOpenFile(fd);
  const std::uint32_t cleared = target.Stat.Mode & 06000 & ~now.Mode;
  if (cleared != 0 && ::fchmod(fd, static_cast<mode_t>(now.Mode | cleared)) == 0) now = statOfOpenFile(fd);
  noteSaveDone();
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

}  // namespace

SaveFailure failureOfSystemError(int code) { return failureOf(code); }

std::uint32_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<std::uint32_t>(mask);
}

SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile& shape,
                        const SaveOptions& options) {
  Folder folder;
  int error = 0;
  if (!openFolder(folderOf(file), folder, error)) return failedWith(error);
  removeTemporaryFilesOfEndedSaves(folder.Handle.get(), nameOf(file));
  const bool exists = old.Kind == FileKind::Regular;
  // A rename would make a new file with one name.
  if (!exists || old.Links <= 1) {
    SaveResult result;
    if (replaceByRename(folder, file, old, content, shape, options, result) == Outcome::Done) return result;
  }
  return rewriteInPlace(folder, file, old, content, options);
}

}  // namespace orv::saving
