// orvcfg-cli against what happens to a shared file: another process at the same moment, another user,
// files that are no regular files, hand edits the reader cannot see, and failures that must say their
// cause. Where a fault could hang the tool, or it must run as another user, the program runs in a process
// of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli_test_support.h"
#include "storage/edit_lock.h"
#include "storage/safe_save.h"
#include "storage/save_backup.h"
#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::crlf;
using test::TempDir;

constexpr const char* SomeEpoch = "1704164645";  // 02.01.2024 03:04:05 UTC
const std::vector<std::string> FixedTime = {std::string("SOURCE_DATE_EPOCH=") + SomeEpoch, "TZ=UTC"};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The example with many more import jobs, so that reading it takes long enough for two processes to meet.
std::string busyConfig() {
  std::string bytes = test::readBytes(examplePath());
  std::string jobs = "[IMPORT_START]\r\n";
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    jobs += "; job " + n + "\r\n[FOLDER]    @Job " + n + "\r\nSOURCE=c:\\in\\" + n +
            "\r\nTARGET=c:\\out\r\nMASK=*.pg\r\n[END]\r\n";
  }
  const auto at = bytes.find("[IMPORT_START]\r\n");
  bytes.replace(at, std::string("[IMPORT_START]\r\n").size(), jobs);
  return bytes;
}

// Removes the backup of a save in place of `file` from the shared folder (/var/tmp) when it goes, so that a
// test that fails part of the way leaves none for a later file of the same inode to meet.
class SharedBackupRemoved {
public:
  explicit SharedBackupRemoved(std::string file) : m_backup(test::sharedBackupOf(file)) {}
  // Its temporary files too, which a save killed while it wrote its backup leaves.
  ~SharedBackupRemoved() {
    const fs::path folder = fs::path(m_backup).parent_path();
    const std::string stem = fs::path(m_backup).stem().string();
    for (const std::string& name : test::fileNames(folder)) {
      std::error_code ignored;
      if (name.compare(0, stem.size(), stem) == 0) fs::remove(folder / name, ignored);
    }
  }
  const std::string& path() const { return m_backup; }

private:
  std::string m_backup;
};

// ---------------------------------------------------------------------------------------------------------
// Two at once

int stressRounds() {
  const char* rounds = std::getenv("ORVCFG_STRESS_ROUNDS");
  return rounds && *rounds ? std::atoi(rounds) : 20;
}

// Each process either saves a model read whole or says why it did not; neither ever writes a file that lost
// a section, and the file never stays read-only. (ORVCFG_STRESS_ROUNDS=1000 runs it longer by hand.)
TEST(CliTwoAtOnce, FormatInPlaceTwiceAtTheSameMomentNeverLosesASectionOrLocksTheFile) {
  TempDir dir;
  const std::string source = writeFile(dir, busyConfig(), 0644, "source.cfg");
  const test::ProgramRun canonical = test::runProgram({cliProgram(), "format", source}, FixedTime);
  ASSERT_EQ(canonical.Code, 0) << canonical.Err;
  const std::string original = test::readBytes(source);
  const std::string path = dir.file("orv.cfg");
  int saved = 0;
  for (int round = 0; round < stressRounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::writeBytes(path, original);
    ::chmod(path.c_str(), 0644);
    test::Program first({cliProgram(), "format", path, "--in-place"}, FixedTime);
    test::Program second({cliProgram(), "format", path, "--in-place"}, FixedTime);
    for (const test::ProgramRun& run : {first.finish(), second.finish()}) {
      ASSERT_FALSE(run.TimedOut);
      if (run.Code == 0) {
        ++saved;
        continue;
      }
      // The other one changed the file between this one's read and its write, or held it all the wait.
      EXPECT_EQ(run.Code, 2) << run.Err;
      EXPECT_TRUE(contains(run.Err, "changed") || contains(run.Err, "locked")) << run.Err;
    }
    const std::string now = test::readBytes(path);
    ASSERT_TRUE(now == canonical.Out || now == original) << "a save lost something";
    ASSERT_EQ(test::modeOf(path), 0644u) << "the file was left read-only";
    ASSERT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "source.cfg"}));
  }
  EXPECT_GT(saved, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Saves in place at once, loads during them, and another program's sed -i

// The example, as many MFTP jobs long as given, so that a dump can tell a whole file from a mixed one.
std::string mftpConfig(int jobs) {
  std::string bytes = test::readBytes(examplePath());
  const auto start = bytes.find("[MFTP_START]\r\n") + std::string("[MFTP_START]\r\n").size();
  const auto end = bytes.find("[MFTP_END]");
  std::string items;
  for (int i = 0; i < jobs; ++i)
    items += "[PAGE]    @Job " + std::to_string(i) + "\r\nPAGE=" + std::to_string(100 + i % 800) +
             "\r\nINTERVAL=60\r\n[END]\r\n";
  return bytes.substr(0, start) + items + bytes.substr(end);
}

std::vector<std::string> timeAt(const char* epoch) { return {std::string("SOURCE_DATE_EPOCH=") + epoch, "TZ=UTC"}; }

// Two and three format --in-place at once on a file with a second name (so each rewrites it in place), and a
// dump beside them: the saves keep out of each other, so the file is always one whole output (or the
// original), never a mix; the dump reads a whole file or is view-only; no backup is left; the file is never
// left read-only. Each save has its own time stamp, so the outputs differ.
TEST(CliTwoAtOnce, SavesInPlaceAtOnceNeverMixTheirBytesAndALoadBesideThemReadsAWholeFile) {
  TempDir dir;
  const std::string original = mftpConfig(3000);
  const char* const epochs[] = {"1704164645", "1704164646", "1704164647"};
  std::set<std::string> outputs = {original};
  {
    const std::string source = writeFile(dir, original, 0644, "source.cfg");
    for (const char* epoch : epochs) {
      const test::ProgramRun run = test::runProgram({cliProgram(), "format", source}, timeAt(epoch));
      ASSERT_EQ(run.Code, 0) << run.Err;
      outputs.insert(run.Out);
    }
    fs::remove(source);
  }
  const std::string path = dir.file("orv.cfg");
  int saved = 0;
  for (int processes : {2, 3}) {
    int refused = 0;
    int wholeDumps = 0;
    for (int round = 0; round < stressRounds(); ++round) {
      SCOPED_TRACE(std::to_string(processes) + " at once, round " + std::to_string(round));
      fs::remove(dir.file("link.cfg"));
      test::writeBytes(path, original);
      ::chmod(path.c_str(), 0644);
      fs::create_hard_link(path, dir.file("link.cfg"));
      std::vector<std::unique_ptr<test::Program>> saves;
      for (int i = 0; i < processes; ++i)
        saves.push_back(std::make_unique<test::Program>(
            std::vector<std::string>{cliProgram(), "format", path, "--in-place"}, timeAt(epochs[i])));
      test::Program dump({cliProgram(), "dump", path});
      for (auto& save : saves) {
        const test::ProgramRun run = save->finish();
        ASSERT_FALSE(run.TimedOut);
        if (run.Code == 0) {
          ++saved;
          continue;
        }
        EXPECT_EQ(run.Code, 2) << run.Err;
        EXPECT_TRUE(contains(run.Err, "changed") || contains(run.Err, "locked")) << run.Err;
        ++refused;
      }
      const test::ProgramRun read = dump.finish();
      ASSERT_EQ(read.Code, 0) << read.Err;
      if (contains(read.Out, "\"editable\": true")) {
        ++wholeDumps;
        EXPECT_EQ(read.Out.find("\"Job 2999\""), read.Out.rfind("\"Job 2999\"")) << "jobs read twice";
        EXPECT_NE(read.Out.find("\"Job 2999\""), std::string::npos) << "jobs missing";
      }
      const std::string now = test::readBytes(path);
      ASSERT_EQ(outputs.count(now), 1u) << "the file is no whole output: " << now.size() << " bytes";
      ASSERT_EQ(test::readBytes(dir.file("link.cfg")), now) << "not rewritten in place";
      ASSERT_EQ(test::modeOf(path), 0644u) << "the file was left read-only";
      ASSERT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "link.cfg"}));
    }
    std::cout << processes << " saves in place at once and a dump: " << stressRounds() << " rounds, every file whole; "
              << refused << " saves found the file changed or locked; " << wholeDumps
              << " dumps read a whole file, the others were view-only\n";
  }
  EXPECT_GT(saved, 0);
}

