#include "storage/file_queries.h"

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

#ifdef _WIN32
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

const std::string Cast = test::fileName("ČÁST");
const std::string CastFolded = test::fileName("ČÁst");    // only A-Z folded
const std::string CastAllLower = test::fileName("část");  // diacritics lowered too

TEST(FolderExistsTest, AnswersForFoldersOnly) {
  TempDir dir;
  fs::create_directories(dir.path() / "Data" / test::diskPath(Cast));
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
      // Where the file system tells case apart, letters with diacritics are not folded; Windows folds them.
      {root + "/data/" + CastAllLower, OnWindows},
      {root + "/page.pg", false},  // a file is no folder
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

TEST(MaskFindsFileTest, SomeMatchMustBeAFile) {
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

// "*" and "*.*" are the masks an operator types to take every page of a folder. Windows lists "." and ".."
// first for them, and they are folders; the files after them are what the mask finds.
TEST(MaskFindsFileTest, StarAndStarDotStarFindTheFilesOfAFolder) {
  TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "pages");
  touch(root / "pages" / "p100.pg");
  fs::create_directories(root / "bare");
  touch(root / "bare" / "readme");
  fs::create_directories(root / "mixed" / "archive");
  fs::create_directories(root / "mixed" / "old");
  touch(root / "mixed" / "p200.pg");
  fs::create_directories(root / "folders" / "a");
  fs::create_directories(root / "folders" / "b.c");
  fs::create_directories(root / "empty");
  const std::string r = root.string();

  struct Case {
    std::string mask;
    bool found;
  };
  const std::vector<Case> cases = {
      {r + "/pages/*", true},  {r + "/pages/*.*", true},  {r + "/bare/*", true},     {r + "/bare/*.*", true},
      {r + "/mixed/*", true},  {r + "/mixed/*.*", true},  {r + "/folders/*", false}, {r + "/folders/*.*", false},
      {r + "/empty/*", false}, {r + "/empty/*.*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(maskFindsFile(c.mask), c.found) << c.mask;

  CurrentDirGuard guard(root / "pages");
  EXPECT_TRUE(maskFindsFile("*"));
  EXPECT_TRUE(maskFindsFile("*.*"));
}

// A folder that matches never hides a file that matches, whichever of them the directory lists first.
TEST(MaskFindsFileTest, AMatchingFolderDoesNotHideAMatchingFile) {
  TempDir dir;
  for (int i = 0; i < 24; ++i) {
    const fs::path folder = dir.path() / ("case" + std::to_string(i));
    fs::create_directories(folder);
    const std::string suffix = std::to_string(i * 7919 % 97);
    // Created in alternating order, with names of varying length, so that both listing orders turn up.
    if (i % 2 == 0) {
      fs::create_directories(folder / ("m" + suffix + "a"));
      touch(folder / ("m" + suffix + "bb"));
    } else {
      touch(folder / ("m" + suffix + "bb"));
      fs::create_directories(folder / ("m" + suffix + "a"));
    }
    EXPECT_TRUE(maskFindsFile((folder / "m*").string())) << folder;
    EXPECT_TRUE(maskFindsFile((folder / "m*b").string())) << folder;
    EXPECT_FALSE(maskFindsFile((folder / "m*a").string())) << folder << ": only a folder matches";
  }
}

// The mask is accepted when any match is a file, not only when the first match in the folder's listing is
// one: a search lists "." and ".." and subfolders among the files, so a rule on the first match alone would
// refuse "*" and "*.*" in a folder of pages. The case is built, not hoped for: names are tried until the
// folder's own listing shows a matching folder before the matching file.
TEST(MaskFindsFileTest, AFileFoundAfterAFolderIsFound) {
  TempDir dir;
  bool folderListedFirst = false;
  for (int i = 0; i < 64 && !folderListedFirst; ++i) {
    const fs::path folder = dir.path() / ("try" + std::to_string(i));
    fs::create_directories(folder / ("d" + std::to_string(i) + ".pg"));
    touch(folder / ("f" + std::to_string(i * 31) + ".pg"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      folderListedFirst = entry.is_directory();
      break;
    }
    if (folderListedFirst) {
      EXPECT_TRUE(maskFindsFile((folder / "*.pg").string())) << folder;
      EXPECT_TRUE(maskFindsFile((folder / "*").string())) << folder;
    }
  }
  ASSERT_TRUE(folderListedFirst) << "no name put the folder first in the listing";
}

}  // namespace
}  // namespace orv
