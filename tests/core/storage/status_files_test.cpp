// Reading the service's status files whole, with the time they were written, and emptying the error log.

#include "storage/status_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "storage/file_access.h"
#include "test_support.h"

namespace orv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace fs = std::filesystem;

void setReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

TEST(ReadFile, GivesEveryByteUnchanged) {
  TempDir dir;
  // Code page 1250 text, CR LF, a lone LF, a NUL and the 0x1A that ends a configuration file for its reader:
  // a status file is shown whole.
  const std::string content = test::cp("Synchronizace běží\r\nŘádek\n") + std::string(
                                                                              "a\0b\x1A"
                                                                              "c\r\n",
                                                                              7);
  writeBytes(dir.file("status.syn"), content);
  FileContent read = readFile(dir.file("status.syn"));
  ASSERT_TRUE(read.ok()) << read.Error.Message;
  EXPECT_EQ(read.Bytes, content);

  writeBytes(dir.file("empty"), "");
  read = readFile(dir.file("empty"));
  ASSERT_TRUE(read.ok()) << read.Error.Message;
  EXPECT_EQ(read.Bytes, "");

  // Read-only means locked against writing only.
  setReadOnly(dir.file("status.syn"));
  read = readFile(dir.file("status.syn"));
  ASSERT_TRUE(read.ok()) << read.Error.Message;
  EXPECT_EQ(read.Bytes, content);
}

TEST(ReadFile, RefusesWhatIsNoReadableFile) {
  TempDir dir;
  fs::create_directory(dir.path() / "status.tim");
  struct Case {
    const char* What;
    std::string Path;
  };
  const Case cases[] = {{"missing file", dir.file("status.mft")},
                        {"missing folder", dir.file("no/status.mft")},
                        {"folder", dir.file("status.tim")},
                        {"empty path", ""}};
  for (const Case& c : cases) {
    FileContent read;
    EXPECT_NO_THROW(read = readFile(c.Path)) << c.What;
    EXPECT_FALSE(read.ok()) << c.What;
    EXPECT_NE(read.Error.Message, "") << c.What;
    EXPECT_EQ(read.Bytes, "") << c.What;
  }
}

// A page shows the bytes and says when they were written: the time of the file that was read.
TEST(ReadStatusFile, GivesTheBytesAndTheTimeTheyWereWritten) {
  TempDir dir;
  const std::string content = test::cp("Synchronizace běží\r\nŘádek\r\n");
  writeBytes(dir.file("status.syn"), content);
  // Whole seconds: the standard library of MinGW sets a file's time to the second.
  const auto written = std::chrono::sys_days{std::chrono::December / 17 / 2026} + std::chrono::hours(13) +
                       std::chrono::minutes(56) + std::chrono::seconds(25);
  fs::last_write_time(dir.file("status.syn"), std::chrono::file_clock::from_sys(written));
  const StatusFileContent read = readStatusFile(dir.file("status.syn"));
  ASSERT_TRUE(read.Content.ok()) << read.Content.Error.Message;
  EXPECT_FALSE(read.missing());
  EXPECT_EQ(read.Content.Bytes, content);
  EXPECT_EQ(read.Stat.Kind, FileKind::Regular);
  EXPECT_EQ(read.Stat.ModifiedNs,
            std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count());
}

// Nothing at the path empties a page; a file that is there but cannot be read leaves it as it was.
TEST(ReadStatusFile, TellsAMissingFileFromOneThatCannotBeRead) {
  TempDir dir;
  fs::create_directory(dir.path() / "status.tim");
  struct Case {
    const char* What;
    std::string Path;
    bool Missing;
  };
  const Case cases[] = {{"missing file", dir.file("status.mft"), true},
                        {"missing folder", dir.file("no/status.mft"), true},
                        {"folder", dir.file("status.tim"), false}};
  for (const Case& c : cases) {
    const StatusFileContent read = readStatusFile(c.Path);
    EXPECT_FALSE(read.Content.ok()) << c.What;
    EXPECT_NE(read.Content.Error.Message, "") << c.What;
    EXPECT_EQ(read.Content.Bytes, "") << c.What;
    EXPECT_EQ(read.missing(), c.Missing) << c.What;
  }
}

TEST(EmptyFile, LeavesTheFileEmptyOrCreatesIt) {
  TempDir dir;
  writeBytes(dir.file("error.log"), test::crlf({"12.03.2001 08:15:02 chyba", "druhý řádek"}));
  EXPECT_TRUE(emptyFile(dir.file("error.log")));
  EXPECT_EQ(readBytes(dir.file("error.log")), "");
  EXPECT_EQ(fs::file_size(dir.file("error.log")), 0u);

  EXPECT_TRUE(emptyFile(dir.file("error.log")));  // an empty file stays empty
  EXPECT_EQ(fs::file_size(dir.file("error.log")), 0u);

  ASSERT_FALSE(fs::exists(dir.file("new.log")));
  EXPECT_TRUE(emptyFile(dir.file("new.log")));
  ASSERT_TRUE(fs::is_regular_file(dir.file("new.log")));
  EXPECT_EQ(fs::file_size(dir.file("new.log")), 0u);
}

TEST(EmptyFile, RefusesReadOnlyFileEvenWhereWritingWouldWork) {
  // The tests may run as root, who can write a file without write permission; the read-only attribute
  // still protects it.
  TempDir dir;
  const std::string content = test::crlf({"chyba 1", "chyba 2"});
  writeBytes(dir.file("error.log"), content);
  setReadOnly(dir.file("error.log"));
  EXPECT_FALSE(emptyFile(dir.file("error.log")));
  EXPECT_EQ(readBytes(dir.file("error.log")), content);
  const auto perms = fs::status(dir.file("error.log")).permissions();
  EXPECT_EQ(perms & fs::perms::owner_write, fs::perms::none);
}

TEST(EmptyFile, RefusesFolderAndUnreachablePath) {
  TempDir dir;
  fs::create_directory(dir.path() / "error.log");
  writeBytes((dir.path() / "error.log" / "inside").string(), "kept");
  EXPECT_FALSE(emptyFile(dir.file("error.log")));
  EXPECT_TRUE(fs::is_directory(dir.file("error.log")));
  EXPECT_EQ(readBytes((dir.path() / "error.log" / "inside").string()), "kept");

  EXPECT_FALSE(emptyFile(dir.file("missing/error.log")));
  EXPECT_FALSE(fs::exists(dir.file("missing")));
  EXPECT_FALSE(emptyFile(""));
}

}  // namespace
}  // namespace orv