// The longest of `runs` saves in place of `original` at `path`, in microseconds: the span within which a
// test starts another program so that it meets a save at work. 0 when a save failed.
long longestSaveInPlace(const std::string& path, const std::string& original, int runs) {
  long longest = 0;
  for (int i = 0; i < runs; ++i) {
    test::writeBytes(path, original);
    const auto start = std::chrono::steady_clock::now();
    if (test::runProgram({cliProgram(), "format", path, "--in-place"}, FixedTime).Code != 0) return 0;
    longest = std::max<long>(
        longest,
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  }
  return longest;
}

// Another program that replaces the file by a rename (sed -i) at a moment within the save's run: its change
// is never lost. Either the save finds the file changed and writes nothing, or sed comes after and changes
// what the save wrote. Lost would be the save's output as it is, with sed's change gone, while sed succeeded.
// sed -i gives its new file the mode it read: when it read it while a section pass held the lock, the new
// file is read-only, and the save finds it locked (and waits two seconds for it first). sed into a new file
// renamed over the path by mv makes the same change without that. sed starts at a random moment while a
// save is at work. Both by rename and in place; ORVCFG_STRESS_ROUNDS=1000 measures it.
// The file as sed's change leaves it.
std::string changedBySed(std::string bytes) {
  const auto at = bytes.find("LOOP DELAY=140");
  if (at != std::string::npos) bytes.replace(at, 14, "LOOP DELAY=480");
  return bytes;
}

TEST(CliLostUpdate, SedInPlaceAtAnyMomentOfASaveIsNeverLost) {
  if (::access("/bin/sed", X_OK) != 0 || ::access("/bin/sh", X_OK) != 0) GTEST_SKIP() << "needs sed and sh";
  TempDir dir;
  const std::string original = mftpConfig(3000);
  ASSERT_TRUE(contains(original, "LOOP DELAY=140"));
  const std::string source = writeFile(dir, original, 0644, "source.cfg");
  const test::ProgramRun canonical = test::runProgram({cliProgram(), "format", source}, FixedTime);
  ASSERT_EQ(canonical.Code, 0);
  fs::remove(source);
  const std::string path = dir.file("orv.cfg");
  const std::string change = "s/LOOP DELAY=140/LOOP DELAY=480/";
  const bool measured = std::getenv("ORVCFG_STRESS_ROUNDS") != nullptr;
  const struct {
    const char* What;
    std::vector<std::string> Argv;
    int Rounds;
  } others[] = {
      {"sed -i", {"/bin/sed", "-i", change, path}, measured ? stressRounds() : 5},
      {"sed and mv",
       {"/bin/sh", "-c", "/bin/sed \"$1\" \"$0\" > \"$0.new\" && mv \"$0.new\" \"$0\"", path, change},
       measured ? stressRounds() : 10},
  };
  // sed starts at a random moment within the first part of the time a save takes (it needs a few
  // milliseconds itself before it renames), so that most rounds meet the save at work.
  long window = longestSaveInPlace(path, original, 3);
  ASSERT_GT(window, 0) << "a save in place failed";
  window = window * 5 / 8;
  std::mt19937 random(12345);
  for (const auto& other : others) {
    for (bool inPlace : {false, true}) {
      int lost = 0;
      int changed = 0;
      int locked = 0;
      int later = 0;
      for (int round = 0; round < other.Rounds; ++round) {
        SCOPED_TRACE(std::string(other.What) + (inPlace ? ", in place" : ", by rename") + ", round " +
                     std::to_string(round));
        fs::remove(dir.file("link.cfg"));
        test::writeBytes(path, original);
        ::chmod(path.c_str(), 0644);
        if (inPlace) fs::create_hard_link(path, dir.file("link.cfg"));
        test::Program save({cliProgram(), "format", path, "--in-place"}, FixedTime);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % window));
        const test::ProgramRun sed = test::runProgram(other.Argv);
        const test::ProgramRun saving = save.finish();
        ASSERT_FALSE(saving.TimedOut);
        ASSERT_EQ(sed.Code, 0) << sed.Err;
        const std::string now = test::readBytes(path);
        if (saving.Code == 0 && now == canonical.Out)
          ++lost;
        else if (saving.Code != 0 && contains(saving.Err, "locked"))
          ++locked;
        else if (saving.Code != 0)
          ++changed;
        else
          ++later;
        EXPECT_TRUE(saving.Code == 0 || contains(saving.Err, "changed") || contains(saving.Err, "locked"))
            << saving.Err;
        EXPECT_TRUE(contains(now, "LOOP DELAY=480")) << "sed's change is gone";
        // sed's change of one whole file or the other: sed never read a file while it was being rewritten.
        EXPECT_TRUE(now == changedBySed(canonical.Out) || now == changedBySed(original))
            << "a torn file of " << now.size() << " bytes";
      }
      std::cout << other.What << (inPlace ? ", in place: " : ", by rename: ") << other.Rounds
                << " rounds, sed started within " << window / 1000 << " ms, " << lost << " lost sed's change, "
                << changed << " refused as changed since reading, " << locked << " refused as locked, " << later
                << " saved before sed changed it\n";
      EXPECT_EQ(lost, 0);
    }
  }
}

