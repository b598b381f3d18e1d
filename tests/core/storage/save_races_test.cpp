// A save against what other processes do to orv.cfg at the same moment, and what a save that broke off leaves
// for the next one: another program that changes or replaces the file right before the replacement, two saves
// in place at once, a load during a save, a reader's lock that comes and goes, a crash in the middle of a
// rewrite in place, a backup name that someone else holds, and the permissions, flags and names that a new
// file must keep. The other process is a forked one that stops at a named step of the save (the fault seam)
// until the test lets it go on, or a step's action that does what another program would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.h"
#include "config/reader.h"
#include "storage/edit_lock.h"
#include "storage/file_lock.h"
#include "storage/safe_save.h"
#include "storage/save_backup.h"
#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

constexpr uid_t OtherUser = 1234;
constexpr gid_t OtherGroup = 5678;
constexpr uid_t Stranger = 4321;
constexpr uid_t GroupMember = 2468;  // of OtherGroup (given as the process's group)

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// A configuration whose sections the reader finds, `jobs` MFTP jobs long (their pages from `firstPage`), so
// that a test can tell a whole file from a mixed or cut one by loading it.
std::string config(int loopDelay, int jobs = 3, int firstPage = 100) {
  std::string bytes = test::crlf(
      {"[SYNC_START]", "[MAIN]", "LOOP DELAY=" + std::to_string(loopDelay), "[END]", "[SYNC_END]", "[MFTP_START]"});
  for (int i = 0; i < jobs; ++i)
    bytes += "[PAGE]    @Job " + std::to_string(i) + "\r\nPAGE=" + std::to_string(firstPage + i % 500) +
             "\r\nINTERVAL=60\r\n[END]\r\n";
  return bytes + "[MFTP_END]\r\n";
}
// Several write chunks long.
std::string bigConfig(int loopDelay) { return config(loopDelay, 8000); }

FileFingerprint load(const std::string& path, LoadResult* whole = nullptr) {
  TCfgModel model;
  const LoadResult result = LoadConfig(path, model);
  if (whole) *whole = result;
  return result.Fingerprint;
}

SaveOptions after(const FileFingerprint& loaded, bool overwrite = false) {
  SaveOptions options;
  options.Loaded = loaded;
  options.Overwrite = overwrite;
  return options;
}

// In a child process as `user` (also its group): loads `path` and saves config(141) over what it loaded.
// 0: saved in place; 1: not loaded whole; 2: the save failed; 3: saved by rename; 10: the child could not
// become the user; nullopt: the child hung or died of a signal.
std::optional<int> loadAndSaveAs(uid_t user, const std::string& path) {
  return test::runInChild([&] {
    if (!test::becomeUser(user, user)) return 10;
    LoadResult loaded;
    load(path, &loaded);
    if (loaded.Status != LoadStatus::Loaded) return 1;
    const SaveResult result = saveSafely(path, config(141), after(loaded.Fingerprint));
    if (!result.ok()) return 2;
    return result.Method == SaveMethod::InPlace ? 0 : 3;
  });
}

// How a load of `path` by `user` (and group) in a child process ended: 0 editable, 1 view-only for a whole
// backup, 2 for one that is not whole, 3 for one this user may not read, 4 anything else; with `backup`, the
// backup it found must be that one (else 5).
std::optional<int> loadAs(uid_t user, gid_t group, const std::string& path, const std::string& backup = {}) {
  return test::runInChild([&] {
    if (user != 0 && !test::becomeUser(user, group)) return 10;
    LoadResult loaded;
    load(path, &loaded);
    if (loaded.Status == LoadStatus::Loaded) return 0;
    if (loaded.Status != LoadStatus::UnfinishedSave) return 4;
    if (!backup.empty() && loaded.Backup != backup) return 5;
    switch (loaded.BackupState) {
      case BackupCondition::Whole: return 1;
      case BackupCondition::NotWhole: return 2;
      case BackupCondition::Unreadable: return 3;
    }
    return 4;
  });
}

// A save of `path` by `user` that dies in the middle of its rewrite in place (exit status 42).
std::optional<int> breakOffSaveAs(uid_t user, gid_t group, const std::string& path) {
  return test::runInChild([&] {
    if (user != 0 && !test::becomeUser(user, group)) return 10;
    test::breakOffRewriteAt(2);
    const SaveResult result = saveSafely(path, bigConfig(200));
    return result.Method == SaveMethod::InPlace ? 11 : 12;  // not reached when it broke off
  });
}

int stressRounds() {
  const char* rounds = std::getenv("ORVCFG_STRESS_ROUNDS");
  return rounds && *rounds ? std::atoi(rounds) : 0;
}

// A second name: a save goes in place to keep it.
void addHardLink(const TempDir& dir, const std::string& path) { fs::create_hard_link(path, dir.file("link.cfg")); }

// What another program does at a step of the save: `Action` on the `OnCall`-th time the step is reached.
struct AtStep {
  SaveStep Step;
  std::function<void()> Action;
  int OnCall = 1;
  int Calls = 0;
  static bool inject(SaveStep step, void* context) {
    auto* at = static_cast<AtStep*>(context);
    if (step == at->Step && ++at->Calls == at->OnCall) at->Action();
    return false;
  }
};

class SaveRaces : public ::testing::Test {
protected:
  void TearDown() override { setSaveFaultInjector(nullptr, nullptr); }
  // Runs the save with `at` acting at its step.
  SaveResult saveWith(AtStep& at, const std::string& path, std::string_view content, const SaveOptions& options) {
    setSaveFaultInjector(&AtStep::inject, &at);
    SaveResult result = saveSafely(path, content, options);
    setSaveFaultInjector(nullptr, nullptr);
    return result;
  }
};

class SaveRacesAsRoot : public SaveRaces {
protected:
  void SetUp() override {
    if (const std::string why = test::whyNoOtherUsers(); !why.empty()) GTEST_SKIP() << why;
  }
};

// Another program's save in the way sed -i makes it: a new file beside, renamed over the path.
void replaceByRename(const TempDir& dir, const std::string& path, std::string_view bytes) {
  const std::string beside = dir.file("sedAbCdE");
  test::writeBytes(beside, bytes);
  ASSERT_EQ(::rename(beside.c_str(), path.c_str()), 0);
}

