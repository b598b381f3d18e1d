/*
 * Shared helpers for the core tests: temporary folders, byte-exact file I/O, one-line descriptions
 * of reader findings, and permissions compared the same way on Windows and POSIX. On POSIX it also
 * runs work in forked children or spawned programs under a deadline, and bends the save code
 * through process-wide test hooks. ShortLockWait and PrivateSharedBackups change a process-wide
 * setting in their constructor and reset it in their destructor, so their lifetime bounds the
 * change. A Program must be finished or destroyed so that its child is reaped.
 */
#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "storage/edit_lock.h"
#include "storage/save_backup.h"
#include "text/codepage1250.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <thread>

namespace orv::test {

// Tries up to 100 random names; create_directory returns false when the name already exists, so a
// collision just draws again, and only 100 misses in a row throw.
TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("orvcfg-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// Every call takes the error_code overload so the destructor never throws; a folder that cannot be
// removed is simply left behind.
TempDir::~TempDir() {
  std::error_code ec;
  // Files a test made read-only must not keep their folder alive.
  for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(m_path, ec);
}

bool dropsOrReplaces(FindingKind kind) {
  return kind == FindingKind::ItemDropped || kind == FindingKind::PageEntrySkipped ||
         kind == FindingKind::NotAnInteger || kind == FindingKind::BadHexPair || kind == FindingKind::UnseenMarker;
}

std::string describe(const Finding& f) {
  static const char* const kinds[] = {"SectionMissing", "AutomaticName", "ItemDropped", "PageEntrySkipped",
                                      "NotAnInteger",   "BadHexPair",    "HexPairsBeyondField", "LineIgnored",
                                      "SecondSection",  "UnseenMarker"};
  static const char* const items[] = {"folder", "timer", "import", "mftp"};
  static const char* const reasons[] = {"NoWorkingDir",     "NoAcceptedPages", "NoSource", "NoTarget", "BadScheduleField",
                                        "BadAction",        "NotAnInteger",    "NoPage",   "NoInterval"};
  std::ostringstream out;
  out << f.Line << ' ' << kinds[static_cast<int>(f.Kind)] << (dropsOrReplaces(f.Kind) ? " (warning)" : " (note)");
  switch (f.Kind) {
    case FindingKind::SectionMissing: out << " section " << static_cast<int>(f.In); break;
    case FindingKind::AutomaticName: out << ' ' << items[static_cast<int>(f.Item)] << " \"" << f.Name << '"'; break;
    case FindingKind::ItemDropped:
      out << ' ' << items[static_cast<int>(f.Item)] << " \"" << f.Name << "\" " << reasons[static_cast<int>(f.Reason)];
      if (f.Reason == DropReason::BadScheduleField) out << " field " << f.Field;
      if (!f.Key.empty()) out << ' ' << f.Key;
      // For these two reasons an empty value is still printed as "", so a blank field shows in the
      // text instead of vanishing.
      if (!f.Value.empty() || f.Reason == DropReason::BadScheduleField || f.Reason == DropReason::BadAction)
        out << " \"" << f.Value << '"';
      break;
    case FindingKind::UnseenMarker: out << ' ' << f.Value << " cause " << static_cast<int>(f.Cause); break;
    // The remaining kinds all concern one line of the file, so its text always ends the
    // description.
    default:
      if (!f.Key.empty()) out << ' ' << f.Key;
      out << " \"" << f.Value << '"';
      if (f.Kind == FindingKind::NotAnInteger) out << " -> " << f.Replacement;
      if (f.Kind == FindingKind::HexPairsBeyondField) out << " +" << f.Count;
      out << " line \"" << f.LineText << '"';
      break;
  }
  return out.str();
}

std::string describe(const ReadFindings& findings) {
  std::string text;
  for (const Finding& f : findings.all()) text += describe(f) + "\n";
  return text;
}

Finding unseenFinding(const UnseenMarker& unseen) {
  Finding f;
  f.Kind = FindingKind::UnseenMarker;
  f.Line = unseen.Line;
  f.Value = unseen.Marker;
  f.Cause = unseen.Cause;
  return f;
}

// Through diskPath: on Windows a narrow name would be read in the machine's ANSI code page, which is the
// core's code page 1250 only on Czech machines.
void writeBytes(const std::string& path, std::string_view bytes) {
  // If the open fails, the write does nothing and the stream's failbit makes the check below
  // throw.
  std::ofstream out(diskPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, not an exception.
std::string readBytes(const std::string& path) {
  std::ifstream in(diskPath(path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

std::FILE* anonymousFile() {
#ifdef _WIN32
  // Windows' tmpfile() makes its file in the root folder of the drive, where a user may not write and where
  // two test processes pick the same names; a file of our own in the temporary folder, removed when closed
  // ("D"), does the same.
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW returns more than the buffer size when the buffer is too small, hence the second
  // check. GetTempFileNameW with 0 creates the empty file, and "w+" reopens it truncated.
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"orv", 0, name) == 0) return nullptr;
  return _wfopen(name, L"w+bD");
#else
  return std::tmpfile();
#endif
}

}  // namespace

// The bytes are written, then the position goes back to 0 so the reader sees them from the start;
// a missing file or a short write throws.
FileHandle bytesAsFile(std::string_view bytes) {
  FileHandle file(anonymousFile());
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    throw std::runtime_error("cannot write a temporary file");
  std::rewind(file.get());
  return file;
}

std::string cp(std::string_view utf8) { return utf8ToCp1250(utf8); }

#ifdef _WIN32
std::string fileName(std::string_view utf8) { return cp(utf8); }

// A core path is code page 1250 text. It is turned into UTF-8 and passed as a u8string so the path
// is read as UTF-8, not in the ANSI code page; byte 0x9A becomes "š".
std::filesystem::path diskPath(const std::string& corePath) {
  const std::string utf8 = cp1250ToUtf8(corePath);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
#else
std::string fileName(std::string_view utf8) { return std::string(utf8); }

std::filesystem::path diskPath(const std::string& corePath) { return corePath; }
#endif

// crlf({"a", "b"}) gives "a\r\nb\r\n"; an empty list gives "".
std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (auto line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

#ifdef _WIN32

namespace {
constexpr unsigned WritableMode = 0666;
constexpr unsigned ReadOnlyMode = 0444;
}  // namespace

// Only the owner's write bit counts: 0600 gives 0666, 0444 stays 0444, and 0640 gives 0666.
unsigned keptMode(unsigned mode) { return (mode & 0200) != 0 ? WritableMode : ReadOnlyMode; }

unsigned modeOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(diskPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no attributes for " + path);
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ReadOnlyMode : WritableMode;
}

// Only the read-only attribute is changed; the file's other attributes are kept. The result is
// read back, not derived from `mode`.
unsigned setMode(const std::string& path, unsigned mode) {
  const std::wstring wide = diskPath(path).wstring();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no attributes for " + path);
  const DWORD wanted =
      (mode & 0200) != 0 ? attributes & ~DWORD{FILE_ATTRIBUTE_READONLY} : attributes | FILE_ATTRIBUTE_READONLY;
  if (!SetFileAttributesW(wide.c_str(), wanted)) throw std::runtime_error("cannot set the attributes of " + path);
  return modeOf(path);
}

#else

unsigned keptMode(unsigned mode) { return mode; }

unsigned modeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
  // The mask keeps the permission bits and the setuid, setgid and sticky bits, and drops the
  // file-type bits.
  return st.st_mode & 07777;
}

unsigned setMode(const std::string& path, unsigned mode) {
  if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) throw std::runtime_error("cannot chmod " + path);
  return modeOf(path);
}

#endif

bool isReadOnly(const std::string& path) { return (modeOf(path) & 0200) == 0; }

// Only a CR directly before an LF is dropped, in one pass: "a\r\r\nb\r" becomes "a\r\nb\r",
// because the first CR is followed by a CR and the last one by nothing.
std::string withLfLineEnds(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
  return out;
}

// The destructor sets LockWaitTime back, not whatever wait was set before this object was made.
ShortLockWait::ShortLockWait() { setLockWaitForTesting(std::chrono::milliseconds(100)); }
ShortLockWait::~ShortLockWait() { setLockWaitForTesting(LockWaitTime); }

#ifndef _WIN32

namespace {

// Waits for `pid` until `timeout`; kills it when it is still running then. The exit status, or -1 when it
// died of a signal, or nullopt when it had to be killed.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds timeout, int* signal = nullptr,
                           long* peakKb = nullptr) {
  // wait4 with WNOHANG returns 0 while the child still runs, so the loop polls every 2 ms and
  // checks the deadline between polls. A wait error other than EINTR returns -1, which callers
  // treat like a death by signal. After SIGKILL the child is reaped with waitpid, so no zombie
  // remains.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    struct rusage usage {};
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid && peakKb) *peakKb = usage.ru_maxrss;
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (signal) *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::set<std::string> fileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // Only the folder's own entries, not those of its subfolders; the set keeps them sorted by byte
  // value.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

OddFiles makeOddFiles(const TempDir& dir) {
  // The folder is chmodded after being made so its mode does not depend on the umask;
  // create_symlink and create_directory throw on failure.
  OddFiles odd{dir.file("fifo.cfg"), dir.file("zero.cfg"), dir.file("folder.cfg")};
  if (::mkfifo(odd.Fifo.c_str(), 0644) != 0) throw std::runtime_error("cannot make a FIFO");
  std::filesystem::create_symlink("/dev/zero", odd.Device);
  std::filesystem::create_directory(odd.Folder);
  ::chmod(odd.Folder.c_str(), 0755);
  return odd;
}

// Flushing before fork keeps buffered output from being written twice, once by each process. The
// child leaves through _exit, so the parent's copied static objects and atexit handlers do not run
// in it. Its status keeps only the low 8 bits: a body returning 300 reports 44, and 254 also
// stands for an exception.
std::optional<int> runInChild(const std::function<int()>& body, std::chrono::milliseconds timeout) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    int code = 255;
    try {
      code = body();
    } catch (...) {
      code = 254;
    }
    std::fflush(nullptr);
    ::_exit(code);
  }
  const auto code = waitFor(pid, timeout);
  // A timeout, a death by signal and a wait error all become nullopt.
  if (!code || *code < 0) return std::nullopt;
  return code;
}

// 01777 is sticky and writable by all; the chmod is needed because the folder was made under the
// umask. Forked children inherit this setting. The destructor body clears it before m_dir, a
// member, removes the folder.
PrivateSharedBackups::PrivateSharedBackups() {
  ::chmod(m_dir.path().c_str(), 01777);
  setSharedBackupFolderForTesting(m_dir.path().string());
}

PrivateSharedBackups::~PrivateSharedBackups() { setSharedBackupFolderForTesting({}); }

namespace {

// stat follows links, so a link gives its target's identity; if stat fails, the FileStat keeps its
// default fields.
FileStat identityOf(const std::string& file) {
  struct stat st {};
  FileStat stat;
  if (::stat(file.c_str(), &st) == 0) {
    stat.Device = static_cast<std::uint64_t>(st.st_dev);
    stat.Inode = static_cast<std::uint64_t>(st.st_ino);
  }
  return stat;
}

}  // namespace

// Builds a 4-byte header whose first byte is 2, then 8 bytes for each entry in the given order: a
// 16-bit tag, 16-bit permissions and a 32-bit id, in host byte order. For "u::rw-", rfind(':') is
// 2, so the id is empty: tag 0x01, perm 6, id 0xFFFFFFFF. For "u:65534:rw-" the tag is shifted to
// 0x02 and the id is 65534.
std::string aclBytes(std::string_view entries) {
  std::string acl(4, '\0');
  acl[0] = 2;
  while (!entries.empty()) {
    const std::string_view entry = entries.substr(0, entries.find(','));
    // The min covers the last entry, which has no comma after it.
    entries.remove_prefix(std::min(entries.size(), entry.size() + 1));
    const auto id = entry.substr(2, entry.rfind(':') - 2);
    const auto perms = entry.substr(entry.rfind(':') + 1);
    // Any letter other than u, g or m is taken as "other" (0x20); perms must have three
    // characters.
    const std::uint16_t owner = entry[0] == 'u' ? 0x01 : entry[0] == 'g' ? 0x04 : entry[0] == 'm' ? 0x10 : 0x20;
    const std::uint16_t tag = id.empty() ? owner : static_cast<std::uint16_t>(owner << 1);
    const std::uint16_t perm = (perms[0] == 'r' ? 4 : 0) | (perms[1] == 'w' ? 2 : 0) | (perms[2] == 'x' ? 1 : 0);
    const std::uint32_t number = id.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(std::stoul(std::string(id)));
    acl.append(reinterpret_cast<const char*>(&tag), 2);
    acl.append(reinterpret_cast<const char*>(&perm), 2);
    acl.append(reinterpret_cast<const char*>(&number), 4);
  }
  return acl;
}

std::string sharedBackupOf(const std::string& file) {
  return (std::filesystem::path(sharedBackupFolder()) / sharedBackupName(identityOf(file))).string();
}

// The record is the first line, up to CR LF; a file without CR LF gives an empty string.
std::string backupContent(const std::string& backup) {
  const std::string bytes = readBytes(backup);
  const auto end = bytes.find("\r\n");
  return end == std::string::npos ? std::string() : bytes.substr(end + 2);
}

// The record uses the file's current identity and birth time with the content's size and hash, so
// a test can lay down by hand a backup that matches a save's own.
std::string wholeBackup(const std::string& file, std::string_view content) {
  return backupRecord(identityOf(file), birthTimeOf(file), content.size(), contentHash(content)) + std::string(content);
}

// The counters are statics because the lambda captures nothing; each call resets them. With chunk
// 3, the first two writes go through and the third fails with EIO. Later writes count on past 3
// and are not failed again. A Restore step ends the process with status 42 at once.
void breakOffRewriteAt(int chunk) {
  static int s_chunk = 0;
  static int s_writes = 0;
  s_chunk = chunk;
  s_writes = 0;
  setSaveFaultInjector(
      [](SaveStep step, void*) {
        if (step == SaveStep::Restore) ::_exit(42);
        if (step != SaveStep::Write || ++s_writes != s_chunk) return false;
        errno = EIO;
        return true;
      },
      nullptr);
}

// Groups must be dropped before the user ids, because once root gives up its uid it can no longer
// change groups; && stops at the first failure.
bool becomeUser(unsigned uid, unsigned gid) {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

// Only the effective uid is checked: 0 means these tests can run.
std::string whyNoOtherUsers() {
  if (::geteuid() != 0) return "needs root: it makes files of other users and runs a process as another user";
  return {};
}

// The child's output goes to files in m_output, and stdin is /dev/null so a program that reads
// input sees its end at once. Status 127 marks a failed open or exec. putenv changes only the
// child's copy of the environment, and execvp searches PATH.
Program::Program(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  const std::string out = (m_output.path() / "out").string();
  const std::string err = (m_output.path() / "err").string();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = ::open("/dev/null", O_RDONLY);
    if (outFd < 0 || errFd < 0 || nullFd < 0) ::_exit(127);
    ::dup2(nullFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    for (const auto& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  m_pid = pid;
}

// An unfinished child is killed and reaped so that it does not outlive the test.
Program::~Program() {
  if (!m_finished && m_pid > 0) {
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    ::waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
  }
}

// waitFor has already killed and reaped a child that timed out, so the run counts as finished in
// every case; out and err are read only after the child has ended.
ProgramRun Program::finish(std::chrono::milliseconds timeout) {
  ProgramRun run;
  const auto code = waitFor(static_cast<pid_t>(m_pid), timeout, &run.Signal, &run.PeakMemoryKb);
  m_finished = true;
  run.TimedOut = !code.has_value();
  run.Code = code.value_or(-1);
  run.Out = readBytes((m_output.path() / "out").string());
  run.Err = readBytes((m_output.path() / "err").string());
  return run;
}

// After finish the pid may be reused, so no signal is sent then.
bool Program::kill(int signal) { return !m_finished && ::kill(static_cast<pid_t>(m_pid), signal) == 0; }

ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                      std::chrono::milliseconds timeout) {
  Program program(argv, environment);
  return program.finish(timeout);
}

#endif  // _WIN32

// "?" is returned for a value outside the listed enumerators.
std::string failureOf(const SaveResult& result) {
  switch (result.Failure) {
    case SaveFailure::None: return "None";
    case SaveFailure::NoPath: return "NoPath";
    case SaveFailure::ReadOnlyFile: return "ReadOnlyFile";
    case SaveFailure::HeldByAnotherSave:
      return "HeldByAnotherSave";
    case SaveFailure::FolderNotWritable: return "FolderNotWritable";
    case SaveFailure::DiskFull: return "DiskFull";
    case SaveFailure::ReadOnlyFileSystem: return "ReadOnlyFileSystem";
    case SaveFailure::NotRegularFile: return "NotRegularFile";
    case SaveFailure::ChangedSinceLoading: return "ChangedSinceLoading";
    case SaveFailure::LinkNotFollowed: return "LinkNotFollowed";
    case SaveFailure::NotTheLoadedFile: return "NotTheLoadedFile";
    case SaveFailure::BackupInTheWay: return "BackupInTheWay";
    case SaveFailure::DisturbedRewrite:
      return "DisturbedRewrite";
    case SaveFailure::BackupPlaceTaken:
      return "BackupPlaceTaken";
    case SaveFailure::Other: return "Other";
  }
  return "?";
}

// ORV_TEST_DATA_DIR and ORV_EXAMPLES_DIR are preprocessor macros defined outside this file; they
// are joined to the name with "/".
std::string dataFile(std::string_view name) { return std::string(ORV_TEST_DATA_DIR) + "/" + std::string(name); }

std::string exampleFile(std::string_view name) { return std::string(ORV_EXAMPLES_DIR) + "/" + std::string(name); }

}  // namespace orv::test