// Another program appends to the file (`echo ... >> orv.cfg`) at a random moment while a save in place is at
// work, never lost while the save says it saved: the save read it and kept it, or it comes after the save
// (a program that opens the file during a save in place by its owner waits for it), or the save finds the file
// changed and writes nothing. The file is always one whole outcome. The appended job stands after the last
// section's jobs of a file whose last section has no end marker, so that a save that read it keeps it. (The
// code before lost 25 of 25 appends to a 25 MB file, both saying they had succeeded.)
TEST(CliLostUpdate, AnAppendAtAnyMomentOfASaveInPlaceIsNeverLost) {
  if (::access("/bin/sh", X_OK) != 0) GTEST_SKIP() << "needs sh";
  TempDir dir;
  std::string original = mftpConfig(3000);
  original.resize(original.find("[MFTP_END]"));
  const std::string job = "[PAGE]    @Pridano\r\nPAGE=899\r\nINTERVAL=60\r\n[END]\r\n";
  std::string canonical, canonicalWithJob;
  for (const bool withJob : {false, true}) {
    const std::string source = writeFile(dir, original + (withJob ? job : ""), 0644, "source.cfg");
    const test::ProgramRun run = test::runProgram({cliProgram(), "format", source}, FixedTime);
    ASSERT_EQ(run.Code, 0) << run.Err;
    (withJob ? canonicalWithJob : canonical) = run.Out;
  }
  fs::remove(dir.file("source.cfg"));
  const std::string path = dir.file("orv.cfg");
  const SharedBackupRemoved removed(path);
  const long window = longestSaveInPlace(path, original, 3);
  ASSERT_GT(window, 0) << "a save in place failed";
  std::mt19937 random(2024);
  const int rounds = std::getenv("ORVCFG_STRESS_ROUNDS") ? stressRounds() : 6;
  int lost = 0, read = 0, after = 0, refused = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(dir.file("link.cfg"));
    test::writeBytes(path, original);
    fs::create_hard_link(path, dir.file("link.cfg"));
    test::Program save({cliProgram(), "format", path, "--in-place"}, FixedTime);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % window));
    const test::ProgramRun append = test::runProgram({"/bin/sh", "-c", "printf '%s' \"$1\" >> \"$0\"", path, job});
    const test::ProgramRun saving = save.finish();
    ASSERT_FALSE(saving.TimedOut);
    ASSERT_EQ(append.Code, 0) << append.Err;
    const std::string now = test::readBytes(path);
    if (saving.Code == 0 && now == canonicalWithJob)
      ++read;
    else if (saving.Code == 0 && now == canonical + job)
      ++after;
    else if (saving.Code != 0 && now == original + job)
      ++refused;
    else if (saving.Code == 0 && now == canonical)
      ++lost;
    else
      ADD_FAILURE() << "not one whole outcome: exit " << saving.Code << ", " << now.size() << " bytes; " << saving.Err;
    EXPECT_EQ(test::readBytes(dir.file("link.cfg")), now) << "still one file";
  }
  std::cout << "an append during a save in place: " << rounds << " rounds within " << window / 1000 << " ms, " << lost
            << " lost, " << read << " read by the save, " << after << " came after it, " << refused
            << " found by the save, which wrote nothing\n";
  EXPECT_EQ(lost, 0);
}