// A forked process that runs a save and stops at a step until the test lets it go on.
class PausedSave {
public:
  PausedSave(const std::string& path, std::string content, SaveOptions options, SaveStep step, int onCall = 1) {
    // Closed on exec: a program that the test starts meanwhile must not hold the pipes open.
    if (::pipe2(m_reached, O_CLOEXEC) != 0 || ::pipe2(m_goOn, O_CLOEXEC) != 0 || ::pipe2(m_result, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    std::fflush(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(m_reached[0]);
      ::close(m_goOn[1]);
      ::close(m_result[0]);
      struct Pause {
        SaveStep Step;
        int OnCall;
        int Calls;
        int Reached;
        int GoOn;
        static bool inject(SaveStep step, void* context) {
          auto* pause = static_cast<Pause*>(context);
          if (step != pause->Step || ++pause->Calls != pause->OnCall) return false;
          char c = 'r';
          (void)!::write(pause->Reached, &c, 1);
          (void)!::read(pause->GoOn, &c, 1);
          return false;
        }
      } pause{step, onCall, 0, m_reached[1], m_goOn[0]};
      setSaveFaultInjector(&Pause::inject, &pause);
      const SaveResult result = saveSafely(path, content, options);
      const char code = static_cast<char>(result.Failure);
      (void)!::write(m_result[1], &code, 1);
      ::_exit(0);
    }
    ::close(m_reached[1]);
    ::close(m_goOn[0]);
    ::close(m_result[1]);
  }
  ~PausedSave() {
    goOn();
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_reached[0]);
    ::close(m_result[0]);
  }
  // Waits until the save stands at its step; false when it ended without reaching it.
  bool reached() {
    char c = 0;
    return ::read(m_reached[0], &c, 1) == 1;
  }
  void goOn() {
    if (m_goOn[1] < 0) return;
    ::close(m_goOn[1]);
    m_goOn[1] = -1;
  }
  // How the save ended.
  SaveFailure result() {
    goOn();
    char code = -1;
    if (::read(m_result[0], &code, 1) != 1) code = -1;
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return code < 0 ? SaveFailure::Other : static_cast<SaveFailure>(code);
  }

private:
  pid_t m_pid = -1;
  int m_reached[2] = {-1, -1};
  int m_goOn[2] = {-1, -1};
  int m_result[2] = {-1, -1};
};

// ---------------------------------------------------------------------------------------------------------
// Another program changes the file while a save is under way

// The comparison with what was loaded is made after the new content is written and flushed, under the
// save's lock: a change made while the save was writing (sed -i during the fsync, an append during the
// folder listing or the backup) is found, and stays.
TEST_F(SaveRaces, AChangeWhileTheSaveWritesIsFoundRightBeforeTheReplacement) {
  const struct {
    const char* What;
    bool InPlace;
    SaveStep Step;
    bool ByRename;  // the other program renames its file over the path; else it writes the file itself
  } cases[] = {
      {"sed -i while the new file is flushed", false, SaveStep::Sync, true},
      {"an append while the temporary file is made", false, SaveStep::Create, false},
      {"sed -i while the new file is written", false, SaveStep::Write, true},
      {"sed -i while a save in place makes its backup", true, SaveStep::Backup, true},
  };
  const test::PrivateSharedBackups shared;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, config(140));
    if (c.InPlace) addHardLink(dir, path);
    const FileFingerprint loaded = load(path);
    const std::string theirs = config(480) + "; theirs\r\n";
    AtStep at{c.Step, [&] {
                if (c.ByRename)
                  replaceByRename(dir, path, theirs);
                else
                  test::writeBytes(path, theirs);
              }};
    const SaveResult result = saveWith(at, path, bigConfig(140), after(loaded));
    EXPECT_GT(at.Calls, 0) << "the step was reached";
    EXPECT_EQ(test::failureOf(result), "ChangedSinceLoading");
    EXPECT_EQ(test::readBytes(path), theirs);
    std::set<std::string> expected = {"orv.cfg"};
    if (c.InPlace) expected.insert("link.cfg");
    EXPECT_EQ(test::fileNames(dir.path()), expected) << "no temporary file or backup is left";
    EXPECT_TRUE(test::fileNames(shared.path()).empty()) << "no backup is left";
    if (c.InPlace && c.ByRename) {
      EXPECT_EQ(test::readBytes(dir.file("link.cfg")), config(140)) << "put back";
    }
  }
}

// A save in place by the file's owner (or root) holds a lease on it from before its last look to its end:
// another program that opens the file meanwhile (to append, to copy it over, to read it for sed -i) waits
// until the file holds the whole new content, and its write then comes after the save's. (The code before
// lost an append made during a rewrite in place, and both said they had succeeded.)
TEST_F(SaveRaces, AnotherProgramsWriteDuringAnOwnersSaveInPlaceWaitsAndComesAfter) {
  const test::PrivateSharedBackups shared;
  for (const SaveStep step : {SaveStep::Backup, SaveStep::Write, SaveStep::Verify}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, bigConfig(140));
    addHardLink(dir, path);
    const FileFingerprint loaded = load(path);
    PausedSave save(path, bigConfig(200), after(loaded), step);
    ASSERT_TRUE(save.reached());
    test::Program append({"/bin/sh", "-c", "echo '; appended' >> \"$0\"", path});
    std::this_thread::sleep_for(200ms);
    // Looked at without opening it, which would wait for the lease too.
    EXPECT_EQ(fs::file_size(path), bigConfig(140).size()) << "the append did not wait for the save";
    EXPECT_EQ(save.result(), SaveFailure::None);
    EXPECT_EQ(append.finish().Code, 0);
    EXPECT_EQ(test::readBytes(path), bigConfig(200) + "; appended\n");
    EXPECT_TRUE(test::fileNames(shared.path()).empty());
  }
}

