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

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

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

// Gives the temporary file the old one's owner, group, permissions and flags, then the content, flushed.
Stopped writeTemporary(const Temporary& temp, const std::string& file, const FileStat& old, std::string_view content,
                       const NewFile& shape) {
  const int fd = temp.File.get();
  // The owner first: a change of owner clears the setuid and setgid bits, which the mode then sets.
  const FileStat made = statOfOpenFile(fd);
  if (shape.KeepOwner && (made.Owner != shape.Owner || made.Group != shape.Group) &&
      ::fchown(fd, shape.Owner, shape.Group) != 0 && shape.MustKeepOwner)
    return inPlace();
  // A new file takes the folder's default ACL; the file it replaces had none (one with an ACL is rewritten
  // in place), and its permissions are its mode alone.
  if (shape.KeepOwner && ::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA &&
      errno != ENOTSUP && errno != EOPNOTSUPP)
    return inPlace();
  if (::fchmod(fd, static_cast<mode_t>(shape.Mode)) != 0) return failure(failedWith(lastErrno()));
  // Before the first byte: copy on write can only be switched off on an empty file.
  if (old.Kind == FileKind::Regular && !giveFlags(fd, inodeFlags(file))) return inPlace();
  if (!writeAllAt(fd, content, false)) return failure(failedWith(lastErrno()));
  if (fails(SaveStep::Sync) || ::fsync(fd) != 0) return failure(failedWith(lastErrno()));
  return std::nullopt;
}

// The last look, under the save's lock, as close to the replacement as it can be. `replacing` turns false
// where the file was deleted meanwhile: it comes back, unless another is made.
Stopped lastLook(const Folder& folder, const std::string& file, const SaveOptions& options, const Temporary& temp,
                 const NewFile& shape, bool& replacing, Target& target) {
  int error = 0;
  switch (holdTarget(folder, nameOf(file), false, target, error)) {
    case Hold::Held: break;
    case Hold::Gone: replacing = false; return std::nullopt;
    case Hold::Locked: return failure(failed(SaveFailure::ReadOnlyFile));
    case Hold::NotRegular: {
      SaveResult notRegular = failed(SaveFailure::NotRegularFile);
      notRegular.Kind = target.Stat.Kind;
      return failure(std::move(notRegular));
    }
    case Hold::Failed: return failure(error == 0 ? failed(SaveFailure::ChangedSinceLoading) : failedWith(error));
  }
  // A second name or an ACL given to it meanwhile: only a rewrite in place keeps them.
  if (target.Stat.Links > 1 || hasExtendedAttributes(file)) return inPlace();
  std::string now;
  if (SaveResult check = checkHeld(target, file, options, now, false); !check.ok()) return failure(std::move(check));
  // The last look decides the mode: under the lock no reader of this program has its attribute set.
  const std::uint32_t mode = target.Stat.Mode | OwnerWriteBit;
  if (mode != shape.Mode) ::fchmod(temp.File.get(), static_cast<mode_t>(mode));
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
  if (!stop && replacing) stop = lastLook(folder, file, options, temp, shape, replacing, target);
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
    if (stop) discard(folder, temp);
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

// The file opened for writing under the save's lock, for a rewrite in place; nullopt when it is held.
std::optional<SaveResult> holdForRewrite(const Folder& folder, const std::string& name, Target& target) {
  int error = 0;
  switch (holdTarget(folder, name, true, target, error)) {
    case Hold::Held: return std::nullopt;
    case Hold::Locked: return failed(SaveFailure::ReadOnlyFile);
    case Hold::NotRegular: return failed(SaveFailure::NotTheLoadedFile);
    case Hold::Gone: return failedWith(ENOENT);
    case Hold::Failed: break;
  }
  if (error == 0) return failed(SaveFailure::ChangedSinceLoading);
  if (isNoPermission(error)) return failed(SaveFailure::ReadOnlyFile, errnoError(error));
  if (error == ELOOP) return failed(SaveFailure::NotTheLoadedFile, errnoError(error));
  return failedWith(error);
}

// Rewrites the file itself, so that its owner, group, hard links and extended attributes stay: under the
// save's lock, first a flushed backup of the old content, then the new content, flushed, then the backup
// goes. A crash in between leaves the whole old content in the backup, which the next load finds; a failure
// puts it back.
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
  removeTemporaryFilesOfEndedSaves(folder, nameOf(file));
  const bool exists = old.Kind == FileKind::Regular;
  // A rename would make a new file with one name and no extended attributes.
  if (!exists || (old.Links <= 1 && !hasExtendedAttributes(file))) {
    SaveResult result;
    if (replaceByRename(folder, file, old, content, shape, options, result) == Outcome::Done) return result;
  }
  return rewriteInPlace(folder, file, old, content, options);
}

}  // namespace orv::saving