// ---------------------------------------------------------------------------------------------------------
// A save in place that broke off

// The process is killed in the middle of a rewrite in place: the next check warns and names the backup
// (exit 1), also through the file's other name, dump is view-only, format refuses with and without
// --in-place, also once the file's second name is gone (a save by rename); with the backup dealt with, all is
// as before.
TEST(CliUnfinishedSave, ACrashsBackupIsNamedAndNothingSavesOverTheFile) {
  TempDir dir;
  const std::string original = mftpConfig(3000);
  const std::string path = writeFile(dir, original);
  fs::create_directory(dir.file("other"));
  const std::string other = dir.file("other/orv.cfg");
  fs::create_hard_link(path, other);
  const SharedBackupRemoved removed(path);
  const std::string& backup = removed.path();
  const auto crashed = test::runInChild([&] {
    test::breakOffRewriteAt(2);
    runCli({"format", path, "--in-place"});
    return 0;
  });
  ASSERT_TRUE(crashed.has_value());
  ASSERT_EQ(*crashed, 42);
  const std::string half = test::readBytes(path);
  ASSERT_NE(half, original);
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "other"}));
  ASSERT_EQ(test::backupContent(backup), original);

  for (const std::string& name : {path, other}) {
    const test::ProgramRun check = test::runProgram({cliProgram(), "check", name});
    EXPECT_EQ(check.Code, 1);
    EXPECT_TRUE(contains(check.Out, name + ": warning: a save that rewrote it in place broke off")) << check.Out;
    EXPECT_TRUE(contains(check.Out, backup + ", which holds the whole content the file had before")) << check.Out;
  }
  const test::ProgramRun dump = test::runProgram({cliProgram(), "dump", other});
  EXPECT_EQ(dump.Code, 0);
  EXPECT_TRUE(contains(dump.Out, "\"editable\": false")) << dump.Out.substr(0, 100);
  EXPECT_TRUE(contains(dump.Err, backup)) << dump.Err;
  for (bool link : {true, false}) {
    if (!link) fs::remove(other);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"format", path, "--in-place"}, {"format", path, "--in-place", "--force"}, {"format", path}}) {
      std::vector<std::string> argv = {cliProgram()};
      argv.insert(argv.end(), args.begin(), args.end());
      const test::ProgramRun run = test::runProgram(argv, FixedTime);
      EXPECT_EQ(run.Code, 2) << args.size();
      EXPECT_TRUE(run.Out.empty());
      EXPECT_TRUE(contains(run.Err, backup)) << run.Err;
      EXPECT_EQ(test::readBytes(path), half);
      EXPECT_EQ(test::backupContent(backup), original);
    }
  }
  test::writeBytes(path, original);
  fs::remove(backup);
  EXPECT_EQ(test::runProgram({cliProgram(), "format", path, "--in-place"}, FixedTime).Code, 0);
}

// A backup that is not whole (here cut short; a save never leaves one so, but a disk or a hand may) is never
// called whole: check warns without the advice to put it into orv.cfg, and nothing saves over the file.
// (The code before called an empty backup left by a kill "the whole content the file had before".)
TEST(CliUnfinishedSave, ABackupThatIsNotWholeIsNeverCalledWhole) {
  TempDir dir;
  const std::string path = writeFile(dir, mftpConfig(10));
  const std::string backup = dir.file(besideBackupName("orv.cfg"));
  const std::string whole = test::wholeBackup(path, mftpConfig(10));
  test::writeBytes(backup, whole.substr(0, whole.size() - 100));
  const Result check = runCli({"check", path});
  EXPECT_EQ(check.code, 1);
  EXPECT_TRUE(contains(check.out, "that is not a whole backup")) << check.out;
  EXPECT_FALSE(contains(check.out, "whole content")) << check.out;
  const Result format = runCli({"format", path, "--in-place"});
  EXPECT_EQ(format.code, 2);
  EXPECT_TRUE(contains(format.err, backup + ", that is not a whole backup")) << format.err;
  EXPECT_EQ(test::readBytes(path), mftpConfig(10));
}

