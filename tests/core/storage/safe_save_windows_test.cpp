// What a save must do on Windows, where the service and its operators live: keep the file's attributes,
// wait for a program that has the file open instead of failing at once, leave no temporary file behind
// whatever fails, and say the system's own cause of a failure.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "config/config_file.h"
#include "config/reader.h"
#include "storage/edit_lock.h"
#include "storage/safe_save.h"
#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::TempDir;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(fs::path(path).c_str()); }

// Another program that has the file open for reading and lets nobody else write or delete it, as an editor
// or a viewer may.
class OpenElsewhere {
public:
  explicit OpenElsewhere(const std::string& path)
      : m_handle(CreateFileW(fs::path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(m_handle, INVALID_HANDLE_VALUE) << path;
  }
  ~OpenElsewhere() { close(); }
  OpenElsewhere(const OpenElsewhere&) = delete;
  OpenElsewhere& operator=(const OpenElsewhere&) = delete;
  void close() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }

private:
  HANDLE m_handle;
};

struct Injection {
  SaveStep Step;
  int Errno = EIO;
  void (*Action)(const std::string&) = nullptr;  // instead of failing: what another process does then
  std::string Path = {};
};
bool inject(SaveStep step, void* context) {
  auto* injection = static_cast<Injection*>(context);
  if (step != injection->Step) return false;
  if (injection->Action) {
    injection->Action(injection->Path);
    return false;
  }
  errno = injection->Errno;
  return true;
}

class WindowsSave : public ::testing::Test {
protected:
  void SetUp() override {
    m_path = m_dir.file("orv.cfg");
    test::writeBytes(m_path, "old");
  }
  void TearDown() override { setSaveFaultInjector(nullptr, nullptr); }

  TempDir m_dir;
  std::string m_path;
};

