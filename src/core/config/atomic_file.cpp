#include "config/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "config/edit_lock.h"
#include "config/native_path.h"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <thread>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The whole content of the file as it is now, to compare it with what was loaded.
bool currentContent(const std::string& file, std::string& content, SystemError& error) {
  FileStat stat;
  const FileHandle handle = openRegularFile(file, stat, error);
  if (!handle) return false;
  content.clear();
  char block[64 * 1024];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, handle.get())) > 0;) content.append(block, got);
  if (std::ferror(handle.get())) {
    error = errnoError(EIO);
    return false;
  }
  return true;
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

constexpr std::uint32_t OwnerWriteBit = 0200;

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

// The platform's part: the new content into `file` (a regular file, or none yet), as NewFile says.
SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile& shape);

}  // namespace

FileHandle openFileForReading(const std::string& path) {
  FileStat stat;
  SystemError error;
  return openRegularFile(path, stat, error);
}

bool readFileBytes(const std::string& path, std::string& content) {
  const FileHandle handle = openFileForReading(path);
  std::FILE* const file = handle.get();
  if (!file) return false;
  // Resizing to the size the buffer already has (the next read of the same file) writes nothing.
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    content.resize(static_cast<std::size_t>(size));
    content.resize(std::fread(content.data(), 1, content.size(), file));
    // A file that grew meanwhile is read to its end.
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) content.append(chunk, got);
    ok = !std::ferror(file);
  }
  if (!ok) content.clear();
  return ok;
}

void setSaveFaultInjector(SaveFaultInjector injector, void* context) {
  g_injector = injector;
  g_injectorContext = context;
}

std::string temporaryFileName(const std::string& fileName, const std::string& machine, long pid,
                              std::string_view unique) {
  return "." + fileName + ".orvtmp-" + machine + "-" + std::to_string(pid) + "-" + std::string(unique);
}

std::optional<TemporaryFileOwner> temporaryFileOwner(const std::string& fileName, const std::string& name) {
  const std::string prefix = "." + fileName + ".orvtmp-";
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

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

FileStat statOf(int fd) {
  struct stat st {};
  FileStat s;
  if (::fstat(fd, &st) != 0) return s;
  s.Kind = S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
  s.Device = static_cast<std::uint64_t>(st.st_dev);
  s.Inode = static_cast<std::uint64_t>(st.st_ino);
  s.Size = static_cast<std::uint64_t>(st.st_size);
  s.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.Mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  s.Owner = st.st_uid;
  s.Group = st.st_gid;
  s.Links = static_cast<std::uint64_t>(st.st_nlink);
  return s;
}

bool isNoPermission(int error) { return error == EACCES || error == EPERM; }

enum class Outcome { Done, InPlace };

// Writes a temporary file beside `file` and renames it over it. InPlace when the folder takes no new file,
// or the new file cannot be given the old one's owner and group.
Outcome replaceByRename(const std::string& file, std::string_view content, const NewFile& shape, SaveResult& result) {
  const std::string folder = folderOf(file);
  const std::string name = nameOf(file);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    if (fails(SaveStep::Create)) {
      result = failedWith(lastErrno());
      return Outcome::Done;
    }
    temp = folder + "/" + temporaryFileName(name, machineName(), currentProcessId(), uniquePart());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = lastErrno();
    if (isNoPermission(error) && shape.MustKeepOwner) return Outcome::InPlace;
    result = isNoPermission(error) ? failed(SaveFailure::FolderNotWritable, errnoError(error)) : failedWith(error);
    return Outcome::Done;
  }
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    result = failedWith(error);
    return Outcome::Done;
  };
  // The owner first: a change of owner clears the setuid and setgid bits, which the mode then sets.
  const FileStat made = statOf(fd);
  if (shape.KeepOwner && (made.Owner != shape.Owner || made.Group != shape.Group) &&
      ::fchown(fd, shape.Owner, shape.Group) != 0 && shape.MustKeepOwner) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Outcome::InPlace;
  }
  if (::fchmod(fd, static_cast<mode_t>(shape.Mode)) != 0) return abandon(lastErrno());
  if (!writeAllAt(fd, content, false)) return abandon(lastErrno());
  if (fails(SaveStep::Sync) || ::fsync(fd) != 0) return abandon(lastErrno());
  const FileStat written = statOf(fd);
  if (::close(fd) != 0 || fails(SaveStep::Close)) {
    const int error = lastErrno();
    ::unlink(temp.c_str());
    result = failedWith(error);
    return Outcome::Done;
  }
  if (fails(SaveStep::Rename) || ::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = lastErrno();
    ::unlink(temp.c_str());
    result = failedWith(error);
    return Outcome::Done;
  }
  syncFolder(folder);
  result = SaveResult{};
  result.Saved = fingerprintOf(file, written, content);
  return Outcome::Done;
}

