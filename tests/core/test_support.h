#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/findings.h"
#include "storage/safe_save.h"

namespace orv::test {

// The name of a save's failure ("None" when it succeeded), so that a test's message says which one it was.
std::string failureOf(const SaveResult& result);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::string file(std::string_view name) const { return (m_path / std::string(name)).string(); }

private:
  std::filesystem::path m_path;
};

void writeBytes(const std::string& path, std::string_view bytes);
std::string readBytes(const std::string& path);
// Test sources are UTF-8; the file format and the core speak code page 1250.
std::string cp(std::string_view utf8);
// A file name as the core's file-system calls take it: the core's own text (code page 1250) on Windows,
// the file system's bytes (UTF-8) elsewhere.
std::string fileName(std::string_view utf8);
// Such a name or path as the standard library takes it, to make and look at files beside the core.
std::filesystem::path diskPath(const std::string& corePath);
// Lines joined with CR LF, each line ended by it.
std::string crlf(std::initializer_list<std::string_view> lines);
std::string dataFile(std::string_view name);     // path of a fixture in tests/data
std::string exampleFile(std::string_view name);  // path of a file in examples/
// The bytes in an anonymous temporary file, open for reading from its start.
FileHandle bytesAsFile(std::string_view bytes);

// What the reader dropped or replaced of what it read: an item, a page entry, a value, a section it cannot
// see (a "warning" where findings are described). Its other findings (missing sections, automatic names,
// pairs beyond a field, lines it passed over) note what it did not read.
bool dropsOrReplaces(FindingKind kind);
// Every field of a finding that its kind uses, on one line, for comparing findings and for failure messages.
std::string describe(const Finding& finding);
// All of them, one line each, in their order.
std::string describe(const ReadFindings& findings);
// The finding that a load adds for a marker the reader cannot see.
Finding unseenFinding(const UnseenMarker& unseen);

// Permissions as tests set and compare them. POSIX keeps the whole permission word (special bits too);
// Windows has only the read-only attribute, which stands for a clear owner's write bit, and reads back as
// 0444 when set and 0666 when clear. keptMode() is what the platform keeps of a mode and modeOf() reads a
// file's in the same terms, so a test compares modeOf(path) with keptMode(mode) on either platform.
unsigned keptMode(unsigned mode);
unsigned modeOf(const std::string& path);
// Returns what the file system kept (an unprivileged run may lose the special bits).
unsigned setMode(const std::string& path, unsigned mode);
// True when the platform's read-only attribute is set: on POSIX, when the owner's write bit is clear.
bool isReadOnly(const std::string& path);

// For its life, a lock that another process holds is awaited only a tenth of a second instead of two:
// for tests of a lock that stays held.
class ShortLockWait {
public:
  ShortLockWait();
  ~ShortLockWait();
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;
};

// The bytes with every CR LF turned into LF alone, as a Linux editor may leave a file.
std::string withLfLineEnds(std::string_view bytes);

#ifndef _WIN32
// The names in a folder, sorted.
std::set<std::string> fileNames(const std::filesystem::path& folder);

// A FIFO, a link to the null-byte device and a folder, made in `dir`: what stands at a path but is no file.
struct OddFiles {
  std::string Fifo;
  std::string Device;
  std::string Folder;
};
OddFiles makeOddFiles(const TempDir& dir);

// Runs `body` in a forked child and returns what it returned (its exit status, 0 to 255), or nullopt when
// the child did not end within `timeout` (it is then killed) or died of a signal. For what must run as
// another user, and for what might hang: a test that would hang reports instead.
std::optional<int> runInChild(const std::function<int()>& body,
                              std::chrono::milliseconds timeout = std::chrono::seconds(20));
// In a child: becomes this user and group, with no supplementary groups. False when that failed.
bool becomeUser(unsigned uid, unsigned gid);
// Why a test that needs other users' files and processes cannot run here; empty when it can (as root).
std::string whyNoOtherUsers();

// For its life, the backups of saves in place that cannot stand beside their file go to a folder of this
// test's own (sticky and writable by all, as /var/tmp is) instead of /var/tmp, in this process and the
// children it forks; a test that fails part of the way leaves nothing in /var/tmp for a later file of the
// same inode to meet.
class PrivateSharedBackups {
public:
  PrivateSharedBackups();
  ~PrivateSharedBackups();
  PrivateSharedBackups(const PrivateSharedBackups&) = delete;
  PrivateSharedBackups& operator=(const PrivateSharedBackups&) = delete;
  const std::filesystem::path& path() const { return m_dir.path(); }

private:
  TempDir m_dir;
};
// Where a save in place of `file` puts its backup in the shared folder (it goes there when the file has a
// second name): the folder this process uses and the file's identity.
std::string sharedBackupOf(const std::string& file);
// What a backup holds after its first line, the record: the old content.
std::string backupContent(const std::string& backup);
// A POSIX ACL as the kernel keeps it in "system.posix_acl_access" and "system.posix_acl_default", from its
// entries as getfacl writes them, joined by commas: "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---".
std::string aclBytes(std::string_view entries);
// A whole backup of `content` as a save makes it, for a file whose identity `file` has now.
std::string wholeBackup(const std::string& file, std::string_view content);
// For a child process that is to die in the middle of its next rewrite in place, as a kill or a power cut
// leaves it: the write stops before chunk `chunk` (1: before the first byte), and the process ends with exit
// status 42 before it can put anything back. The file is left cut, its backup whole.
void breakOffRewriteAt(int chunk);

// A program run to its end, with what it printed.
struct ProgramRun {
  int Code = -1;          // exit status; -1 when it died of a signal or was killed
  int Signal = 0;         // the signal it died of
  long PeakMemoryKb = 0;  // its largest resident set
  bool TimedOut = false;
  std::string Out;
  std::string Err;
};
// A program started in the background; finish() waits for it.
class Program {
public:
  // `environment` entries "NAME=value" are added to (or replace in) this process's environment.
  Program(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ProgramRun finish(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Sends it `signal` (while it runs).
  bool kill(int signal);

private:
  long m_pid = -1;
  TempDir m_output;
  bool m_finished = false;
};
ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

#endif

}  // namespace orv::test
