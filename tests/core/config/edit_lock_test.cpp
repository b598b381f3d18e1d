#include "config/edit_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace orv {
namespace {

using test::TempDir;

// The whole permission word, special bits included, so that a change of any bit besides the owner's
// write bit shows.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the mode and returns what the file system actually kept (an unprivileged run may not keep the
// special bits); the expectations are built on that.
mode_t setMode(const std::string& path, mode_t mode) {
  EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
  return modeOf(path);
}

std::string octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// Modes of the file before the call; a spread of owner, group, other and special bits.
const std::vector<mode_t> Modes = {0644, 0444, 0600, 0400, 0200, 0000, 0755, 0555, 0577, 0777, 0640, 0220, 04755, 02664, 01644};

TEST(EditLockTest, LockedExactlyWhenTheOwnersWriteBitIsClear) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, "[SYNC_START]\r\n");
  for (mode_t mode : Modes) {
    const mode_t kept = setMode(path, mode);
    SCOPED_TRACE("mode " + octal(kept));
    // Group and other write bits do not matter; a root process that could write anyway still sees the lock.
    EXPECT_EQ(IsConfigLocked(path), (kept & S_IWUSR) == 0);
  }
}

TEST(EditLockTest, UnreadableAttributesCountAsLocked) {
  TempDir dir;
  EXPECT_TRUE(IsConfigLocked(dir.file("missing.cfg")));
  EXPECT_TRUE(IsConfigLocked(dir.file("no-such-folder/orv.cfg")));
  EXPECT_TRUE(IsConfigLocked(""));
}

TEST(EditLockTest, LockClearsOnlyTheOwnersWriteBit) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string content = test::crlf({"[SYNC_START]", "[SYNC_END]"});
  test::writeBytes(path, content);
  for (mode_t mode : Modes) {
    const mode_t before = setMode(path, mode);
    SCOPED_TRACE("mode " + octal(before));
    LockConfig(path);
    EXPECT_EQ(octal(modeOf(path)), octal(before & ~static_cast<mode_t>(S_IWUSR)));
    EXPECT_TRUE(IsConfigLocked(path));
  }
  EXPECT_EQ(test::readBytes(path), content);
}

TEST(EditLockTest, UnlockSetsOnlyTheOwnersWriteBit) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string content = test::crlf({"[SYNC_START]", "[SYNC_END]"});
  test::writeBytes(path, content);
  for (mode_t mode : Modes) {
    const mode_t before = setMode(path, mode);
    SCOPED_TRACE("mode " + octal(before));
    UnlockConfig(path);
    EXPECT_EQ(octal(modeOf(path)), octal(before | S_IWUSR));
    EXPECT_FALSE(IsConfigLocked(path));
  }
  EXPECT_EQ(test::readBytes(path), content);
}

TEST(EditLockTest, LockThenUnlockRestoresAWritableFile) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, "x");
  for (int mode : {0644, 0664, 0600, 0755, 02775}) {
    const mode_t before = setMode(path, static_cast<mode_t>(mode));
    SCOPED_TRACE("mode " + octal(before));
    LockConfig(path);
    LockConfig(path);  // taking it twice changes nothing more
    EXPECT_TRUE(IsConfigLocked(path));
    UnlockConfig(path);
    EXPECT_EQ(octal(modeOf(path)), octal(before));
    EXPECT_FALSE(IsConfigLocked(path));
  }
}

TEST(EditLockTest, MissingFileIsLeftUntouched) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  LockConfig(path);
  UnlockConfig(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Nor does a path in a missing folder create anything.
  LockConfig(dir.file("sub/orv.cfg"));
  UnlockConfig(dir.file("sub/orv.cfg"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  LockConfig("");
  UnlockConfig("");
}

TEST(EditLockTest, ConfigFileExistsOnlyForAFile) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  EXPECT_FALSE(configFileExists(path));
  test::writeBytes(path, "");
  EXPECT_TRUE(configFileExists(path));
  // A read-only file is still there.
  setMode(path, 0444);
  EXPECT_TRUE(configFileExists(path));
  std::filesystem::create_directory(dir.file("folder.cfg"));
  EXPECT_FALSE(configFileExists(dir.file("folder.cfg")));
  EXPECT_FALSE(configFileExists(""));
}

}  // namespace
}  // namespace orv
