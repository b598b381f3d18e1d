#include "storage/edit_lock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace orv {
namespace {

using test::TempDir;

// The lock is one attribute of the file; every other attribute must come through a lock and an unlock
// unchanged. On Windows that is the read-only attribute among the others (hidden, system, archive); on
// POSIX it is the owner's write bit, cleared to lock, among the whole permission word (special bits
// included).
#ifdef _WIN32

using Attributes = DWORD;

Attributes attributesOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(std::filesystem::path(path).c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  return attributes;
}

// Sets the attributes and returns what the file system actually kept; the expectations are built on that.
Attributes setAttributes(const std::string& path, Attributes attributes) {
  EXPECT_TRUE(SetFileAttributesW(std::filesystem::path(path).c_str(), attributes)) << path;
  return attributesOf(path);
}

Attributes locked(Attributes a) { return a | FILE_ATTRIBUTE_READONLY; }
Attributes unlocked(Attributes a) { return a & ~DWORD{FILE_ATTRIBUTE_READONLY}; }
bool isLocked(Attributes a) { return (a & FILE_ATTRIBUTE_READONLY) != 0; }

std::string show(Attributes a) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04lx", static_cast<unsigned long>(a));
  return text;
}

// Attributes of the file before the call.
const std::vector<Attributes> AttributeSets = {
    FILE_ATTRIBUTE_NORMAL,
    FILE_ATTRIBUTE_READONLY,
    FILE_ATTRIBUTE_HIDDEN,
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
    FILE_ATTRIBUTE_ARCHIVE,
};
// Writable files, to lock and unlock again.
const std::vector<Attributes> WritableSets = {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN,
                                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};

#else

using Attributes = mode_t;

Attributes attributesOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the mode and returns what the file system actually kept (an unprivileged run may not keep the
// special bits); the expectations are built on that.
Attributes setAttributes(const std::string& path, Attributes mode) {
  EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
  return attributesOf(path);
}

Attributes locked(Attributes mode) { return mode & ~static_cast<mode_t>(S_IWUSR); }
Attributes unlocked(Attributes mode) { return mode | S_IWUSR; }
// Group and other write bits do not matter; a root process that could write anyway still sees the lock.
bool isLocked(Attributes mode) { return (mode & S_IWUSR) == 0; }

std::string show(Attributes mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// Modes of the file before the call; a spread of owner, group, other and special bits.
const std::vector<Attributes> AttributeSets = {
    0644, 0444, 0600, 0400, 0200, 0000, 0755, 0555, 0577, 0777, 0640, 0220, 04755, 02664, 01644,
};
const std::vector<Attributes> WritableSets = {0644, 0664, 0600, 0755, 02775};

#endif

TEST(EditLockTest, LockedExactlyWhenTheReadOnlyAttributeIsSet) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, "[SYNC_START]\r\n");
  for (Attributes attributes : AttributeSets) {
    const Attributes kept = setAttributes(path, attributes);
    SCOPED_TRACE("attributes " + show(kept));
    EXPECT_EQ(IsConfigLocked(path), isLocked(kept));
  }
}

TEST(EditLockTest, UnreadableAttributesCountAsLocked) {
  TempDir dir;
  EXPECT_TRUE(IsConfigLocked(dir.file("missing.cfg")));
  EXPECT_TRUE(IsConfigLocked(dir.file("no-such-folder/orv.cfg")));
  EXPECT_TRUE(IsConfigLocked(""));
}

TEST(EditLockTest, LockAndUnlockChangeOnlyTheReadOnlyAttribute) {
  struct Case {
    const char* Name;
    void (*Apply)(const std::string&);
    Attributes (*Expected)(Attributes);
    bool LockedAfter;
  };
  const Case cases[] = {
      {"lock", LockConfig, locked, true},
      {"unlock", UnlockConfig, unlocked, false},
  };
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string content = test::crlf({"[SYNC_START]", "[SYNC_END]"});
  test::writeBytes(path, content);
  for (const Case& c : cases) {
    for (Attributes attributes : AttributeSets) {
      const Attributes before = setAttributes(path, attributes);
      SCOPED_TRACE(std::string(c.Name) + ", attributes " + show(before));
      c.Apply(path);
      EXPECT_EQ(show(attributesOf(path)), show(c.Expected(before)));
      EXPECT_EQ(IsConfigLocked(path), c.LockedAfter);
    }
  }
  EXPECT_EQ(test::readBytes(path), content);
}

TEST(EditLockTest, LockThenUnlockRestoresAWritableFile) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, "x");
  for (Attributes attributes : WritableSets) {
    const Attributes before = setAttributes(path, attributes);
    SCOPED_TRACE("attributes " + show(before));
    LockConfig(path);
    LockConfig(path);  // taking it twice changes nothing more
    EXPECT_TRUE(IsConfigLocked(path));
    UnlockConfig(path);
    EXPECT_EQ(show(attributesOf(path)), show(before));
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
  test::setMode(path, 0444);
  EXPECT_TRUE(configFileExists(path));
  std::filesystem::create_directory(dir.file("folder.cfg"));
  EXPECT_FALSE(configFileExists(dir.file("folder.cfg")));
  EXPECT_FALSE(configFileExists(""));
}

}  // namespace
}  // namespace orv