// Where the system grants no lease (a save by a user who is not the file's owner, or a file system without
// leases), what another program does to the file during the rewrite is found when the save reads back what
// it wrote, under its lock: it is never reported as a save. A write before the last look: nothing written
// ("changed"); one during the rewrite, or a file of its own put at the path: the file is left as it is and
// the backup with the whole old content stays, named. (The code before lost the other program's write and
// said it had saved.)
TEST_F(SaveRacesAsRoot, AnotherProgramsWriteDuringARewriteWithoutALeaseIsFoundAndNeverReportedAsASave) {
  const struct {
    const char* What;
    SaveStep Step;
    bool ByRename;  // the other program puts its own file at the path; else it appends
    SaveFailure Failure;
    bool BackupKept;
  } cases[] = {
      {"an append before the last look", SaveStep::Write, false, SaveFailure::ChangedSinceLoading, false},
      {"an append after the rewrite", SaveStep::Verify, false, SaveFailure::DisturbedRewrite, true},
      {"its own file put at the path after the rewrite", SaveStep::Verify, true, SaveFailure::DisturbedRewrite, true},
  };
  const std::string appended = "; appended\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    ASSERT_EQ(::chown(dir.path().c_str(), 0, OtherGroup), 0);
    ::chmod(dir.path().c_str(), 0775);
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, bigConfig(140));
    ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherGroup), 0);
    ::chmod(path.c_str(), 0664);
    const std::string backup = dir.file(besideBackupName("orv.cfg"));
    // A group member saves: not the owner, so no lease.
    const auto outcome = test::runInChild([&] {
      if (!test::becomeUser(GroupMember, OtherGroup)) return 10;
      const FileFingerprint loaded = load(path);
      AtStep at{c.Step, [&] {
                  if (c.ByRename) {
                    replaceByRename(dir, path, "theirs");
                    return;
                  }
                  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
                  (void)!::write(fd, appended.data(), appended.size());
                  ::close(fd);
                }};
      setSaveFaultInjector(&AtStep::inject, &at);
      const SaveResult result = saveSafely(path, bigConfig(200), after(loaded));
      if (result.Failure != c.Failure) return 1 + static_cast<int>(result.Failure);
      return result.Backup == (c.BackupKept ? backup : std::string()) ? 0 : 50;
    });
    EXPECT_EQ(outcome, std::optional<int>(0)) << "1 + the failure it said instead, or 50: the backup";
    if (c.ByRename)
      EXPECT_EQ(test::readBytes(path), "theirs");
    else
      EXPECT_EQ(test::readBytes(path), (c.BackupKept ? bigConfig(200) : bigConfig(140)) + appended);
    EXPECT_EQ(fs::exists(backup), c.BackupKept);
    if (!c.BackupKept) continue;
    EXPECT_EQ(test::backupContent(backup), bigConfig(140));
    // Left to the user: every load says so, until the backup is dealt with.
    EXPECT_EQ(loadAs(0, 0, path, backup), std::optional<int>(1));
  }
}

// What remains after the last look is the replacement itself. A file that another program puts in place
// in that moment is not lost: the save exchanges the two and looks at what came out, and exchanges them
// back when it is not the file it checked.
TEST_F(SaveRaces, AFileRenamedOverThePathAfterTheLastLookIsExchangedBack) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  const FileFingerprint loaded = load(path);
  const std::string theirs = config(480);
  AtStep at{SaveStep::Rename, [&] { replaceByRename(dir, path, theirs); }};
  const SaveResult result = saveWith(at, path, config(141), after(loaded));
  EXPECT_EQ(test::failureOf(result), "ChangedSinceLoading");
  EXPECT_TRUE(result.Backup.empty());
  EXPECT_EQ(test::readBytes(path), theirs);
  EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"});
  // Asked to overwrite it, the save does.
  const SaveResult overwritten = saveSafely(path, config(142), after(loaded, true));
  EXPECT_EQ(test::failureOf(overwritten), "None");
  EXPECT_EQ(test::readBytes(path), config(142));
}

// A file that was not there at the load and that another program makes while the save writes is a change
// too: the save's rename does not replace it.
TEST_F(SaveRaces, AFileMadeWhileTheSaveWritesIsNotReplaced) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const FileFingerprint loaded = load(path);
  ASSERT_FALSE(loaded.Exists);
  AtStep at{SaveStep::Rename, [&] { test::writeBytes(path, "someone else's"); }};
  EXPECT_EQ(test::failureOf(saveWith(at, path, config(140), after(loaded))), "ChangedSinceLoading");
  EXPECT_EQ(test::readBytes(path), "someone else's");
  EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"});
}

// ---------------------------------------------------------------------------------------------------------
// Saves and loads of this program at the same moment

// The second save waits for the first one's lock instead of writing into the file beside it; then it finds
// the file changed. The file is the first one's content, whole, and no backup is left behind.
TEST_F(SaveRaces, TwoSavesInPlaceAtOnceWaitForEachOther) {
  const test::PrivateSharedBackups shared;
  for (const SaveStep step : {SaveStep::Backup, SaveStep::Write, SaveStep::Sync}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, bigConfig(140));
    addHardLink(dir, path);
    const FileFingerprint loaded = load(path);
    const std::string first = bigConfig(200);
    const std::string second = config(300);
    PausedSave one(path, first, after(loaded), step, 1);
    ASSERT_TRUE(one.reached());
    std::atomic<bool> secondDone{false};
    SaveResult secondResult;
    std::thread other([&] {
      secondResult = saveSafely(path, second, after(loaded));
      secondDone = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(secondDone.load()) << "the second save did not wait for the first one's lock";
    EXPECT_EQ(one.result(), SaveFailure::None);
    other.join();
    EXPECT_EQ(test::failureOf(secondResult), "ChangedSinceLoading");
    EXPECT_EQ(test::readBytes(path), first);
    EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "link.cfg"}));
  }
}

// A load never reads a file that a save is rewriting in place: it waits, and reads the new content whole.
TEST_F(SaveRaces, ALoadDuringASaveInPlaceWaitsAndReadsTheNewContentWhole) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, bigConfig(140));
  addHardLink(dir, path);
  const std::string saved = config(200, 9000, 300);                // longer, and every job differs
  PausedSave one(path, saved, SaveOptions{}, SaveStep::Write, 2);  // half written
  ASSERT_TRUE(one.reached());
  std::thread letGo([&] {
    std::this_thread::sleep_for(300ms);
    one.goOn();
  });
  TCfgModel model;
  const LoadResult result = LoadConfig(path, model);
  letGo.join();
  EXPECT_EQ(one.result(), SaveFailure::None);
  EXPECT_EQ(result.Status, LoadStatus::Loaded);
  EXPECT_EQ(result.Fingerprint.Hash, contentHash(saved));
  EXPECT_EQ(model.MftpJobs.size(), 9000u);
  EXPECT_EQ(model.Main.LoopDelay, 200);
}