// A kill at any moment of a save in place (SIGKILL, as a power cut would leave it) leaves either a whole
// file and no backup, or a whole backup: never a backup that is only part of the old content under its name.
// (The code before: 44 of 1 129 kills left an empty or cut backup.) ORVCFG_STRESS_ROUNDS runs more.
TEST(CliUnfinishedSave, AKillAtAnyMomentOfASaveInPlaceLeavesAWholeFileOrAWholeBackup) {
  TempDir dir;
  const std::string original = mftpConfig(5000);  // 220 KB, several write chunks
  const std::string path = writeFile(dir, original);
  fs::create_hard_link(path, dir.file("link.cfg"));
  const SharedBackupRemoved removed(path);
  // The save's own files in the shared folder begin so, its backup's temporary file first.
  const std::string prefix = fs::path(removed.path()).filename().string();
  const std::string stem = prefix.substr(0, prefix.size() - std::string(".orvbak").size());
  const auto backupBegun = [&] {
    for (const std::string& name : test::fileNames(fs::path(removed.path()).parent_path()))
      if (name.compare(0, stem.size(), stem) == 0) return true;
    return false;
  };
  // How long a save is at work from its first file in the shared folder to its end.
  long window = 0;
  for (int i = 0; i < 2; ++i) {
    test::writeBytes(path, original);
    test::Program save({cliProgram(), "format", path, "--in-place"}, FixedTime);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    bool begun = false;
    while (!(begun = backupBegun()) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(begun) << "no backup in the shared folder";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(save.finish().Code, 0);
    window = std::max<long>(
        window,
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  }
  const std::string saved = test::readBytes(path);
  std::mt19937 random(4711);
  int backups = 0;
  const int rounds = std::getenv("ORVCFG_STRESS_ROUNDS") ? stressRounds() : 8;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::writeBytes(path, original);
    test::Program save({cliProgram(), "format", path, "--in-place"}, FixedTime);
    // Killed while it writes its backup, or rewrites the file, or a little after.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!backupBegun() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % window));
    save.kill(SIGKILL);
    save.finish();
    if (fs::exists(removed.path())) {
      ++backups;
      EXPECT_EQ(test::backupContent(removed.path()), original) << "a backup that is not whole";
      const test::ProgramRun check = test::runProgram({cliProgram(), "check", path});
      EXPECT_TRUE(contains(check.Out, "which holds the whole content the file had before")) << check.Out;
      fs::remove(removed.path());
    } else {
      const std::string now = test::readBytes(path);
      EXPECT_TRUE(now == original || now == saved) << "no backup, and the file is not whole";
    }
  }
  std::cout << rounds << " saves in place killed within " << window / 1000 << " ms of their backup's start: " << backups
            << " left a whole backup, the others a whole file\n";
}

// ---------------------------------------------------------------------------------------------------------
// Signals

// Every signal whose default action ends the process, while dump reads a large file: the signal comes while a
// section is being read, that is, while the file is read-only, and the file is writable again afterwards;
// the process still ends by that signal. (The code before left the lock after SIGQUIT in 5 of 6 runs, after
// SIGUSR1 in 4 and after SIGALRM in 2.)
TEST(CliSignals, ASignalWhileReadingNeverLeavesTheFileReadOnly) {
  TempDir dir;
  const std::string path = writeFile(dir, mftpConfig(60000));
  const struct {
    int Signal;
    int Rounds;
  } signals[] = {{SIGINT, 3},  {SIGTERM, 3},   {SIGHUP, 3},  {SIGQUIT, 2},  {SIGUSR1, 2}, {SIGUSR2, 1},
                 {SIGALRM, 2}, {SIGVTALRM, 1}, {SIGPROF, 1}, {SIGXCPU, 1},  {SIGXFSZ, 1}, {SIGPIPE, 1},
                 {SIGIO, 1},   {SIGPWR, 1},    {SIGSYS, 1},  {SIGRTMIN, 1}, {SIGRTMAX, 1}};
  for (const auto& s : signals) {
    SCOPED_TRACE(s.Signal);
    for (int round = 0; round < s.Rounds; ++round) {
      test::Program dump({cliProgram(), "dump", path});
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      bool locked = false;
      while (!locked && std::chrono::steady_clock::now() < deadline) locked = test::modeOf(path) == 0444u;
      ASSERT_TRUE(locked) << "dump never held the lock";
      ASSERT_TRUE(dump.kill(s.Signal));
      const test::ProgramRun run = dump.finish();
      EXPECT_EQ(run.Signal, s.Signal);
      ASSERT_EQ(test::modeOf(path), 0644u) << "left read-only";
    }
  }
}

// A Ctrl-C at any moment of format --in-place: either it ends the process before the save has put its
// content in place (the file is as it was), or the save is done and the process says so with exit status 0,
// whatever comes after. (The code before: a save that had finished, then interrupted by Ctrl-C, exited 130.)
TEST(CliSignals, AnInterruptedFormatInPlaceExitsZeroExactlyWhenItSaved) {
  TempDir dir;
  const std::string original = mftpConfig(3000);
  const std::string path = writeFile(dir, original);
  const SharedBackupRemoved removed(path);
  const long window = longestSaveInPlace(path, original, 2);
  ASSERT_GT(window, 0) << "a save in place failed";
  const std::string saved = test::readBytes(path);
  std::mt19937 random(77);
  int done = 0, ended = 0;
  for (bool inPlace : {false, true}) {
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(std::string(inPlace ? "in place" : "by rename") + ", round " + std::to_string(round));
      fs::remove(dir.file("link.cfg"));
      test::writeBytes(path, original);
      if (inPlace) fs::create_hard_link(path, dir.file("link.cfg"));
      test::Program save({cliProgram(), "format", path, "--in-place"}, FixedTime);
      // From the middle of its load to after its end.
      std::this_thread::sleep_for(std::chrono::microseconds(window / 4 + random() % window));
      save.kill(SIGINT);
      const test::ProgramRun run = save.finish();
      const std::string now = test::readBytes(path);
      if (run.Code == 0) {
        ++done;
        EXPECT_EQ(now, saved);
      } else {
        ++ended;
        EXPECT_EQ(run.Signal, SIGINT) << "exit " << run.Code << ": " << run.Err;
        EXPECT_EQ(now, original) << "ended by Ctrl-C, but the file is new";
      }
    }
  }
  std::cout << "Ctrl-C during format --in-place: " << done << " saved and exited 0, " << ended
            << " ended by the signal before the save\n";
}