// Hidden and system stay; the archive attribute is set, as by any write, so that a backup program takes the
// new content.
TEST_F(WindowsSave, TheFilesHiddenAndSystemAttributesStay) {
  ASSERT_TRUE(SetFileAttributesW(fs::path(m_path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  const DWORD before = attributesOf(m_path);
  const SaveResult result = saveSafely(m_path, "new");
  ASSERT_TRUE(result.ok()) << result.Error.Message;
  EXPECT_EQ(test::readBytes(m_path), "new");
  const DWORD after = attributesOf(m_path);
  EXPECT_EQ(after & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            before & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(after & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_NE(after & FILE_ATTRIBUTE_ARCHIVE, 0u);
  EXPECT_EQ(namesIn(m_dir.path()), std::set<std::string>{"orv.cfg"});
}

TEST_F(WindowsSave, AProgramThatHasTheFileOpenForAMomentIsWaitedFor) {
  auto open = std::make_unique<OpenElsewhere>(m_path);
  std::thread closer([&] {
    std::this_thread::sleep_for(300ms);
    open->close();
  });
  const auto start = Clock::now();
  const SaveResult result = saveSafely(m_path, "new");
  const auto took = Clock::now() - start;
  closer.join();
  ASSERT_TRUE(result.ok()) << result.Error.Message;
  EXPECT_EQ(test::readBytes(m_path), "new");
  EXPECT_GE(took, 250ms) << "the file was replaced while it was open without sharing";
  EXPECT_EQ(namesIn(m_dir.path()), std::set<std::string>{"orv.cfg"});
}

TEST_F(WindowsSave, AFileThatStaysOpenElsewhereIsLeftAsItWasWithTheCause) {
  OpenElsewhere open(m_path);
  const auto start = Clock::now();
  const SaveResult result = saveSafely(m_path, "new");
  const auto took = Clock::now() - start;
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.Error.Code, ERROR_SHARING_VIOLATION) << result.Error.Message;
  EXPECT_FALSE(result.Error.Message.empty());
  EXPECT_GE(took, 800ms) << "gave up without waiting";
  EXPECT_LE(took, 5s);
  open.close();
  EXPECT_EQ(test::readBytes(m_path), "old");
  EXPECT_EQ(namesIn(m_dir.path()), std::set<std::string>{"orv.cfg"}) << "a temporary file stayed behind";
}

// Another process locks the file (or a user makes it read-only) between the save's check and the
// replacement: the file stays as it was and the temporary file goes, whatever attributes it got.
TEST_F(WindowsSave, AFileMadeReadOnlyJustBeforeTheReplacementStaysAndNoTemporaryFileIsLeft) {
  const test::ShortLockWait wait;
  Injection injection{SaveStep::Rename, EIO, nullptr};
  injection.Action = [](const std::string& path) { test::setMode(path, 0444); };
  injection.Path = m_path;
  setSaveFaultInjector(&inject, &injection);
  const SaveResult result = saveSafely(m_path, "new");
  setSaveFaultInjector(nullptr, nullptr);
  EXPECT_EQ(result.Failure, SaveFailure::ReadOnlyFile) << result.Error.Message;
  EXPECT_EQ(test::readBytes(m_path), "old");
  EXPECT_TRUE(test::isReadOnly(m_path));
  EXPECT_EQ(namesIn(m_dir.path()), std::set<std::string>{"orv.cfg"}) << "a temporary file stayed behind";
}

// The comparison with what was loaded is made right before the replacement, after the new file is
// written and flushed: a change that another program makes meanwhile is found, and stays.
TEST_F(WindowsSave, AChangeWhileTheSaveWritesIsFoundRightBeforeTheReplacement) {
  test::writeBytes(m_path, "[SYNC_START]\r\n");
  TCfgModel model;
  SaveOptions options;
  options.Loaded = LoadConfig(m_path, model).Fingerprint;
  Injection injection{SaveStep::Sync, EIO, nullptr};
  injection.Action = [](const std::string& path) { test::writeBytes(path, "[SYNC_START]\r\n2"); };
  injection.Path = m_path;
  setSaveFaultInjector(&inject, &injection);
  const SaveResult result = saveSafely(m_path, "mine", options);
  setSaveFaultInjector(nullptr, nullptr);
  EXPECT_EQ(result.Failure, SaveFailure::ChangedSinceLoading) << result.Error.Message;
  EXPECT_EQ(test::readBytes(m_path), "[SYNC_START]\r\n2");
  EXPECT_EQ(namesIn(m_dir.path()), std::set<std::string>{"orv.cfg"});
}

// There was no file at the load; one that another program makes while the save writes is not replaced.
TEST_F(WindowsSave, AFileMadeWhileTheSaveWritesIsNotReplaced) {
  const std::string path = m_dir.file("new.cfg");
  TCfgModel model;
  SaveOptions options;
  options.Loaded = LoadConfig(path, model).Fingerprint;
  ASSERT_FALSE(options.Loaded->Exists);
  Injection injection{SaveStep::Rename, EIO, nullptr};
  injection.Action = [](const std::string& file) { test::writeBytes(file, "theirs"); };
  injection.Path = path;
  setSaveFaultInjector(&inject, &injection);
  const SaveResult result = saveSafely(path, "mine", options);
  setSaveFaultInjector(nullptr, nullptr);
  EXPECT_EQ(result.Failure, SaveFailure::ChangedSinceLoading) << result.Error.Message;
  EXPECT_EQ(test::readBytes(path), "theirs");
  EXPECT_EQ(namesIn(m_dir.path()), (std::set<std::string>{"orv.cfg", "new.cfg"}));
}

// A reader's lock (the read-only attribute, for milliseconds) met at the replacement is waited for.
TEST_F(WindowsSave, AReadersLockAtTheReplacementIsWaitedFor) {
  Injection injection{SaveStep::Rename, EIO, nullptr};
  injection.Action = [](const std::string& path) { test::setMode(path, 0444); };
  injection.Path = m_path;
  setSaveFaultInjector(&inject, &injection);
  std::thread reader([&] {
    while (!test::isReadOnly(m_path)) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);
    test::setMode(m_path, 0644);
  });
  const SaveResult result = saveSafely(m_path, "new");
  setSaveFaultInjector(nullptr, nullptr);
  reader.join();
  EXPECT_TRUE(result.ok()) << result.Error.Message;
  EXPECT_EQ(test::readBytes(m_path), "new");
  EXPECT_FALSE(test::isReadOnly(m_path));
}

TEST_F(WindowsSave, EachFailureSaysItsCause) {
  const struct {
    SaveStep Step;
    int Errno;
    SaveFailure Failure;
  } cases[] = {
      {SaveStep::Create, ENOSPC, SaveFailure::DiskFull}, {SaveStep::Write, ENOSPC, SaveFailure::DiskFull},
      {SaveStep::Sync, EIO, SaveFailure::Other},         {SaveStep::Create, EROFS, SaveFailure::ReadOnlyFileSystem},
      {SaveStep::Rename, EXDEV, SaveFailure::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Errno);
    Injection injection{c.Step, c.Errno, nullptr};
    setSaveFaultInjector(&inject, &injection);
    const SaveResult result = saveSafely(m_path, "new");
    setSaveFaultInjector(nullptr, nullptr);
    EXPECT_EQ(result.Failure, c.Failure);
    EXPECT_EQ(result.Error.Code, c.Errno);
    EXPECT_FALSE(result.Error.Message.empty());
    EXPECT_EQ(test::readBytes(m_path), "old");
    EXPECT_EQ(namesIn(m_dir.path()), std::set<std::string>{"orv.cfg"});
  }
  // The system's own error and its own text for it, not the C library's text for the same number.
  const SaveResult missing = saveSafely(m_dir.file("no-such-folder/orv.cfg"), "new");
  EXPECT_EQ(missing.Failure, SaveFailure::Other);
  EXPECT_EQ(missing.Error.Code, ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(missing.Error.Message.empty());
  EXPECT_NE(missing.Error.Message, std::generic_category().message(ERROR_PATH_NOT_FOUND));
}

TEST_F(WindowsSave, TheTemporaryFilesOfEndedProcessesAreRemoved) {
  // A process that has ended; its handle stays open so that its number is not given to another one.
  wchar_t self[MAX_PATH + 1];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH + 1), 0u);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &process));
  WaitForSingleObject(process.hProcess, INFINITE);
  const long ended = static_cast<long>(process.dwProcessId);

  const std::string here = machineName();
  const std::string dead = temporaryFileName("orv.cfg", here, ended, "AAAAAA");
  const std::string mine = temporaryFileName("orv.cfg", here, currentProcessId(), "BBBBBB");
  const std::string elsewhere = temporaryFileName("orv.cfg", "another_machine", ended, "CCCCCC");
  const std::string otherFile = temporaryFileName("other.cfg", here, ended, "DDDDDD");
  for (const auto& name : {dead, mine, elsewhere, otherFile}) test::writeBytes(m_dir.file(name), std::string(100, 'x'));

  const SaveResult result = saveSafely(m_path, "new");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(result.ok()) << result.Error.Message;
  EXPECT_EQ(namesIn(m_dir.path()), (std::set<std::string>{"orv.cfg", mine, elsewhere, otherFile}));
}

