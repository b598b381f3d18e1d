// What a load says about itself: whether the editor may save what it read, and if not, why; and what it
// read, for the check before a later save. A load that missed something the file holds is never editable.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "config/config_file.h"
#include "config/reader.h"
#include "config/unseen_markers.h"
#include "storage/edit_lock.h"
#include "storage/file_lock.h"
#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using test::TempDir;

std::string exampleBytes() { return test::readBytes(test::dataFile("reader_example.cfg")); }

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

const char* statusName(LoadStatus status) {
  switch (status) {
    case LoadStatus::Loaded: return "Loaded";
    case LoadStatus::NoFile: return "NoFile";
    case LoadStatus::Locked: return "Locked";
    case LoadStatus::ReadError: return "ReadError";
    case LoadStatus::UnseenData: return "UnseenData";
    case LoadStatus::NotRegularFile: return "NotRegularFile";
    case LoadStatus::LinkNotFollowed: return "LinkNotFollowed";
    case LoadStatus::UnfinishedSave: return "UnfinishedSave";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------------------
// The edit lock of another process

// A reader holds the lock for the milliseconds it reads one section; a load that meets it waits for it and
// then reads the file whole, instead of skipping sections or reading nothing.
TEST(LoadConfigLock, ALockThatComesFreeIsAwaitedAndTheFileReadWhole) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, exampleBytes());
  ::chmod(path.c_str(), 0444);
  std::thread otherReader([&] {
    std::this_thread::sleep_for(150ms);
    ::chmod(path.c_str(), 0644);
  });
  TCfgModel model;
  const auto start = Clock::now();
  const LoadResult result = LoadConfig(path, model);
  otherReader.join();
  EXPECT_EQ(statusName(result.Status), std::string("Loaded"));
  EXPECT_TRUE(result.editable());
  EXPECT_GE(Clock::now() - start, 150ms);
  EXPECT_EQ(model.Folders.size(), 1u);
  EXPECT_EQ(model.TimerJobs.size(), 2u);
  EXPECT_EQ(model.ImportJobs.size(), 1u);
  EXPECT_EQ(model.MftpJobs.size(), 1u);
  EXPECT_EQ(modeOf(path), 0644u);
}

// Two loads at the same moment, as two editors started together: each holds the lock only while it reads a
// section, so each meets the other's lock now and then. Neither may come out editable with a section
// missing, nor leave the file locked.
TEST(LoadConfigLock, TwoLoadsAtOnceAreEachCompleteOrViewOnly) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, exampleBytes());
  TCfgModel complete;
  ASSERT_TRUE(LoadConfig(path, complete).editable());
  int incomplete = 0;
  for (int round = 0; round < 300; ++round) {
    std::atomic<int> ready{0};
    LoadResult results[2];
    TCfgModel models[2];
    auto load = [&](int i) {
      ++ready;
      while (ready.load() < 2) {
      }
      results[i] = LoadConfig(path, models[i]);
    };
    std::thread other(load, 1);
    load(0);
    other.join();
    for (int i = 0; i < 2; ++i)
      if (results[i].editable() && !(models[i] == complete)) ++incomplete;
    ASSERT_EQ(modeOf(path), 0644u) << "round " << round;
  }
  EXPECT_EQ(incomplete, 0) << "editable loads that missed a section";
}

TEST(LoadConfigLock, ALockHeldThroughTheWaitMakesTheLoadViewOnlyAndIsLeftAlone) {
  const test::ShortLockWait wait;
  for (mode_t mode : {mode_t{0444}, mode_t{0464}, mode_t{0555}}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, exampleBytes());
    ::chmod(path.c_str(), mode);
    TCfgModel model;
    const auto start = Clock::now();
    const LoadResult result = LoadConfig(path, model);
    EXPECT_EQ(statusName(result.Status), std::string("Locked"));
    EXPECT_FALSE(result.editable());
    EXPECT_GE(Clock::now() - start, 100ms) << "the lock is awaited first";
    EXPECT_EQ(model, TCfgModel{});
    EXPECT_EQ(modeOf(path), mode);
    EXPECT_FALSE(result.HeldBySave);
  }
}