// ---------------------------------------------------------------------------------------------------------
// The read-only attribute of other readers

// A reader (here a thread that sets and clears the attribute every 20 microseconds) may hold its lock at the
// save's first look and not at its second: the mode the save leaves is the one of its last look, under its
// lock, so the file never stays read-only after the reader has gone. The code before left it read-only in
// one to three rounds of 1 000; ORVCFG_STRESS_ROUNDS runs more.
TEST_F(SaveRaces, AReadersLockThatComesAndGoesIsNeverLeftBehindBySaveInPlace) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  addHardLink(dir, path);
  int failures = 0;
  int stale = 0;
  const int rounds = std::max(200, stressRounds());
  for (int round = 0; round < rounds; ++round) {
    std::atomic<bool> stop{false};
    std::thread reader([&] {
      const auto hold = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        while (std::chrono::steady_clock::now() < until) {
        }
      };
      while (!stop.load()) {
        ::chmod(path.c_str(), 0444);
        hold();
        ::chmod(path.c_str(), 0644);
        hold();
      }
    });
    AtStep at{SaveStep::Write, [&] {
                stop = true;
                if (reader.joinable()) reader.join();
              }};
    const SaveResult result = saveWith(at, path, config(140 + round % 2), SaveOptions{});
    stop = true;
    if (reader.joinable()) reader.join();
    if (!result.ok()) ++failures;
    if (modeOf(path) != 0644) {
      ++stale;
      ::chmod(path.c_str(), 0644);
    }
  }
  EXPECT_EQ(stale, 0) << "rounds that left the file read-only";
  EXPECT_LT(failures, rounds) << "every save failed";
}

// Another program made the file read-only after the save found it free and keeps it so: a save by rename
// writes nothing; a save in place that had begun to write leaves it read-only.
TEST_F(SaveRaces, AFileMadeReadOnlyDuringASaveIsNotMadeWritableAgain) {
  const test::ShortLockWait wait;
  const test::PrivateSharedBackups shared;
  {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, config(140));
    AtStep at{SaveStep::Sync, [&] { ::chmod(path.c_str(), 0444); }};
    EXPECT_EQ(test::failureOf(saveWith(at, path, config(141), SaveOptions{})), "ReadOnlyFile");
    EXPECT_EQ(test::readBytes(path), config(140));
    EXPECT_EQ(octal(modeOf(path)), "0444");
    EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"});
  }
  {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, bigConfig(140));
    addHardLink(dir, path);
    AtStep at{SaveStep::Write, [&] { ::chmod(path.c_str(), 0444); }, 2};
    EXPECT_EQ(test::failureOf(saveWith(at, path, bigConfig(141), SaveOptions{})), "None");
    EXPECT_EQ(test::readBytes(path), bigConfig(141));
    EXPECT_EQ(octal(modeOf(path)), "0444");
  }
}

// Setting the attribute is a chmod, and a chmod by an owner outside the file's group clears the setgid bit:
// such a load takes the advisory lock alone.
TEST_F(SaveRacesAsRoot, ALoadByAnOwnerOutsideTheFilesGroupKeepsItsSetgidBit) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 02664), 0);
  const auto outcome = test::runInChild([&] {
    if (!test::becomeUser(OtherUser, OtherUser)) return 10;
    TCfgModel model;
    return LoadConfig(path, model).Status == LoadStatus::Loaded ? 0 : 1;
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, 0);
  EXPECT_EQ(octal(modeOf(path)), "2664");
}

// ---------------------------------------------------------------------------------------------------------
// A save in place that broke off

// The process dies in the middle of the rewrite (SIGKILL, a power cut): the file is half written and the
// backup holds the whole old content. The next load finds the backup and is view-only; no save goes over
// the file, in place or by rename, whoever saves, until the user has dealt with the backup.
TEST_F(SaveRaces, ACrashsBackupIsFoundByTheNextLoadAndStopsEverySave) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string old = bigConfig(140);
  test::writeBytes(path, old);
  addHardLink(dir, path);
  const auto outcome = test::runInChild([&] {
    test::breakOffRewriteAt(3);
    saveSafely(path, bigConfig(200));
    return 0;
  });
  ASSERT_TRUE(outcome.has_value());
  ASSERT_EQ(*outcome, 42);
  const std::string half = test::readBytes(path);
  ASSERT_NE(half, old);

  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "link.cfg"}));
  const std::string backup = test::sharedBackupOf(path);
  EXPECT_EQ(test::backupContent(backup), old);

  LoadResult loaded;
  load(path, &loaded);
  EXPECT_EQ(loaded.Status, LoadStatus::UnfinishedSave);
  EXPECT_FALSE(loaded.editable());
  EXPECT_EQ(loaded.Backup, backup);

  // In place (the second name), and by rename once the second name is gone: refused, the file untouched.
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "in place" : "by rename");
    if (!link) fs::remove(dir.file("link.cfg"));
    for (const SaveOptions& options : {SaveOptions{}, after(loaded.Fingerprint, true)}) {
      const SaveResult result = saveSafely(path, config(300), options);
      EXPECT_EQ(test::failureOf(result), "BackupInTheWay");
      EXPECT_EQ(result.Backup, backup);
      EXPECT_EQ(result.BackupState, BackupCondition::Whole);
      EXPECT_EQ(test::readBytes(path), half);
      EXPECT_EQ(test::backupContent(backup), old);
    }
  }
  // The user puts the old content back and removes the backup: editable again.
  test::writeBytes(path, old);
  fs::remove(backup);
  LoadResult again;
  load(path, &again);
  EXPECT_EQ(again.Status, LoadStatus::Loaded);
  EXPECT_EQ(test::failureOf(saveSafely(path, config(300), after(again.Fingerprint))), "None");
}