// The volume and the file's index stand for the device and the inode: the load's fingerprint and the
// save's name the same file, so that a later save tells a file put in its place from the one it wrote.
TEST_F(WindowsSave, TheFingerprintNamesTheFileAndTellsAChangeByAnotherProgram) {
  test::writeBytes(m_path, "[SYNC_START]\r\n");
  TCfgModel model;
  const LoadResult loaded = LoadConfig(m_path, model);
  ASSERT_TRUE(loaded.editable());
  EXPECT_NE(loaded.Fingerprint.Inode, 0u);
  SaveOptions options;
  options.Loaded = loaded.Fingerprint;
  const SaveResult saved = saveSafely(m_path, "[SYNC_START]\r\n1", options);
  ASSERT_TRUE(saved.ok()) << saved.Error.Message;
  const FileFingerprint again = LoadConfig(m_path, model).Fingerprint;
  EXPECT_EQ(saved.Saved.Device, again.Device);
  EXPECT_EQ(saved.Saved.Inode, again.Inode);
  EXPECT_EQ(saved.Saved.Size, again.Size);
  EXPECT_EQ(saved.Saved.Hash, again.Hash);
  EXPECT_EQ(saved.Saved.ModifiedNs, again.ModifiedNs);

  test::writeBytes(m_path, "[SYNC_START]\r\n2");  // another program, the same size
  options.Loaded = again;
  EXPECT_EQ(saveSafely(m_path, "mine", options).Failure, SaveFailure::ChangedSinceLoading);
  EXPECT_EQ(test::readBytes(m_path), "[SYNC_START]\r\n2");
}

// A device name is no file: it is refused before anything is written or locked.
TEST_F(WindowsSave, ADeviceNameIsRefused) {
  const SaveResult result = saveSafely("NUL", "new");
  EXPECT_EQ(result.Failure, SaveFailure::NotRegularFile);
  TCfgModel model;
  EXPECT_EQ(LoadConfig("NUL", model).Status, LoadStatus::NotRegularFile);
}

}  // namespace
}  // namespace orv