// What a command says when the file is not there to read as it is: a save of another orvcfg-cli or editor
// that holds the file longer than the wait is no lock to clear; a pipe given as /dev/stdin is a pipe, not a
// missing file. (The code before said "locked (read-only) … 'orvcfg-cli unlock' clears the lock", and that
// /dev/stdin "is a symbolic link to /proc/self/fd/pipe:[…], which does not exist".)
TEST(CliMessages, ASaveInProgressAndAPipeAreCalledWhatTheyAre) {
  const test::ShortLockWait wait;
  TempDir dir;
  const std::string path = writeFile(dir, mftpConfig(10));
  {
    // What a save of another process holds while it writes.
    const int held = ::open(path.c_str(), O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"dump", path}, {"check", path}, {"format", path, "--in-place"}}) {
      SCOPED_TRACE(args[0]);
      const Result r = runCli(args);
      EXPECT_TRUE(contains(r.err, "another orvcfg-cli or editor is saving it")) << r.err;
      EXPECT_TRUE(contains(r.err, "the file is not locked")) << r.err;
      EXPECT_FALSE(contains(r.err, "unlock")) << r.err;
      EXPECT_EQ(r.code, args[0] == "dump" ? 0 : 2);
    }
    ::close(held);
  }
  EXPECT_EQ(test::modeOf(path), 0644u);
  const test::ProgramRun piped =
      test::runProgram({"/bin/sh", "-c", "printf '[SYNC_START]\\r\\n' | \"$0\" dump /dev/stdin", cliProgram()});
  EXPECT_EQ(piped.Code, 2);
  EXPECT_TRUE(contains(piped.Err, "/dev/stdin: is a FIFO (named pipe), not a regular file")) << piped.Err;
}

// ---------------------------------------------------------------------------------------------------------
// What check costs

// check reports from the load: what it finds is kept as the few bytes that check prints of it, and the lines
// that no section used are gone through in the bytes the load read as the output reaches them. A file of
// dropped items took 14 to 15 times its size, one of ignored lines 18 to 41 times; check stays within the five
// times that dump takes. Each shape is measured in a test program of its own that holds nothing else: a
// process started from it counts the starting program's memory as its own until it has started. (Under
// AddressSanitizer its quarantine of freed memory is switched off, so that what is measured is what the
// program keeps.)
struct FindingsFile {
  const char* Name;
  const char* Head;
  int Lines;
  const char* Line;  // with %d for the line's number
};

void PrintTo(const FindingsFile& shape, std::ostream* out) { *out << shape.Name; }

class CliCheckMemory : public ::testing::TestWithParam<FindingsFile> {};

TEST_P(CliCheckMemory, AFileOfFindingsTakesLessThanFiveTimesItsSize) {
  const FindingsFile& shape = GetParam();
  TempDir dir;
  const std::vector<std::string> environment = {"ASAN_OPTIONS=quarantine_size_mb=0"};
  const test::ProgramRun base =
      test::runProgram({cliProgram(), "check", writeFile(dir, "x\r\n", 0644, "small.cfg")}, environment);
  // Written a line at a time, so that this program does not grow by the file.
  const std::string large = dir.file("large.cfg");
  std::FILE* file = std::fopen(large.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(shape.Head, file);
  for (int i = 0; i < shape.Lines; ++i) std::fprintf(file, shape.Line, i);
  ASSERT_EQ(std::fclose(file), 0);
  const auto size = static_cast<long>(std::filesystem::file_size(large));
  const test::ProgramRun big = test::runProgram({cliProgram(), "check", large}, environment, 60s);
  ASSERT_EQ(big.Code, 1) << big.Err;
  EXPECT_GE(std::count(big.Out.begin(), big.Out.end(), '\n'), shape.Lines);
  const long grew = big.PeakMemoryKb - base.PeakMemoryKb;
  EXPECT_LT(grew * 1024, 5 * size) << grew << " kB more for " << size << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CliCheckMemory,
    ::testing::Values(FindingsFile{"IgnoredLines", "", 400000, "x\r\n"},
                      FindingsFile{"DroppedTimerJobs", "[TIMER_START]\r\n[TIMER]\r\n", 35000,
                                   "0 2 * * * X c:\\orv\\a c:\\orv\\b    @Job %06d\r\n"},
                      FindingsFile{"DroppedWatchedFolders", "[SYNC_START]\r\n", 30000,
                                   "[FOLDER]    @F%06d\r\nPAGES=100\r\n[END]\r\n"},
                      FindingsFile{"DroppedMftpJobs", "[MFTP_START]\r\n", 30000,
                                   "[PAGE]    @M%06d\r\nPAGE=abc\r\n[END]\r\n"}),
    [](const ::testing::TestParamInfo<FindingsFile>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------------------
// Other users

class CliOtherUsers : public ::testing::Test {
protected:
  void SetUp() override {
    if (const std::string why = test::whyNoOtherUsers(); !why.empty()) GTEST_SKIP() << why;
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv (util-linux) to run as another user";
  }
  // The tool run as user 4321 of group 5678, with no other groups.
  static test::ProgramRun asGroupMember(std::vector<std::string> args) {
    std::vector<std::string> argv = {"/usr/bin/setpriv", "--reuid=4321", "--regid=5678", "--clear-groups",
                                     cliProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProgram(argv, FixedTime);
  }
};

TEST_F(CliOtherUsers, AGroupMembersFormatInPlaceKeepsTheFilesOwnerAndGroup) {
  TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 0, 5678), 0);
  ::chmod(dir.path().c_str(), 0775);
  const std::string path = copyTo(dir, test::dataFile("cli_dump_all_kinds.cfg"), 0660);
  ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
  const test::ProgramRun run = asGroupMember({"format", path, "--in-place"});
  EXPECT_EQ(run.Code, 0) << run.Err;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"});
}

TEST_F(CliOtherUsers, AGroupMembersLinkIsNotFollowedByRoot) {
  TempDir dir;
  const fs::path shared = dir.path() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, 5678), 0);
  ::chmod(shared.c_str(), 0775);
  const std::string secret = writeFile(dir, "root only\n", 0600, "secret");
  const std::string link = (shared / "orv.cfg").string();
  fs::create_symlink(secret, link);
  ASSERT_EQ(::lchown(link.c_str(), 4321, 5678), 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"format", link, "--in-place"}, {"dump", link}, {"check", link}, {"unlock", link}}) {
    SCOPED_TRACE(args[0]);
    const Result r = runCli(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(contains(r.err, "symbolic link")) << r.err;
    EXPECT_TRUE(contains(r.err, link)) << r.err;
  }
  EXPECT_EQ(test::readBytes(secret), "root only\n");
  EXPECT_EQ(test::modeOf(secret), 0600u);
}