// A signal (Ctrl-C, a logout) in the middle of a rewrite in place waits until the file is whole: the save
// finishes, then the process ends by the signal, and no backup is left.
TEST_F(SaveRaces, ASignalDuringASaveInPlaceWaitsForItsEnd) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, bigConfig(140));
  addHardLink(dir, path);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    releaseLocksOnSignals();
    AtStep signal{SaveStep::Write, [] { ::kill(::getpid(), SIGTERM); }, 2};
    setSaveFaultInjector(&AtStep::inject, &signal);
    saveSafely(path, bigConfig(200));
    ::_exit(0);  // not reached: the signal ends it
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(test::readBytes(path), bigConfig(200));
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "link.cfg"}));
  EXPECT_TRUE(test::fileNames(shared.path()).empty());
}

// In a process that reports its saves (orvcfg-cli), a signal that comes while a save puts its content in
// place, or after, no longer ends the process once the save is done: it goes on and reports the save. A
// signal during a save that then fails still ends it. (The code before: format --in-place that had saved and
// was then interrupted by Ctrl-C exited 130.)
TEST_F(SaveRaces, ASignalDuringOrAfterAFinishedSaveNoLongerEndsAProcessThatReportsIt) {
  const test::PrivateSharedBackups shared;
  for (bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "by rename");
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, bigConfig(140));
    if (inPlace) addHardLink(dir, path);
    const FileFingerprint loaded = load(path);
    for (bool changed : {false, true}) {
      SCOPED_TRACE(changed ? "the save fails" : "the save is done");
      if (changed) test::writeBytes(path, bigConfig(141));
      const auto outcome = test::runInChild([&] {
        releaseLocksOnSignals();
        reportSavesDespiteLaterSignals();
        // In place, a Ctrl-C in the middle of the rewrite; by rename, one right before the replacement would
        // end it (nothing is put in place yet), so there the signals come after.
        AtStep during{SaveStep::Write, [] { ::kill(::getpid(), SIGINT); }, 2};
        if (inPlace) setSaveFaultInjector(&AtStep::inject, &during);
        const SaveResult result = saveSafely(path, bigConfig(200), after(loaded));
        setSaveFaultInjector(nullptr, nullptr);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) ::kill(::getpid(), sig);
        return result.ok() ? 0 : 1;
      });
      if (changed) {
        EXPECT_FALSE(outcome.has_value()) << "a signal must still end a process whose save failed";
        EXPECT_EQ(test::readBytes(path), bigConfig(141));
      } else {
        EXPECT_EQ(outcome, std::optional<int>(0));
        EXPECT_EQ(test::readBytes(path), bigConfig(200));
      }
      EXPECT_EQ(test::fileNames(dir.path()).size(), inPlace ? 2u : 1u);
      EXPECT_TRUE(test::fileNames(shared.path()).empty());
    }
  }
}

// A backup is a file the save makes for itself alone: an orv.cfg~ of the user, a second name of the file
// called orv.cfg~, or a file under the old fallback name is never read, taken over or removed.
TEST_F(SaveRaces, FilesUnderOtherBackupNamesAreNeverTouched) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  fs::create_hard_link(path, dir.file("orv.cfg~"));  // a second name, with the same content
  const SaveResult linked = saveSafely(path, config(141));
  EXPECT_EQ(test::failureOf(linked), "None");
  EXPECT_EQ(linked.Method, SaveMethod::InPlace);
  EXPECT_TRUE(fs::exists(dir.file("orv.cfg~")));
  EXPECT_EQ(test::readBytes(dir.file("orv.cfg~")), config(141)) << "still the second name of the file";

  fs::remove(dir.file("orv.cfg~"));
  addHardLink(dir, path);
  for (const std::string& own : {config(141), std::string("my own notes")}) {
    test::writeBytes(dir.file("orv.cfg~"), own);
    EXPECT_EQ(test::failureOf(saveSafely(path, config(142))), "None");
    EXPECT_EQ(test::readBytes(dir.file("orv.cfg~")), own);
    EXPECT_EQ(test::readBytes(path), config(142));
    LoadResult loaded;
    load(path, &loaded);
    EXPECT_EQ(loaded.Status, LoadStatus::Loaded) << "a user's orv.cfg~ is no unfinished save";
  }
}

// ---------------------------------------------------------------------------------------------------------
// Where a backup stands, and who finds it