// A save of this program holds the file while it writes: its advisory lock, and in place its lease. One that
// outlasts the wait makes the load view-only as a lock does, but it is no read-only attribute that unlock
// could clear, and the load says so.
TEST(LoadConfigLock, ASaveThatHoldsTheFileThroughTheWaitIsNoReadOnlyLock) {
  const test::ShortLockWait wait;
  for (bool lease : {false, true}) {
    SCOPED_TRACE(lease ? "the lease of a save in place" : "the advisory lock of a save");
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, exampleBytes());
    const int held = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    if (lease) {
      if (!takeWriteLease(held, 0ms)) GTEST_SKIP() << "no leases here";
    } else {
      ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    TCfgModel model;
    const LoadResult result = LoadConfig(path, model);
    ::close(held);
    EXPECT_EQ(statusName(result.Status), std::string("Locked"));
    EXPECT_TRUE(result.HeldBySave);
    EXPECT_EQ(model, TCfgModel{});
    EXPECT_EQ(modeOf(path), 0644u);
  }
}

// ---------------------------------------------------------------------------------------------------------
// A file that another program changes between two held reads

// What a test does, as another program would, once a pass of the load has released the file.
struct Rewrite {
  std::string Path;
  std::string Bytes;  // what it writes; each further time a ";" more
  std::size_t AfterPass = 0;
  bool KeepSizeAndTime = false;  // the same size and modification time: only the content tells
  int Times = 1;                 // how many times it rewrites the file before it lets it be
  int Done = 0;
};

void rewriteBetweenPasses(std::size_t pass, void* context) {
  auto& r = *static_cast<Rewrite*>(context);
  if (r.Done == r.Times || pass != r.AfterPass) return;
  struct stat before {};
  ASSERT_EQ(::stat(r.Path.c_str(), &before), 0);
  test::writeBytes(r.Path, r.Bytes + std::string(static_cast<std::size_t>(r.Done), ';'));
  if (r.KeepSizeAndTime) {
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, r.Path.c_str(), times, 0), 0);
  }
  ++r.Done;
}

struct PassObserved {
  explicit PassObserved(Rewrite& rewrite) { setLoadPassObserver(rewriteBetweenPasses, &rewrite); }
  ~PassObserved() { setLoadPassObserver(nullptr, nullptr); }
};

// Each pass holds the file while it reads it, and every later pass must read what the first read: a file
// that changed in between, also where only its content tells, is read again from the start, and what the
// load gives (model, findings, fingerprint) is all of the new file, nothing of the old.
TEST(LoadConfigChanged, AFileChangedBetweenTwoHeldReadsIsReadAgain) {
  const std::string before = exampleBytes();
  // Of the same length: a watched folder renamed.
  std::string after = before;
  after.replace(after.find("@Zpr"), 4, "@Nov");
  ASSERT_EQ(after.size(), before.size());
  for (const bool keepSizeAndTime : {false, true})
    for (std::size_t pass = 1; pass < std::size(AllSections); ++pass) {
      SCOPED_TRACE(std::to_string(pass) + (keepSizeAndTime ? ", same size and time" : ", another size"));
      TempDir dir;
      const std::string path = dir.file("orv.cfg");
      const std::string changed = keepSizeAndTime ? after : after + "; longer\r\n";
      test::writeBytes(path, before);
      Rewrite rewrite{path, changed, pass, keepSizeAndTime};
      TCfgModel model;
      ReadFindings findings;
      LoadResult result;
      {
        const PassObserved observed(rewrite);
        result = LoadConfig(path, model, &findings);
      }
      EXPECT_EQ(rewrite.Done, 1);
      EXPECT_EQ(statusName(result.Status), std::string("Loaded"));
      TCfgModel expected;
      ReadFindings expectedFindings;
      readWholeFile(changed, expected, &expectedFindings);
      EXPECT_TRUE(model == expected);
      EXPECT_EQ(test::describe(findings), test::describe(expectedFindings));
      EXPECT_EQ(result.Fingerprint.Size, changed.size());
      EXPECT_EQ(result.Fingerprint.Hash, contentHash(changed));
      EXPECT_EQ(modeOf(path), 0644u);
    }
}