TEST_F(CliOtherUsers, AFileAndFolderTheUserCannotWriteSayWhy) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string path = copyTo(dir, examplePath(), 0644);
  const test::ProgramRun run = asGroupMember({"format", path, "--in-place"});
  EXPECT_EQ(run.Code, 2);
  EXPECT_TRUE(contains(run.Err, "Permission denied")) << run.Err;
  EXPECT_EQ(test::readBytes(path), test::readBytes(examplePath()));
}

// ---------------------------------------------------------------------------------------------------------
// Files that are no regular files

TEST(CliOddFiles, FifosDevicesAndFoldersAreRefusedAtOnceAndLeftAlone) {
  TempDir dir;
  const test::OddFiles odd = test::makeOddFiles(dir);
  const struct {
    std::string Path;
    const char* Kind;
  } cases[] = {{odd.Fifo, "FIFO"}, {odd.Device, "character device"}, {odd.Folder, "folder"}};
  for (const auto& c : cases) {
    const mode_t before = test::modeOf(c.Path);
    const std::vector<std::vector<std::string>> commands = {
        {"dump", c.Path}, {"check", c.Path}, {"format", c.Path}, {"format", c.Path, "--in-place"}, {"unlock", c.Path}};
    for (const auto& args : commands) {
      SCOPED_TRACE(c.Path + " " + args[0] + (args.size() > 2 ? " --in-place" : ""));
      std::vector<std::string> argv = {cliProgram()};
      argv.insert(argv.end(), args.begin(), args.end());
      const test::ProgramRun run = test::runProgram(argv, {}, 10s);
      ASSERT_FALSE(run.TimedOut) << "it hung";
      EXPECT_EQ(run.Code, 2);
      EXPECT_TRUE(run.Out.empty()) << run.Out.substr(0, 200);
      EXPECT_TRUE(contains(run.Err, c.Kind)) << run.Err;
      EXPECT_EQ(test::modeOf(c.Path), before);
    }
  }
  EXPECT_TRUE(fs::is_fifo(odd.Fifo));
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"fifo.cfg", "zero.cfg", "folder.cfg"}));
}

// ---------------------------------------------------------------------------------------------------------
// Sections the reader cannot see