// Where a save in place keeps the old content while it rewrites the file: beside it, or, in a folder that
// takes no new file, in the temporary folder (TMPDIR, else /var/tmp, which outlasts a restart).
std::string fallbackBackup(const std::string& file, const FileStat& old) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/var/tmp";
  return folder + "/" + nameOf(file) + "~" + std::to_string(old.Device) + "-" + std::to_string(old.Inode);
}

enum class BackupState { Written, InTheWay, Failed };

// A backup that is there already may be kept only when it holds exactly the old content: it may be the one
// copy of a file whose rewrite broke off, or someone's own.
BackupState writeBackup(const std::string& backup, const std::string& old, int& error) {
  if (fails(SaveStep::Backup)) {
    error = lastErrno();
    return BackupState::Failed;
  }
  int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    const int existing = ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string there;
    const bool same =
        existing >= 0 && statOf(existing).Kind == FileKind::Regular && readAll(existing, there) && there == old;
    if (existing >= 0) ::close(existing);
    return same ? BackupState::Written : BackupState::InTheWay;
  }
  if (fd < 0) {
    error = lastErrno();
    return BackupState::Failed;
  }
  const bool ok = writeAllAt(fd, old, false, false) && ::fsync(fd) == 0;
  error = ok ? 0 : lastErrno();
  ::close(fd);
  if (!ok) {
    ::unlink(backup.c_str());
    return BackupState::Failed;
  }
  syncFolder(folderOf(backup));
  return BackupState::Written;
}

// Rewrites the file itself, so that its owner, group, hard links and extended attributes stay: first a
// flushed backup of the old content, then the new content, flushed, then the backup goes. A crash in between
// leaves the whole old content in the backup; a failure puts it back.
SaveResult rewriteInPlace(const std::string& file, const FileStat& old, std::string_view content) {
  const int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (isNoPermission(error)) return failed(SaveFailure::ReadOnlyFile, errnoError(error));
    if (error == ELOOP) return failed(SaveFailure::NotTheLoadedFile, errnoError(error));
    return failedWith(error);
  }
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};
  const FileStat opened = statOf(fd);
  // Replaced between the look at the path and the open: that other file is not the one to rewrite.
  if (opened.Kind != FileKind::Regular || !sameFile(opened, old)) return failed(SaveFailure::NotTheLoadedFile);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string before;
  if (!readAll(fd, before)) return failedWith(lastErrno());

  std::string backup = folderOf(file) + "/" + nameOf(file) + "~";
  int error = 0;
  BackupState state = writeBackup(backup, before, error);
  if (state == BackupState::Failed && isNoPermission(error)) {
    backup = fallbackBackup(file, old);
    state = writeBackup(backup, before, error);
  }
  if (state == BackupState::InTheWay) {
    SaveResult result = failed(SaveFailure::BackupInTheWay);
    result.Backup = backup;
    return result;
  }
  if (state == BackupState::Failed) return failedWith(error);

  const bool written = writeAllAt(fd, content, true) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
                       !fails(SaveStep::Sync) && ::fsync(fd) == 0;
  if (!written) {
    SaveResult result = failedWith(lastErrno());
    const bool restored = !fails(SaveStep::Restore) && ::pwrite(fd, before.data(), before.size(), 0) ==
                                                             static_cast<ssize_t>(before.size()) &&
                          ::ftruncate(fd, static_cast<off_t>(before.size())) == 0 && ::fsync(fd) == 0;
    if (restored)
      ::unlink(backup.c_str());
    else
      result.Backup = backup;
    return result;
  }
  // Writing clears the setuid and setgid bits; where this process owns the file it sets them again.
  const FileStat now = statOf(fd);
  if (now.Mode != old.Mode) ::fchmod(fd, static_cast<mode_t>(old.Mode));
  ::unlink(backup.c_str());
  syncFolder(folderOf(backup));
  SaveResult result;
  result.Method = SaveMethod::InPlace;
  result.Saved = fingerprintOf(file, statOf(fd), content);
  return result;
}

SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile& shape) {
  const bool exists = old.Kind == FileKind::Regular;
  // A rename would make a new file with one name and no extended attributes.
  if (!exists || (old.Links <= 1 && !hasExtendedAttributes(file))) {
    SaveResult result;
    if (replaceByRename(file, content, shape, result) == Outcome::Done) return result;
  }
  return rewriteInPlace(file, old, content);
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
DWORD replaceOnce(const fs::path& temp, const fs::path& target, bool& exists, bool& oldGone) {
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
  if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ERROR_SUCCESS;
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
DWORD replaceFile(const fs::path& temp, const fs::path& target, bool exists, bool& oldGone) {
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < ReplaceAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(ReplaceRetryPause);
    bool gone = false;
    error = replaceOnce(temp, target, exists, gone);
    oldGone = oldGone || gone;
    if (error == ERROR_SUCCESS || !isInUse(error)) return error;
    // A file that is read-only now (another process's edit lock, or a user) is not waited for here: the
    // save already waited for the lock before it began.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return error;
  }
  return error;
}

SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile&) {
  // Whole paths: ReplaceFileW under Wine finds no folder for a name without one.
  std::error_code ec;
  fs::path target = fs::absolute(nativePath(file), ec);
  if (ec) target = nativePath(file);
  const std::string name = nameOf(file);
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

  const bool exists = old.Kind == FileKind::Regular;
  // The old file's attributes (hidden, system...) go to the new one after the replacement, never to the
  // temporary file before it, and without the read-only attribute: the file was free when the save began.
  // The archive attribute is set, as any write sets it, so that a backup program sees the new content.
  const DWORD attributes = exists ? ::GetFileAttributesW(target.c_str()) : INVALID_FILE_ATTRIBUTES;
  if (fails(SaveStep::Rename)) return abandon(failedWith(errno));
  bool oldGone = false;
  error = replaceFile(temp, target, exists, oldGone);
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
      if (!options.Overwrite) {
        bool changed = !loaded.Exists || info.Stat.Size != loaded.Size;
        if (!changed) {
          std::string now;
          SystemError error;
          if (!currentContent(info.File, now, error)) return failed(SaveFailure::Other, error);
          changed = contentHash(now) != loaded.Hash;
        }
        if (changed) return failed(SaveFailure::ChangedSinceLoading);
      }
    } else if (loaded.Exists) {
      // Deleted since it was loaded: it comes back as it was.
      shape.Mode = loaded.Mode | OwnerWriteBit;
      shape.KeepOwner = true;
      shape.Owner = loaded.Owner;
      shape.Group = loaded.Group;
    }
  }
  if (info.Stat.Kind == FileKind::Missing && !shape.KeepOwner) shape.Mode = newFileMode();
  removeTemporaryFilesOfEndedSaves(folderOf(info.File), nameOf(info.File));
  return writeContent(info.File, info.Stat, content, shape);
}

}  // namespace orv
