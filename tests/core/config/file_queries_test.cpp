#include "config/file_queries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Restores the current directory when a test that works with relative paths ends.
class CurrentDirGuard {
public:
  explicit CurrentDirGuard(const fs::path& to) : m_previous(fs::current_path()) { fs::current_path(to); }
  ~CurrentDirGuard() { fs::current_path(m_previous); }

private:
  fs::path m_previous;
};

void touch(const fs::path& path) { test::writeBytes(path.string(), "x"); }

// UTF-8 file names, as the file system holds them here.
const std::string Cast = "\xC4\x8C\xC3\x81ST";          // ČÁST
const std::string CastFolded = "\xC4\x8C\xC3\x81st";    // ČÁst: only A-Z folded
const std::string CastAllLower = "\xC4\x8D\xC3\xA1st";  // část: diacritics lowered too

TEST(FolderExistsTest, AnswersForFoldersOnly) {
  TempDir dir;
  fs::create_directories(dir.path() / "Data" / Cast);
  touch(dir.path() / "page.pg");
  const std::string root = dir.path().string();

  struct Case {
    std::string path;
    bool exists;
  };
  const std::vector<Case> cases = {
      {root, true},
      {root + "/Data", true},
      {root + "/Data/", true},  // a trailing separator still names the folder
      {root + "/Data/" + Cast, true},
      {root + "/data/" + CastFolded, true},  // A-Z folded, as the choosers hand paths back
      {root + "/DATA/" + Cast, true},
      {root + "/data/" + CastAllLower, false},  // letters with diacritics are not folded
      {root + "/page.pg", false},               // a file is no folder
      {root + "/PAGE.PG", false},
      {root + "/missing", false},
      {root + "/missing/", false},
      {root + "/Data/" + Cast + "/deeper", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(folderExists(c.path), c.exists) << c.path;
}

TEST(FolderExistsTest, RelativePathsCountFromTheCurrentDirectory) {
  TempDir dir;
  fs::create_directories(dir.path() / "Pages" / "in");
  CurrentDirGuard guard(dir.path());
  EXPECT_TRUE(folderExists("Pages"));
  EXPECT_TRUE(folderExists("pages/in"));
  EXPECT_TRUE(folderExists("."));
  EXPECT_TRUE(folderExists("./pages/../Pages"));
  EXPECT_FALSE(folderExists("in"));
}

TEST(MaskFindsFileTest, FirstMatchMustBeAFile) {
  TempDir dir;
  const fs::path root = dir.path();
  touch(root / "p100.pg");
  touch(root / "P200.PG");
  touch(root / "a[1].pg");
  touch(root / "notes.txt");
  fs::create_directories(root / "sub" / "deeper");
  touch(root / "sub" / "p300.pg");
  fs::create_directories(root / "folder.dir");
  fs::create_directories(root / "plain");
  touch(root / "plain" / "readme");
  fs::create_directories(root / "Only" / "child");
  const std::string r = root.string();

  struct Case {
    std::string mask;
    bool found;
  };
  const std::vector<Case> cases = {
      {r + "/p100.pg", true},       {r + "/P100.PG", true},  // A-Z folded
      {r + "/p1??.pg", true},       {r + "/p2*", true},         {r + "/*.txt", true},
      {r + "/*t?t", true},          {r + "/a[1].pg", true},  // brackets are plain characters
      {r + "/a1.pg", false},        {r + "/*.xyz", false},      {r + "/p100.pg?", false},  // "?" needs a character
      {r + "/sub", false},                                                                 // a folder named in full
      {r + "/su?", false},          {r + "/*.dir", false},                                 // the only match is a folder
      {r + "/SUB/p300.PG", true},   {r + "/plain/*.*", true},  // "*.*" takes a name without a dot
      {r + "/plain/read*.*", true}, {r + "/plain/*.x*", false}, {r + "/Only/*", false},
      {r + "/Only/*.*", false},     {r + "/*/p300.pg", false},  // wildcards only in the last component
      {r + "/s?b/p300.pg", false},  {r + "/sub/", false},       // a trailing separator finds nothing
      {r + "/missing/*.pg", false}, {r + "/", false},           {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(maskFindsFile(c.mask), c.found) << c.mask;
}

TEST(MaskFindsFileTest, RelativeMasksCountFromTheCurrentDirectory) {
  TempDir dir;
  fs::create_directories(dir.path() / "Pages");
  touch(dir.path() / "Pages" / "p150.pg");
  touch(dir.path() / "top.pg");
  CurrentDirGuard guard(dir.path());
  EXPECT_TRUE(maskFindsFile("top.pg"));
  EXPECT_TRUE(maskFindsFile("*.pg"));
  EXPECT_TRUE(maskFindsFile("pages/p1*.pg"));
  EXPECT_FALSE(maskFindsFile("p150.pg"));
  EXPECT_FALSE(maskFindsFile("Pages"));
}

// With a folder and a file that both match, the entry the directory lists first decides. The order is
// the file system's own, so each folder's expectation is taken from a listing; the set is large enough
// that both orders turn up on the usual file systems.
TEST(MaskFindsFileTest, DirectoryOrderDecidesBetweenAFolderAndAFile) {
  TempDir dir;
  int folderFirst = 0;
  int fileFirst = 0;
  for (int i = 0; i < 24; ++i) {
    const fs::path folder = dir.path() / ("case" + std::to_string(i));
    fs::create_directories(folder);
    const std::string suffix = std::to_string(i * 7919 % 97);
    // Create them in alternating order, with names of varying length.
    if (i % 2 == 0) {
      fs::create_directories(folder / ("m" + suffix + "a"));
      touch(folder / ("m" + suffix + "bb"));
    } else {
      touch(folder / ("m" + suffix + "bb"));
      fs::create_directories(folder / ("m" + suffix + "a"));
    }
    bool firstIsFolder = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      firstIsFolder = entry.is_directory();
      break;
    }
    (firstIsFolder ? folderFirst : fileFirst) += 1;
    EXPECT_EQ(maskFindsFile((folder / "m*").string()), !firstIsFolder) << folder;
    // A mask that only the file matches does not depend on the order.
    EXPECT_TRUE(maskFindsFile((folder / "m*b").string())) << folder;
  }
  if (folderFirst == 0 || fileFirst == 0)
    GTEST_SKIP() << "this file system listed every folder in the same order (" << folderFirst << " folder first, "
                 << fileFirst << " file first)";
}

}  // namespace
}  // namespace orv