// A file that changes between the passes of every attempt is not read at all: the load says so, and the
// model and the findings stay as they were.
TEST(LoadConfigChanged, AFileThatKeepsChangingIsAReadError) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string before = exampleBytes();
  test::writeBytes(path, before);
  Rewrite rewrite{path, before + "; changed\r\n", 1, false, 1000};
  TCfgModel model;
  ReadFindings findings;
  LoadResult result;
  {
    const PassObserved observed(rewrite);
    result = LoadConfig(path, model, &findings);
  }
  EXPECT_EQ(rewrite.Done, 3) << "three attempts";
  EXPECT_EQ(statusName(result.Status), std::string("ReadError"));
  EXPECT_EQ(result.Error.Message, "the file kept changing while it was being read");
  EXPECT_TRUE(model == TCfgModel{});
  EXPECT_TRUE(findings.all().empty()) << test::describe(findings);
  EXPECT_EQ(modeOf(path), 0644u);
}

// ---------------------------------------------------------------------------------------------------------
// What stands at the path

TEST(LoadConfigPath, EmptyPathOrNoFileIsEditableAndRemembersThatThereWasNone) {
  TempDir dir;
  for (const std::string& path : {std::string(), dir.file("orv.cfg")}) {
    TCfgModel model;
    const LoadResult result = LoadConfig(path, model);
    EXPECT_EQ(statusName(result.Status), std::string("NoFile")) << path;
    EXPECT_TRUE(result.editable());
    EXPECT_FALSE(result.Fingerprint.Exists);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(LoadConfigPath, ADanglingLinkIsNoFileYet) {
  TempDir dir;
  fs::create_symlink(dir.file("target.cfg"), dir.file("orv.cfg"));
  TCfgModel model;
  const LoadResult result = LoadConfig(dir.file("orv.cfg"), model);
  EXPECT_EQ(statusName(result.Status), std::string("NoFile"));
  EXPECT_EQ(result.Fingerprint.File, dir.file("target.cfg"));
}

TEST(LoadConfigPath, ALoopOfLinksIsAReadErrorWithTheSystemsCause) {
  TempDir dir;
  fs::create_symlink(dir.file("b.cfg"), dir.file("a.cfg"));
  fs::create_symlink(dir.file("a.cfg"), dir.file("b.cfg"));
  TCfgModel model;
  const LoadResult result = LoadConfig(dir.file("a.cfg"), model);
  EXPECT_EQ(statusName(result.Status), std::string("ReadError"));
  EXPECT_EQ(result.Error.Code, ELOOP);
  EXPECT_FALSE(result.Error.Message.empty());
}

// Anything but a regular file is refused before it is locked or opened: a FIFO would block the open (and
// the editor with it) for good, a device would be read without end, and a folder holds no bytes.
TEST(LoadConfigPath, WhatIsNoRegularFileIsRefusedUntouchedAndAtOnce) {
  TempDir dir;
  const test::OddFiles odd = test::makeOddFiles(dir);
  const std::string socketPath = dir.file("socket.cfg");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const struct {
    std::string Path;
    FileKind Kind;
  } cases[] = {{odd.Fifo, FileKind::Fifo},
               {odd.Device, FileKind::CharacterDevice},
               {odd.Folder, FileKind::Folder},
               {socketPath, FileKind::Socket}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const mode_t before = modeOf(fs::canonical(c.Path).string());
    // In a child, so that a load that hangs fails the test instead of stopping it.
    const auto outcome = test::runInChild(
        [&] {
          TCfgModel model;
          const LoadResult result = LoadConfig(c.Path, model);
          if (result.Status != LoadStatus::NotRegularFile) return 1;
          if (result.Kind != c.Kind) return 2;
          return model == TCfgModel{} ? 0 : 3;
        },
        5s);
    ASSERT_TRUE(outcome.has_value()) << "the load hung";
    EXPECT_EQ(*outcome, 0);
    EXPECT_EQ(modeOf(fs::canonical(c.Path).string()), before) << "no attribute is touched";
  }
  ::close(sock);
}

TEST(LoadConfigPath, AFileThisUserCannotReadIsNotEditable) {
  if (const std::string why = test::whyNoOtherUsers(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, exampleBytes());
  ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
  ::chmod(path.c_str(), 0200);  // its owner may write it, but not read it
  const auto outcome = test::runInChild([&] {
    if (!test::becomeUser(1234, 5678)) return 10;
    TCfgModel model;
    const LoadResult result = LoadConfig(path, model);
    if (result.editable()) return 1;
    if (result.Status != LoadStatus::ReadError) return 2;
    return result.Error.Code == EACCES ? 0 : 3;
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, 0);
  EXPECT_EQ(modeOf(path), 0200u);
}

// ---------------------------------------------------------------------------------------------------------
// Sections the reader cannot see

TEST(LoadConfigUnseen, FileWithLfLineEndsIsViewOnlyAndSaysWhichMarkersAndWhy) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string bytes = test::withLfLineEnds(exampleBytes());
  test::writeBytes(path, bytes);
  TCfgModel model;
  ReadFindings findings;
  const LoadResult result = LoadConfig(path, model, &findings);
  EXPECT_EQ(statusName(result.Status), std::string("UnseenData"));
  EXPECT_FALSE(result.editable());
  ASSERT_EQ(result.Unseen.size(), 8u);
  EXPECT_EQ(result.Unseen[0].Marker, "[SYNC_START]");
  EXPECT_EQ(result.Unseen[0].Cause, UnseenCause::LfLineEnd);
  EXPECT_EQ(result.Unseen[0].Line, 1u);
  EXPECT_EQ(result.Unseen[0].Offset, bytes.find("[SYNC_START]"));
  // The reading rules stay: one line, no section.
  EXPECT_EQ(model, TCfgModel{});
  EXPECT_EQ(std::count_if(findings.all().begin(), findings.all().end(),
                          [](const Finding& f) { return f.Kind == FindingKind::UnseenMarker; }),
            8);
  EXPECT_EQ(modeOf(path), 0644u);
}

TEST(LoadConfigUnseen, SectionsAfterAByteOneAAreNamedWithTheLineOfThatByte) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  std::string bytes = exampleBytes();
  const auto timer = bytes.find("[TIMER_START]");
  bytes.insert(timer, "\x1A");
  test::writeBytes(path, bytes);
  TCfgModel model;
  ReadFindings findings;
  const LoadResult result = LoadConfig(path, model, &findings);
  EXPECT_EQ(statusName(result.Status), std::string("UnseenData"));
  std::vector<std::string> markers;
  for (const auto& u : result.Unseen) {
    markers.push_back(u.Marker);
    EXPECT_EQ(u.Cause, UnseenCause::AfterEndOfFile) << u.Marker;
    EXPECT_EQ(u.Line, 1u + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + timer, '\r')));
  }
  EXPECT_EQ(markers, (std::vector<std::string>{"[TIMER_START]", "[TIMER_END]", "[IMPORT_START]", "[IMPORT_END]",
                                               "[MFTP_START]", "[MFTP_END]"}));
  // What stands before the byte is read as always.
  EXPECT_EQ(model.Folders.size(), 1u);
  EXPECT_EQ(model.TimerJobs.size(), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// What was loaded

TEST(LoadConfigFingerprint, DescribesTheFileThatWasRead) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string bytes = exampleBytes();
  test::writeBytes(path, bytes);
  ::chmod(path.c_str(), 0640);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  TCfgModel model;
  const LoadResult result = LoadConfig(path, model);
  ASSERT_EQ(statusName(result.Status), std::string("Loaded"));
  const FileFingerprint& f = result.Fingerprint;
  EXPECT_TRUE(f.Exists);
  EXPECT_EQ(f.File, path);
  EXPECT_EQ(f.Size, bytes.size());
  EXPECT_EQ(f.Hash, contentHash(bytes));
  EXPECT_EQ(f.Device, static_cast<std::uint64_t>(st.st_dev));
  EXPECT_EQ(f.Inode, static_cast<std::uint64_t>(st.st_ino));
  EXPECT_EQ(f.ModifiedNs, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  EXPECT_EQ(f.Mode, 0640u) << "as found, not as locked while reading";
  EXPECT_EQ(f.Owner, st.st_uid);
  EXPECT_EQ(f.Group, st.st_gid);
}

// ---------------------------------------------------------------------------------------------------------
// Sections in any order and shape

std::string findingsText(const ReadFindings& findings) { return test::describe(findings); }

// A later pass does not read again the sections that earlier passes read: it looks for its start marker
// only around them. Whatever the order of the sections, wherever a start marker stands (in another section,
// twice, after a 0x1A) and wherever the reader's blocks end, a load from the file reads what the passes over
// the same bytes in memory read, with the same line numbers, and its fingerprint covers every byte.
TEST(LoadConfigSections, ReadFromTheFileWhatThePassesOverItsBytesRead) {
  const std::string example = exampleBytes();
  const auto section = [&](std::string_view start, std::string_view end) {
    const auto from = example.find(start);
    return example.substr(from, example.find(end, from) + end.size() + 2 - from);
  };
  const std::string sync = section("[SYNC_START]", "[SYNC_END]");
  const std::string import = section("[IMPORT_START]", "[IMPORT_END]");
  const std::string timer = section("[TIMER_START]", "[TIMER_END]");
  const std::string mftp = section("[MFTP_START]", "[MFTP_END]");
  std::string padding;  // beyond two of the reader's blocks, so that limits and block ends meet anywhere
  while (padding.size() < 70 * 1024) padding += "; padding " + std::to_string(padding.size()) + "\r\n";
  std::string bigSync = "[SYNC_START]\r\n";
  for (int i = 0; i < 1500; ++i)
    bigSync += "[FOLDER] @f" + std::to_string(i) + "\r\nWORKING DIR=c:\\f" + std::to_string(i) +
               "\r\nPAGES=100..199 MASK=*.pg\r\n[END]\r\n";
  bigSync += "[SYNC_END]\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the sample", example},
      {"reversed", mftp + timer + padding + import + sync},
      {"large sections between padding", padding + bigSync + padding + timer + import + padding + mftp + padding},
      {"import starts before the synchronizer section and runs through it",
       "[IMPORT_START]\r\n[FOLDER] @early\r\nSOURCE=c:\\a\r\nTARGET=c:\\b\r\n[END]\r\n" + bigSync +
           "[FOLDER] @late\r\nSOURCE=c:\\c\r\nTARGET=c:\\d\r\n[END]\r\n[IMPORT_END]\r\n" + mftp},
      {"a start marker inside a block of another section",
       "[SYNC_START]\r\n[FOLDER] @a\r\nWORKING DIR=c:\\a\r\n[TIMER_START]\r\nPAGES=100\r\n[END]\r\n"
       "0 1 * * * C c:\\x c:\\y @t\r\n[TIMER_END]\r\n[SYNC_END]\r\n" + timer + import},
      {"start markers twice", sync + import + sync + padding + import + mftp + timer + mftp},
      {"a section without its end marker", import + mftp + padding + "[SYNC_START]\r\n[FOLDER] @x\r\n" +
                                                 "WORKING DIR=c:\\x\r\nPAGES=150\r\n[END]\r\n" + timer},
      {"a 0x1A after the first sections", sync + import + "\x1A" + timer + mftp},
      {"a 0x1A inside a section", sync.substr(0, sync.size() / 2) + "\x1A" + sync.substr(sync.size() / 2) + mftp},
      {"markers in lower case, with blanks and comments",
       "  [sync_start] ;x\r\n[FOLDER] @a\r\nWORKING DIR=c:\\a\r\nPAGES=100\r\n[END]\r\n[sync_end]\r\n" +
           padding + " [Mftp_Start]\r\n[PAGE] @m\r\nPAGE=100\r\nINTERVAL=5\r\n[END]\r\n[MFTP_END];@\r\n"},
      {"no line end after the last marker", import + "[MFTP_START]"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, c.bytes);
    TCfgModel expected;
    ReadFindings expectedFindings;
    readConfigContent(c.bytes, expected, &expectedFindings);
    // A load from the file also names the markers that a 0x1A hides, and the lines that no pass used.
    for (const UnseenMarker& unseen : findUnseenMarkers(c.bytes)) expectedFindings.add(test::unseenFinding(unseen));
    noteIgnoredLines(c.bytes, expectedFindings);
    for (const bool withFindings : {true, false}) {
      TCfgModel model;
      ReadFindings findings;
      const LoadResult result = LoadConfig(path, model, withFindings ? &findings : nullptr);
      EXPECT_TRUE(model == expected) << c.what;
      if (withFindings) {
        EXPECT_EQ(findingsText(findings), findingsText(expectedFindings)) << c.what;
      }
      EXPECT_EQ(result.Fingerprint.Size, c.bytes.size()) << c.what;
      EXPECT_EQ(result.Fingerprint.Hash, contentHash(c.bytes)) << c.what;
    }
  }
}

