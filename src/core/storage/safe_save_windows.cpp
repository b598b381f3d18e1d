// The safe save on Windows: a new file beside the old one put in its place by ReplaceFileW, which keeps the
// old file's attributes, ACL and other streams; the content is compared with what was loaded right before.
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "storage/edit_lock.h"
#include "storage/native_path.h"
#include "storage/safe_save_platform.h"

namespace orv::saving {

namespace fs = std::filesystem;

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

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

}  // namespace

std::uint32_t newFileMode() { return 0666u; }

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

namespace {

// Writes `content` into a new temporary file beside `target` and flushes it to the disk before the name
// points at it: after a power cut the file holds its old or its new content, never an empty one. A
// failure removes it again.
std::optional<SaveResult> writeTemporary(const fs::path& target, const std::string& name, std::string_view content,
                                         fs::path& temp) {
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
  if (fails(SaveStep::Sync)) return abandon(failedWith(errno));
  if (!::FlushFileBuffers(handle)) return abandon(failedWithSystemError(::GetLastError()));
  const bool closed = ::CloseHandle(handle) != 0;
  handle = INVALID_HANDLE_VALUE;
  if (!closed) return abandon(failedWithSystemError(::GetLastError()));
  if (fails(SaveStep::Close)) return abandon(failedWith(errno));
  return std::nullopt;
}

}  // namespace

SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile&,
                        const SaveOptions& options) {
  // Whole paths: ReplaceFileW under Wine finds no folder for a name without one.
  std::error_code ec;
  fs::path target = fs::absolute(nativePath(file), ec);
  if (ec) target = nativePath(file);
  const std::string name = nameOf(file);
  removeTemporaryFilesOfEndedSaves(folderOf(file), name);
  fs::path temp;
  if (auto failure = writeTemporary(target, name, content, temp)) return std::move(*failure);
  auto abandon = [&](SaveResult result) {
    removeFile(temp);
    return result;
  };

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
  DWORD error = replaceFile(temp, target, exists, mustBeNew, oldGone);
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

}  // namespace orv::saving
