// A save must never leave a half-written or missing orv.cfg: whatever fails, the old file keeps its bytes
// and mode, no temporary file stays behind, and the save reports failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "storage/safe_save.h"
#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Shared with inject through the void* context. Calls counts only the times Step is reached, so
// one chosen occurrence of a step can be made to fail.
struct Injection {
  SaveStep Step;
  int FailOnCall;  // 1 = the first time the step is reached
  int Calls = 0;
};

// The && short-circuits, so Calls goes up only when the step matches. For {Write, 2}: the first
// Write makes Calls 1 and returns false, the second makes it 2 and fails, and a third makes it 3
// and passes.
bool inject(SaveStep step, void* context) {
  auto* injection = static_cast<Injection*>(context);
  return step == injection->Step && ++injection->Calls == injection->FailOnCall;
}

// The names are sorted so that the comparison with an expected vector does not depend on the order
// the directory iterator yields.
std::vector<std::string> folderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveFaults : public ::testing::Test {
protected:
  // Clears the global injector even when a test ends early, so no later save calls into a
  // destroyed Injection.
  void TearDown() override { setSaveFaultInjector(nullptr, nullptr); }

  // A model big enough to need several write chunks.
  static TCfgModel bigModel() {
    TCfgModel model;
    model.Main = TSyncCfgRec::sectionDefaults();
    for (int i = 0; i < 3000; ++i)
      model.ImportJobs.push_back({"job" + std::to_string(i), "/srv/in" + std::to_string(i), "/srv/out", "*.pg"});
    return model;
  }
};

TEST_F(SaveFaults, EveryFailingStepLeavesTheOldFileAsItWas) {
  const TCfgModel model = bigModel();
  // Needs more than two chunks of text, so that the save writes at least three times. Otherwise
  // the cases that fail on the second and third Write would never fire.
  ASSERT_GT(formatConfig(model, LoadSyncControls(model.Main), {}).size(), 2 * SaveChunkSize);
  const Injection cases[] = {{SaveStep::Create, 1}, {SaveStep::Write, 1}, {SaveStep::Write, 2},
                             {SaveStep::Write, 3},  {SaveStep::Sync, 1},  {SaveStep::Close, 1},
                             {SaveStep::Rename, 1}};
  // Each case is copied by value, so every iteration starts with Calls at 0.
  for (Injection injection : cases) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    const std::string old = test::crlf({"[SYNC_START]", "[SYNC_END]"});
    test::writeBytes(path, old);
    // Keeps the mode so the test can check that a failed save leaves it unchanged.
    const unsigned mode = test::setMode(path, 0640);
    setSaveFaultInjector(&inject, &injection);
    EXPECT_FALSE(SaveConfig(path, model, LoadSyncControls(model.Main)).ok())
        << "step " << static_cast<int>(injection.Step) << " call " << injection.FailOnCall;
    // Cleared before the checks, while the loop-local injection is still alive.
    setSaveFaultInjector(nullptr, nullptr);
    EXPECT_EQ(test::readBytes(path), old);
    EXPECT_EQ(test::modeOf(path), mode);
    // A listing of exactly orv.cfg shows both that no temporary file remains and that the old file
    // was not renamed away.
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"orv.cfg"}) << "a temporary file stayed behind";
  }
}

TEST_F(SaveFaults, WithoutInjectionTheSameSaveSucceeds) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const TCfgModel model = bigModel();
  ASSERT_TRUE(SaveConfig(path, model, LoadSyncControls(model.Main)).ok());
  TCfgModel back;
  // Loading the file back proves that all the chunks of the multi-chunk text arrived in order.
  ASSERT_TRUE(LoadConfig(path, back).editable());
  EXPECT_EQ(back.ImportJobs, model.ImportJobs);
  EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"orv.cfg"});
}

TEST_F(SaveFaults, AFileReplacedByARead_onlyOneBetweenLoadAndSaveIsNotTouched) {
  const test::ShortLockWait wait;  // a lock that stays held
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, test::crlf({"[TIMER_START]", "[TIMER]", "0 2 * * * D /tmp    @x", "[END]"}));
  TCfgModel model;
  ASSERT_TRUE(LoadConfig(path, model).editable());
  ASSERT_EQ(model.TimerJobs.size(), 1u);

  // Another tool puts a new file in place and keeps it locked.
  const std::string replacement = test::crlf({"; written by someone else"});
  // Removing the file before writing gives a new file in its place rather than new bytes in the
  // loaded one. Mode 0444 then makes it read-only.
  fs::remove(path);
  test::writeBytes(path, replacement);
  test::setMode(path, 0444);

  EXPECT_FALSE(SaveConfig(path, model, LoadSyncControls(model.Main)).ok());
  EXPECT_EQ(test::readBytes(path), replacement);
  EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"orv.cfg"});
}

TEST_F(SaveFaults, AMissingFolderFailsAndCreatesNothing) {
  TempDir dir;
  const TCfgModel model;
  // Two missing levels of folders: the empty listing shows that the save created none of them.
  EXPECT_FALSE(SaveConfig(dir.file("no/such/orv.cfg"), model, LoadSyncControls(model.Main)).ok());
  EXPECT_TRUE(folderListing(dir.path()).empty());
}

// orvcfg-cli and the editor's /c switch take a path relative to the current folder, the name alone too.
TEST(SaveByRelativePath, ReplacesTheFileInTheCurrentFolder) {
  TempDir dir;
  test::writeBytes(dir.file("orv.cfg"), "old");
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process. Every save runs before it is restored, and
  // only then are the results asserted, so no early return leaves it changed.
  fs::current_path(dir.path());
  const SaveResult byName = saveSafely("orv.cfg", "new");
  fs::create_directory("sub");
  // The sub folder has no orv.cfg yet, so this save creates the file and the next one replaces it.
  const SaveResult byFolder = saveSafely("sub/orv.cfg", "created");
  const SaveResult again = saveSafely("sub/orv.cfg", "replaced");
  fs::current_path(before);
  EXPECT_TRUE(byName.ok()) << byName.Error.Message;
  EXPECT_TRUE(byFolder.ok()) << byFolder.Error.Message;
  EXPECT_TRUE(again.ok()) << again.Error.Message;
  EXPECT_EQ(test::readBytes(dir.file("orv.cfg")), "new");
  EXPECT_EQ(test::readBytes((dir.path() / "sub" / "orv.cfg").string()), "replaced");
  // Only orv.cfg and sub remain, so no temporary file stayed in the top folder.
  EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"orv.cfg", "sub"}));
}

}  // namespace
}  // namespace orv