// The last section pass hands the blocks it reads to the fingerprint and the rest of the file is read after
// it: wherever that pass stops, the fingerprint covers every byte of the file once, in order.
TEST(LoadConfigFingerprint, CoversTheWholeFileWhereverTheLastPassStops) {
  const std::string example = exampleBytes();
  const auto mftp = example.find("[MFTP_START]");
  ASSERT_NE(mftp, std::string::npos);
  const std::string mftpSection = example.substr(mftp, example.find("[MFTP_END]") + 12 - mftp);
  std::string padding;  // lines no pass reads, past several of the reader's blocks
  while (padding.size() < 200 * 1024) padding += "; " + std::to_string(padding.size()) + " not read\r\n";
  std::string exactBlocks = example + padding;
  exactBlocks.resize(4 * 32 * 1024);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the sample", example},
      {"the MFTP section first, much after it", mftpSection + "\r\n" + example + padding},
      {"no MFTP section, much after the others", example.substr(0, mftp) + padding},
      {"a 0x1A after the MFTP section, more after it", example + "\x1A" + padding},
      {"a 0x1A before the MFTP section", example.substr(0, mftp) + "\x1A" + example.substr(mftp) + padding},
      {"a whole number of blocks", exactBlocks},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, c.bytes);
    TCfgModel model;
    const LoadResult result = LoadConfig(path, model);
    EXPECT_TRUE(result.Fingerprint.Exists) << c.what;
    EXPECT_EQ(result.Fingerprint.Size, c.bytes.size()) << c.what;
    EXPECT_EQ(result.Fingerprint.Hash, contentHash(c.bytes)) << c.what;
  }
}