TEST(CliUnseen, AFileWithLfLineEndsIsReportedAndNeverFormattedOverWithoutForce) {
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  TempDir dir;
  const std::string bytes = test::withLfLineEnds(test::readBytes(examplePath()));
  const std::string path = writeFile(dir, bytes);

  const Result check = runCli({"check", path});
  EXPECT_EQ(check.code, 1);
  EXPECT_TRUE(contains(check.out, path + ":1: warning: the section marker [SYNC_START] is not read")) << check.out;
  EXPECT_TRUE(contains(check.out, "LF")) << check.out;

  const Result dump = runCli({"dump", path});
  EXPECT_EQ(dump.code, 0);
  EXPECT_TRUE(contains(dump.out, "\"editable\": false")) << dump.out;

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"format", path, "--in-place"}, {"format", path}}) {
    const Result refused = runCli(args);
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.out.empty());
    EXPECT_TRUE(contains(refused.err, "[SYNC_START]")) << refused.err;
    EXPECT_TRUE(contains(refused.err, "--force")) << refused.err;
    EXPECT_EQ(test::readBytes(path), bytes);
  }

  const Result forced = runCli({"format", path, "--in-place", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_NE(test::readBytes(path), bytes);
}

TEST(CliUnseen, SectionsAfterAByteOneAAreWarnedAbout) {
  TempDir dir;
  std::string bytes = test::readBytes(examplePath());
  bytes.insert(bytes.find("[IMPORT_START]"), "\x1A");
  const std::string path = writeFile(dir, bytes);
  const Result check = runCli({"check", path});
  EXPECT_EQ(check.code, 1);
  EXPECT_TRUE(contains(check.out, "warning: the section marker [IMPORT_START] is not read")) << check.out;
  EXPECT_TRUE(contains(check.out, "0x1A")) << check.out;
  EXPECT_EQ(runCli({"format", path, "--in-place"}).code, 2);
  EXPECT_EQ(test::readBytes(path), bytes);
}

// ---------------------------------------------------------------------------------------------------------
// A change between the read and the write

struct ChangeAtCheck {
  std::string Path;
  std::string Bytes;
  static bool inject(SaveStep step, void* context) {
    if (step != SaveStep::Check) return false;
    auto* change = static_cast<ChangeAtCheck*>(context);
    test::writeBytes(change->Path, change->Bytes);
    return false;
  }
};

TEST(CliLostUpdate, AFileChangedBetweenTheReadAndTheWriteIsNotOverwritten) {
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  TempDir dir;
  const std::string path = copyTo(dir, examplePath());
  ChangeAtCheck change{path, crlf({"[SYNC_START]", "[MAIN]", "LOOP DELAY=480", "[END]", "[SYNC_END]"})};
  setSaveFaultInjector(&ChangeAtCheck::inject, &change);
  const Result r = runCli({"format", path, "--in-place"});
  setSaveFaultInjector(nullptr, nullptr);
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(contains(r.err, "changed since it was read")) << r.err;
  EXPECT_EQ(test::readBytes(path), change.Bytes);
}

// ---------------------------------------------------------------------------------------------------------
// A lock left behind

TEST(CliUnlock, ClearsALockLeftBehindAndSaysWhenThatIsSafe) {
  TempDir dir;
  const std::string path = copyTo(dir, examplePath(), 0444);
  const std::string before = test::readBytes(path);
  {
    const test::ShortLockWait wait;
    const Result locked = runCli({"format", path, "--in-place"});
    EXPECT_EQ(locked.code, 2);
    EXPECT_TRUE(contains(locked.err, "locked")) << locked.err;
    EXPECT_TRUE(contains(locked.err, "orvcfg-cli unlock " + path)) << locked.err;
  }
  const Result unlock = runCli({"unlock", path});
  EXPECT_EQ(unlock.code, 0) << unlock.err;
  EXPECT_TRUE(contains(unlock.out, "no editor")) << unlock.out;
  EXPECT_EQ(test::modeOf(path), 0644u);
  EXPECT_EQ(test::readBytes(path), before);

  const Result again = runCli({"unlock", path});
  EXPECT_EQ(again.code, 0);
  EXPECT_TRUE(contains(again.out, "not locked")) << again.out;
  EXPECT_EQ(test::modeOf(path), 0644u);

  const Result missing = runCli({"unlock", dir.file("missing.cfg")});
  EXPECT_EQ(missing.code, 2);
  EXPECT_TRUE(contains(missing.err, "No such file")) << missing.err;
  EXPECT_FALSE(fs::exists(dir.file("missing.cfg")));
}

// ---------------------------------------------------------------------------------------------------------
// Causes

TEST(CliCauses, EveryFailureSaysItsRealCause) {
  TempDir dir;
  fs::create_directory(dir.file("folder.cfg"));
  fs::create_symlink(dir.file("nowhere.cfg"), dir.file("dangling.cfg"));
  fs::create_symlink(dir.file("loop-b.cfg"), dir.file("loop-a.cfg"));
  fs::create_symlink(dir.file("loop-a.cfg"), dir.file("loop-b.cfg"));
  const struct {
    std::string Path;
    std::string Cause;
  } cases[] = {
      {dir.file("folder.cfg"), "is a folder"},
      {dir.file("dangling.cfg"), "symbolic link to " + dir.file("nowhere.cfg") + ", which does not exist"},
      {dir.file("loop-a.cfg"), "Too many levels of symbolic links"},
      {dir.file("missing.cfg"), "No such file or directory"},
      {dir.file("no-folder/orv.cfg"), "No such file or directory"},
  };
  for (const auto& c : cases)
    for (const char* command : {"dump", "check", "format"}) {
      SCOPED_TRACE(c.Path + " " + command);
      const Result r = runCli({command, c.Path});
      EXPECT_EQ(r.code, 2);
      EXPECT_TRUE(contains(r.err, c.Cause)) << r.err;
    }
}

TEST(CliCauses, AFailedWriteSaysWhatTheSystemSaid) {
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  struct Fault {
    SaveStep Step;
    int Errno;
    static bool inject(SaveStep step, void* context) {
      auto* fault = static_cast<Fault*>(context);
      if (step != fault->Step) return false;
      errno = fault->Errno;
      return true;
    }
  };
  const struct {
    Fault Injected;
    const char* Cause;
  } cases[] = {
      {{SaveStep::Write, ENOSPC}, "No space left on device"},
      {{SaveStep::Create, ENOSPC}, "No space left on device"},
      {{SaveStep::Write, EDQUOT}, "Disk quota exceeded"},
      {{SaveStep::Create, EROFS}, "Read-only file system"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.Cause);
    TempDir dir;
    const std::string path = copyTo(dir, examplePath());
    setSaveFaultInjector(&Fault::inject, &c.Injected);
    const Result r = runCli({"format", path, "--in-place"});
    setSaveFaultInjector(nullptr, nullptr);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(contains(r.err, c.Cause)) << r.err;
    EXPECT_EQ(test::readBytes(path), test::readBytes(examplePath()));
  }
}

}  // namespace
}  // namespace orv
