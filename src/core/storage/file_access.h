#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "storage/fingerprint.h"
#include "storage/system_error.h"

namespace orv {

// The platform's side of reading and saving orv.cfg: what stands at a path, which links may be followed,
// and opening a file without ever blocking on a FIFO or a device. Everything above this builds on these
// few functions, so a platform needs only them (and the safe save's steps in safe_save_posix.cpp or safe_save_windows.cpp).

// What stands at a path once the links that may be followed are followed.
enum class FileKind { Missing, Regular, Folder, Fifo, CharacterDevice, BlockDevice, Socket, Other };
// "a folder", "a FIFO (named pipe)", ...: for messages that say why a path is refused.
const char* fileKindText(FileKind kind);

struct FileStat {
  FileKind Kind = FileKind::Missing;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  std::uint32_t Mode = 0;  // permission bits with setuid, setgid and sticky
  std::uint32_t Owner = 0;
  std::uint32_t Group = 0;
  std::uint64_t Links = 0;  // hard links
};
// The same file (device and inode), whatever its content.
bool sameFile(const FileStat& a, const FileStat& b);
// The same file, and neither its size nor its modification time changed.
bool sameVersion(const FileStat& a, const FileStat& b);

struct PathInfo {
  FileStat Stat;            // Kind Missing: nothing there (also the missing target of a link)
  std::string File;         // where the path leads: the links that may be followed are followed
  std::string RefusedLink;  // a link on the way that this process must not follow; then nothing else is set
  SystemError Error;        // the path could not be examined (a loop of links, a folder that cannot be searched)
  bool ThroughLink = false; // File was reached through at least one link
};

// Looks at `path` without opening it. A symbolic link is followed only as the kernel's protected_symlinks
// rule would in a shared folder: when the link belongs to this process's user, or to the owner of the
// folder it stands in. Another user's link put in place of orv.cfg therefore never leads a save or the
// edit lock of a more privileged user to a file elsewhere.
PathInfo inspectPath(const std::string& path);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The bytes of a file and their content hash (contentHash), or why they could not all be read.
struct FileContent {
  std::string Bytes;
  std::uint64_t Hash = 0;  // taken while the bytes are read, block by block, as they pass through the cache
  SystemError Error;       // Code 0: read to the end
  bool ok() const { return Error.Code == 0; }
};
// Reads the open `file` from where it stands to its end; `expectedSize`, when known, is the room the bytes
// get at once (a file that grew meanwhile is still read whole). The bytes reuse the memory of `room`, whose
// content is dropped: a caller that reads one file several times does not take fresh memory each time.
FileContent readToEnd(std::FILE* file, std::uint64_t expectedSize = 0, std::string room = {});
// Reads the regular file at `path` whole. A folder, FIFO or device is refused (and never blocks the open).
FileContent readFile(const std::string& path);

// How long the open `file` is from where it stands to its end, and the content hash of those bytes, read
// block by block without keeping them: whether a file still holds the bytes read from it before.
struct ContentDigest {
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;
  SystemError Error;  // Code 0: read to the end
  bool ok() const { return Error.Code == 0; }
};
ContentDigest digestToEnd(std::FILE* file);

// The folder that holds `file` ("." for a name without one) and the file's name in it.
std::string folderOf(const std::string& file);
std::string nameOf(const std::string& file);

// The owner's write permission bit; on Windows, the absence of the read-only attribute.
inline constexpr std::uint32_t OwnerWriteBit = 0200;

// Opens `file` for reading bytes only if it is a regular file: the open cannot hang on a FIFO, and a
// device is never read. `stat` tells what was opened (or what stood there); `error` why it failed.
FileHandle openRegularFile(const std::string& file, FileStat& stat, SystemError& error);

#ifndef _WIN32
// openat() that waits for a save's write lease (file_lock.h, takeWriteLease): an open with O_NONBLOCK that
// the lease turns away (EWOULDBLOCK) is tried again until the lease is given up, up to lockWait(). A save holds
// it for as long as it rewrites the file. O_CLOEXEC is added.
int openAwaitingLease(int folderFd, const std::string& name, int flags);
// What the open file `fd` is (Kind Missing when it cannot be asked).
FileStat statOfOpenFile(int fd);
// What `path` leads to, links followed (Kind Missing: nothing there, or it cannot be asked).
FileStat statOfPath(const std::string& path);
// What stands under `name` in the open folder `folderFd`, a link not followed (Kind Missing: nothing).
FileStat statAt(int folderFd, const std::string& name);
// Whether this process may change the file's mode without the system clearing its setgid bit: it is
// privileged, or the file's group is one of its groups.
bool keepsSetgidOnChmod(const FileStat& stat);
#else
// What the open file `handle` (a HANDLE) is.
FileStat statOfOpenHandle(void* handle);
#endif

// This process and whether another process is still running, for telling a temporary file of a save that
// died from one that is still being written.
long currentProcessId();
bool processExists(long pid);
// The machine's name, reduced to letters, digits and "." so that it can stand in a file name.
std::string machineName();

}  // namespace orv