TEST(LoadConfigFingerprint, HashTellsContentAndLengthApart) {
  EXPECT_NE(contentHash(""), contentHash(std::string(1, '\0')));
  EXPECT_NE(contentHash("LOOP DELAY=480"), contentHash("LOOP DELAY=140"));
  EXPECT_NE(contentHash("abcdefgh"), contentHash(std::string_view("abcdefgh\0", 9)));
  // Pieces of any size give the hash of the whole.
  const std::string bytes = exampleBytes();
  for (std::size_t piece : {1, 3, 7, 8, 9, 31, 32, 33, 64, 1000}) {
    ContentHasher hasher;
    for (std::size_t i = 0; i < bytes.size(); i += piece) hasher.update(std::string_view(bytes).substr(i, piece));
    EXPECT_EQ(hasher.value(), contentHash(bytes)) << piece;
  }
  // One bit changed anywhere, in any of the hash's lanes or in the bytes left over after the last full
  // step, changes the hash; so does a byte more or less.
  for (std::size_t size : {std::size_t{5}, std::size_t{40}, std::size_t{71}}) {
    const std::string text = bytes.substr(0, size);
    for (std::size_t at = 0; at < size; ++at) {
      std::string changed = text;
      changed[at] = static_cast<char>(changed[at] ^ 0x01);
      EXPECT_NE(contentHash(changed), contentHash(text)) << size << " " << at;
    }
    EXPECT_NE(contentHash(text + '\0'), contentHash(text)) << size;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Long lines

// The time of a section pass that meets one long line grows with the line's length, not with its square.
TEST(ReaderLongLines, TimeGrowsLinearlyWithTheLength) {
  // Memory stays with the process between runs, so that the first touch of fresh pages (which grows with
  // the size, but is costly on some machines) weighs alike on the short and the long line.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
  ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // The thread's own processor time, so that other programs (or other tests run at the same time) that
  // take the processor away do not count; the least of several runs leaves out the caches' bad moments.
  auto cpuSeconds = [] {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  };
  auto seconds = [&](const std::string& bytes) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      TCfgModel model;
      const double start = cpuSeconds();
      for (Section section : {Section::Sync, Section::Mftp}) readSection(section, bytes, model, nullptr);
      best = std::min(best, cpuSeconds() - start);
    }
    return best;
  };
  const struct {
    const char* What;
    std::string (*Make)(std::size_t);
  } shapes[] = {
      {"one line without CR", [](std::size_t n) { return std::string(n, 'x'); }},
      {"a line of brackets", [](std::size_t n) { return std::string(n, '['); }},
      {"a long value in a section",
       [](std::size_t n) { return "[SYNC_START]\r\n[FOLDER]@a\r\nWORKING DIR=" + std::string(n, 'd') + "\r\n"; }},
  };
  constexpr std::size_t Small = 256 << 10;
  for (const auto& shape : shapes) {
    const double small = seconds(shape.Make(Small));
    const double large = seconds(shape.Make(4 * Small));
    // Linear is 4 times; quadratic would be 16.
    EXPECT_LT(large, 8 * small + 0.01) << shape.What << ": " << small << " s, then " << large << " s";
  }
}

}  // namespace
}  // namespace orv