// A save in place that broke off is found by every load of the file: through any of its names, in any
// folder, with any TMPDIR, by its owner, by root and by a user who writes it through an ACL entry or may
// not list its folder. Each such load is view-only, and no save goes over the file through any name. (The
// code before: the other name, another TMPDIR, the owner after an ACL user's save and a user who could not
// list the folder all loaded the half-written file as editable, and format --in-place saved it.)
TEST_F(SaveRacesAsRoot, ABrokenOffSaveInPlaceIsFoundThroughEveryNameByEveryUser) {
  const test::PrivateSharedBackups shared;
  struct Loader {
    uid_t User;
    gid_t Group;
    const char* Name;  // which name of the file it loads
    int Expected;      // as loadAs says
  };
  struct Case {
    const char* What;
    std::function<void(const fs::path& a, const fs::path& b)> Setup;  // a/orv.cfg is there, owned by OtherUser
    uid_t Saver;
    gid_t SaverGroup;
    std::vector<Loader> Loaders;
  };
  const std::string acl = test::aclBytes("u::rw-,u:" + std::to_string(Stranger) + ":rw-,g::---,m::rw-,o::---");
  const Case cases[] = {
      {"the other hard-link name, in another folder",
       [](const fs::path& a, const fs::path& b) {
         ::chmod((a / "orv.cfg").c_str(), 0644);
         fs::create_hard_link(a / "orv.cfg", b / "orv.cfg");
       },
       0,
       0,
       {{0, 0, "b/orv.cfg", 1}, {OtherUser, OtherUser, "b/orv.cfg", 1}, {Stranger, Stranger, "a/orv.cfg", 1}}},
      {"a user who writes it through an ACL entry, the folder not theirs",
       [&](const fs::path& a, const fs::path&) {
         ::chmod((a / "orv.cfg").c_str(), 0600);
         ASSERT_EQ(::setxattr((a / "orv.cfg").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
       },
       Stranger,
       Stranger,
       {{OtherUser, OtherUser, "a/orv.cfg", 3}, {0, 0, "a/orv.cfg", 1}}},
      {"a group member beside the file; a user who may not list the folder",
       [](const fs::path& a, const fs::path&) {
         ::chmod((a / "orv.cfg").c_str(), 0664);
         ASSERT_EQ(::chown(a.c_str(), 0, OtherGroup), 0);
         ::chmod(a.c_str(), 0771);
       },
       GroupMember,
       OtherGroup,
       {{Stranger, Stranger, "a/orv.cfg", 1}, {OtherUser, OtherUser, "a/orv.cfg", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const fs::path a = dir.path() / "a";
    const fs::path b = dir.path() / "b";
    fs::create_directory(a);
    fs::create_directory(b);
    const std::string path = (a / "orv.cfg").string();
    test::writeBytes(path, bigConfig(140));
    ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherGroup), 0);
    c.Setup(a, b);
    // The saver's TMPDIR is no concern of where the backup goes.
    ::setenv("TMPDIR", "/nonexistent-tmp", 1);
    ASSERT_EQ(breakOffSaveAs(c.Saver, c.SaverGroup, path), std::optional<int>(42));
    ::unsetenv("TMPDIR");
    const std::string half = test::readBytes(path);
    ASSERT_NE(half, bigConfig(140));
    for (const Loader& loader : c.Loaders) {
      SCOPED_TRACE(std::to_string(loader.User) + " loads " + loader.Name);
      EXPECT_EQ(loadAs(loader.User, loader.Group, (dir.path() / loader.Name).string()),
                std::optional<int>(loader.Expected));
    }
    for (const char* name : {"a/orv.cfg", "b/orv.cfg"}) {
      const std::string through = (dir.path() / name).string();
      if (!fs::exists(through)) continue;
      EXPECT_EQ(test::failureOf(saveSafely(through, config(300), after(load(through), true))), "BackupInTheWay");
    }
    EXPECT_EQ(test::readBytes(path), half);
    for (const auto& entry : fs::directory_iterator(shared.path())) fs::remove(entry.path());
  }
}

// In a folder with the sticky bit, another user may make a file under a backup's name, even a well-made
// backup of content of their own. It belongs to no one who may write the file: loads report it and stay
// editable, the owner's saves go on, a save in place puts its backup in the shared folder instead, and only
// when that name is taken too does it refuse, naming the file. (The code before took any such name for a
// backup: the owner's every save failed, and the owner could not remove the file.)
TEST_F(SaveRacesAsRoot, ABackupNamePlantedByAnotherUserIsReportedAndNeverObeyed) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const fs::path folder = dir.path() / "shared";
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 01777);
  const std::string path = (folder / "orv.cfg").string();
  test::writeBytes(path, config(140));
  ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherGroup), 0);
  ::chmod(path.c_str(), 0664);
  const std::string planted = (folder / besideBackupName("orv.cfg")).string();
  const auto plant = [&](const std::string& where, const std::string& bytes) {
    test::writeBytes(where, bytes);
    ASSERT_EQ(::chown(where.c_str(), Stranger, Stranger), 0);
  };
  plant(planted, test::wholeBackup(path, "[SYNC_START]\r\n; the stranger's idea of the old content\r\n"));

  const auto owners = test::runInChild([&] {
    if (!test::becomeUser(OtherUser, OtherGroup)) return 10;
    LoadResult loaded;
    load(path, &loaded);
    if (loaded.Status != LoadStatus::Loaded) return 1;
    if (loaded.ForeignBackups.size() != 1 || loaded.ForeignBackups[0].Path != planted ||
        loaded.ForeignBackups[0].Owner != Stranger)
      return 2;
    const SaveResult saved = saveSafely(path, config(141), after(loaded.Fingerprint));
    return saved.ok() ? 0 : 3;
  });
  EXPECT_EQ(owners, std::optional<int>(0));
  EXPECT_EQ(test::readBytes(path), config(141));

  // A group member saves in place (the file is not theirs): the backup goes to the shared folder.
  ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherGroup), 0);
  ::chmod(path.c_str(), 0664);
  const auto member = [&] {
    return test::runInChild([&] {
      if (!test::becomeUser(GroupMember, OtherGroup)) return 10;
      LoadResult loaded;
      load(path, &loaded);
      if (loaded.Status != LoadStatus::Loaded) return 1;
      const SaveResult saved = saveSafely(path, config(142), after(loaded.Fingerprint));
      if (saved.Failure == SaveFailure::BackupPlaceTaken) return saved.Backup == planted ? 20 : 21;
      if (!saved.ok()) return 2;
      return saved.Method == SaveMethod::InPlace ? 0 : 3;
    });
  };
  EXPECT_EQ(member(), std::optional<int>(0));
  EXPECT_EQ(test::readBytes(path), config(142));
  EXPECT_TRUE(test::fileNames(shared.path()).empty()) << "its backup is gone";

  // Both names taken: nothing is written, and the save names the file in its way.
  plant(test::sharedBackupOf(path), "planted");
  EXPECT_EQ(member(), std::optional<int>(20));
  EXPECT_EQ(test::readBytes(path), config(142));
  EXPECT_EQ(test::readBytes(planted).substr(0, 2), "; ");
}

// A backup is whole or absent. A save killed while it wrote its backup leaves only a temporary file, which
// the next save removes; what stands at a backup's name but is not whole (cut short, changed, no backup at
// all) is never called whole: the load is view-only and says it is not whole. (The code before left the
// backup cut short under its name in 44 of 1 129 kills, and check advised to put it into orv.cfg.)
TEST_F(SaveRaces, APartialBackupIsNeverCalledWhole) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string old = bigConfig(140);
  test::writeBytes(path, old);
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string temp = temporaryFileName("orv.cfg", machineName(), ended, "BaCkUp");
  test::writeBytes(dir.file(temp), old.substr(0, 1000));
  LoadResult loaded;
  load(path, &loaded);
  EXPECT_EQ(loaded.Status, LoadStatus::Loaded) << "a temporary file is no backup";

  const std::string backup = dir.file(besideBackupName("orv.cfg"));
  const std::string whole = test::wholeBackup(path, old);
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"its record alone", whole.substr(0, whole.find("\r\n") + 2)},
      {"changed after it was made", whole.substr(0, whole.size() - 3) + "X\r\n"},
      {"no record", old},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    test::writeBytes(backup, c.Bytes);
    load(path, &loaded);
    EXPECT_EQ(loaded.Status, LoadStatus::UnfinishedSave);
    EXPECT_EQ(loaded.BackupState, BackupCondition::NotWhole);
    const SaveResult refused = saveSafely(path, config(141), after(loaded.Fingerprint, true));
    EXPECT_EQ(test::failureOf(refused), "BackupInTheWay");
    EXPECT_EQ(refused.BackupState, BackupCondition::NotWhole);
    EXPECT_EQ(test::readBytes(path), old);
  }
  test::writeBytes(backup, whole);
  load(path, &loaded);
  EXPECT_EQ(loaded.BackupState, BackupCondition::Whole);
  fs::remove(backup);
  load(path, &loaded);
  EXPECT_EQ(test::failureOf(saveSafely(path, config(141), after(loaded.Fingerprint))), "None");
  EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"}) << "the temporary file is gone";
}

// The shared folder names a backup by the file's device and inode, which a later file may get again once the
// first is gone. A backup left there by a save of that earlier file (its record names when that file was
// made) is no backup of this one: reported, never obeyed, and a save in place that needs its name says so.
TEST_F(SaveRaces, ABackupOfAnEarlierFileOfTheSameInodeIsNoBackupOfThisOne) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  const std::int64_t born = birthTimeOf(path);
  if (born == 0) GTEST_SKIP() << "this file system keeps no birth time";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  FileStat identity;
  identity.Device = st.st_dev;
  identity.Inode = st.st_ino;
  const std::string earlier = "[SYNC_START]\r\n; an earlier file's content\r\n";
  const std::string backup = test::sharedBackupOf(path);
  test::writeBytes(backup, backupRecord(identity, born - 1000000000, earlier.size(), contentHash(earlier)) + earlier);
  LoadResult loaded;
  load(path, &loaded);
  EXPECT_EQ(loaded.Status, LoadStatus::Loaded);
  ASSERT_EQ(loaded.ForeignBackups.size(), 1u);
  EXPECT_EQ(loaded.ForeignBackups[0].Path, backup);
  EXPECT_TRUE(loaded.ForeignBackups[0].OfAnotherFile);
  addHardLink(dir, path);
  const SaveResult result = saveSafely(path, config(141), after(loaded.Fingerprint));
  EXPECT_EQ(test::failureOf(result), "BackupPlaceTaken");
  EXPECT_EQ(result.Backup, backup);
  EXPECT_EQ(test::readBytes(path), config(140));
  fs::remove(backup);
  EXPECT_EQ(test::failureOf(saveSafely(path, config(141), after(loaded.Fingerprint))), "None");
}

// A backup holds a copy of the configuration: it gets the file's own permissions, its mode and its ACL,
// never those that its folder's default ACL gives a new file. (The code before gave it the folder's default
// ACL: a user who may not read orv.cfg could read its backup, for ever after a crash.)
TEST_F(SaveRacesAsRoot, ABackupHasTheFilesPermissionsNotItsFoldersDefaultAcl) {
  TempDir dir;
  const fs::path folder = dir.path() / "config";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), 0, OtherGroup), 0);
  ::chmod(folder.c_str(), 0775);
  // The folder gives every new file user:Stranger:rwx.
  const std::string folderDefault = test::aclBytes("u::rwx,u:" + std::to_string(Stranger) + ":rwx,g::rwx,m::rwx,o::---");
  if (::setxattr(folder.c_str(), "system.posix_acl_default", folderDefault.data(), folderDefault.size(), 0) != 0)
    GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
  const std::string fileAcl = test::aclBytes("u::rw-,u:" + std::to_string(OtherUser + 1) + ":r--,g::rw-,m::rw-,o::---");
  for (bool withAcl : {false, true}) {
    SCOPED_TRACE(withAcl ? "the file has an ACL" : "the file has none");
    const std::string path = (folder / "orv.cfg").string();
    fs::remove(path);
    test::writeBytes(path, config(140));
    ::removexattr(path.c_str(), "system.posix_acl_access");
    ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherGroup), 0);
    ::chmod(path.c_str(), 0660);
    if (withAcl) {
      ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", fileAcl.data(), fileAcl.size(), 0), 0);
    }
    const std::string backup = (folder / besideBackupName("orv.cfg")).string();
    const auto outcome = test::runInChild([&] {
      if (!test::becomeUser(GroupMember, OtherGroup)) return 10;
      static std::string s_backup, s_acl, s_seen;
      static struct stat s_st {};
      s_backup = backup;
      s_acl = withAcl ? fileAcl : "none";
      AtStep look{SaveStep::Verify, [] {
                    char value[256] = {};
                    const ssize_t got = ::getxattr(s_backup.c_str(), "system.posix_acl_access", value, sizeof value);
                    s_seen = got < 0 ? "none" : std::string(value, static_cast<std::size_t>(got));
                    ::stat(s_backup.c_str(), &s_st);
                  }};
      setSaveFaultInjector(&AtStep::inject, &look);
      const SaveResult result = saveSafely(path, config(141));
      if (!result.ok() || result.Method != SaveMethod::InPlace) return 100 + static_cast<int>(result.Failure);
      if (s_seen != s_acl) return 2;
      if ((s_st.st_mode & 07777) != 0660u || s_st.st_gid != OtherGroup) return 3;
      return 0;
    });
    EXPECT_EQ(outcome, std::optional<int>(0));
    EXPECT_EQ(test::readBytes(path), config(141));
    EXPECT_FALSE(fs::exists(backup));
  }
}

// A folder that the user may pass through but not list or write, with a file the user may write: saved in
// place, the backup in the shared folder, found there by the file's identity and gone afterwards.
TEST_F(SaveRacesAsRoot, AFileInAFolderThatCannotBeListedIsSavedInPlace) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const fs::path folder = dir.path() / "config";
  fs::create_directory(folder);
  const std::string path = (folder / "orv.cfg").string();
  test::writeBytes(path, config(140));
  ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherGroup), 0);
  ::chmod(path.c_str(), 0666);
  ::chmod(folder.c_str(), 0711);
  EXPECT_EQ(loadAndSaveAs(Stranger, path), std::optional<int>(0));
  EXPECT_EQ(test::readBytes(path), config(141));
  EXPECT_TRUE(test::fileNames(shared.path()).empty());
}

// Removing the backup at the end failed: the file holds its new content, the result says so, and says
// where the backup stays (the next load is view-only because of it, which the user is told).
TEST_F(SaveRaces, ABackupThatCannotBeRemovedIsReported) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  addHardLink(dir, path);
  struct Refuse {
    static bool inject(SaveStep step, void*) {
      if (step != SaveStep::RemoveBackup) return false;
      errno = EIO;
      return true;
    }
  };
  setSaveFaultInjector(&Refuse::inject, nullptr);
  const SaveResult result = saveSafely(path, config(141));
  setSaveFaultInjector(nullptr, nullptr);
  EXPECT_EQ(test::failureOf(result), "None");
  EXPECT_EQ(test::readBytes(path), config(141));
  ASSERT_FALSE(result.Backup.empty());
  EXPECT_EQ(result.Error.Code, EIO);
  EXPECT_EQ(test::backupContent(result.Backup), config(140));
  LoadResult loaded;
  load(path, &loaded);
  EXPECT_EQ(loaded.Status, LoadStatus::UnfinishedSave);
  EXPECT_EQ(loaded.Backup, result.Backup);
}

// ---------------------------------------------------------------------------------------------------------
// What a new file keeps

// A folder's default ACL is given to every new file in it; the file a save replaces had none, and its
// permissions must stay its mode alone (a group member could save before and still can; nobody gains access).
TEST_F(SaveRaces, AFoldersDefaultAclDoesNotChangeTheSavedFilesPermissions) {
  TempDir dir;
  const std::string acl = test::aclBytes("u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x");
  if (::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  ::removexattr(path.c_str(), "system.posix_acl_access");  // made before: as a file without an ACL
  ::chmod(path.c_str(), 0660);
  const SaveResult result = saveSafely(path, config(141), after(load(path)));
  EXPECT_EQ(test::failureOf(result), "None");
  EXPECT_EQ(result.Method, SaveMethod::Renamed);
  EXPECT_EQ(::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), -1) << "the new file has an ACL";
  EXPECT_EQ(octal(modeOf(path)), "0660");
  EXPECT_EQ(test::readBytes(path), config(141));
}

// The inode flags that a new file would not have (chattr S, d, A) stay with a save by rename.
TEST_F(SaveRaces, InodeFlagsStayWithASaveByRename) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  const int wanted = FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL;
  const bool set =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= wanted, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  ::close(fd);
  if (!set) GTEST_SKIP() << "no inode flags here: " << std::strerror(errno);
  const SaveResult result = saveSafely(path, config(141));
  EXPECT_EQ(test::failureOf(result), "None");
  EXPECT_EQ(result.Method, SaveMethod::Renamed);
  const int after = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(after, 0);
  int now = 0;
  ASSERT_EQ(::ioctl(after, FS_IOC_GETFLAGS, &now), 0);
  ::close(after);
  EXPECT_EQ(now & wanted, wanted);
  EXPECT_EQ(test::readBytes(path), config(141));
}

// A name or a path as long as the system takes, which loads, also saves: the names beside it are made
// short enough, and relative to its folder.
TEST_F(SaveRaces, TheLongestNamesAndPathsThatLoadAlsoSave) {
  TempDir dir;
  // A path of 4 090 bytes: nested folders of 200-byte names, then a name that fills it up.
  std::string folder = dir.path().string();
  const std::string part(200, 'f');
  while (folder.size() + 1 + part.size() + 1 + 100 < 4090) {
    folder += "/" + part;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << std::strerror(errno);
  }
  const std::string longPath = folder + "/" + std::string(4090 - folder.size() - 1, 'n');
  const std::string longName = dir.file(std::string(250, 'o'));
  const test::PrivateSharedBackups shared;
  for (const std::string& path : {longName, longPath}) {
    SCOPED_TRACE(path.size());
    test::writeBytes(path, config(140));
    for (bool inPlace : {false, true}) {
      LoadResult loaded;
      load(path, &loaded);
      ASSERT_EQ(loaded.Status, LoadStatus::Loaded);
      if (inPlace) fs::create_hard_link(path, dir.file("link.cfg"));
      const SaveResult result = saveSafely(path, config(inPlace ? 142 : 141), after(loaded.Fingerprint));
      EXPECT_EQ(test::failureOf(result), "None") << result.Error.Message;
      EXPECT_EQ(result.Method, inPlace ? SaveMethod::InPlace : SaveMethod::Renamed);
      EXPECT_EQ(test::readBytes(path), config(inPlace ? 142 : 141));
    }
    fs::remove(dir.file("link.cfg"));
  }
  // Two long names that begin alike have names of their own for their temporary files and backups.
  const std::string a = std::string(200, 'x') + "a";
  const std::string b = std::string(200, 'x') + "b";
  EXPECT_NE(nameStem(a), nameStem(b));
  EXPECT_LE(temporaryFileName(a, std::string(64, 'm'), 4194304, "abcdef").size(), 255u);
  EXPECT_LE(besideBackupName(a).size(), 255u);
  EXPECT_NE(besideBackupName(a), besideBackupName(b));
  EXPECT_TRUE(temporaryFileOwner(a, temporaryFileName(a, "m", 5, "abcdef")).has_value());
  EXPECT_FALSE(temporaryFileOwner(b, temporaryFileName(a, "m", 5, "abcdef")).has_value());
  const std::string cut = std::string(144, 'o') + "\xC3\xA9" + std::string(20, 'o');  // "é" across the cut
  const std::string stem = nameStem(cut);
  EXPECT_EQ(stem.substr(0, 145), std::string(144, 'o') + "~") << "a character is not cut in two";
}

// A save's temporary file whose process number names no process here (a save in another PID namespace on a
// machine of the same name) is left alone while its save holds its lock on it.
TEST_F(SaveRaces, ATemporaryFileThatASaveStillHoldsIsNotRemoved) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, config(140));
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string held = temporaryFileName("orv.cfg", machineName(), ended, "HHHHHH");
  const std::string left = temporaryFileName("orv.cfg", machineName(), ended, "LLLLLL");
  test::writeBytes(dir.file(held), "being written");
  test::writeBytes(dir.file(left), "left behind");
  const int fd = ::open(dir.file(held).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(test::failureOf(saveSafely(path, config(141))), "None");
  ::close(fd);
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", held}));
}

}  // namespace
}  // namespace orv
