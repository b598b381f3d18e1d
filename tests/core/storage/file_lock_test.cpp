// The advisory lock between loads and saves of this program, on both platforms: while a section is being
// read, a save waits instead of putting its file in place, also where the read-only attribute, the lock
// that other programs know, has been cleared meanwhile.
#include "storage/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "storage/edit_lock.h"
#include "storage/safe_save.h"
#include "test_support.h"

namespace orv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::TempDir;

TEST(FileLockTest, ASaveWaitsWhileASectionIsBeingRead) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, "old");
  test::setMode(path, 0644);
  ReadHold hold;
  FileStat stat;
  SystemError error;
  ASSERT_EQ(hold.take(path, stat, error), ReadHold::Outcome::Held) << error.Message;
  EXPECT_TRUE(test::isReadOnly(path));
  // Only the advisory lock is left.
  test::setMode(path, 0644);
  SaveResult result;
  const auto start = Clock::now();
  std::thread save([&] { result = saveSafely(path, "new"); });
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(test::readBytes(path), "old") << "replaced while it was being read";
  hold.release();
  save.join();
  EXPECT_TRUE(result.ok()) << result.Error.Message;
  EXPECT_GE(Clock::now() - start, 250ms);
  EXPECT_EQ(test::readBytes(path), "new");
  EXPECT_FALSE(test::isReadOnly(path));
}

TEST(FileLockTest, AHoldTakesAndGivesBackTheReadOnlyAttributeAlone) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, "bytes");
  const unsigned mode = test::setMode(path, 0640);
  {
    ReadHold hold;
    FileStat stat;
    SystemError error;
    ASSERT_EQ(hold.take(path, stat, error), ReadHold::Outcome::Held);
    EXPECT_EQ(stat.Kind, FileKind::Regular);
    EXPECT_EQ(stat.Size, 5u);
    EXPECT_TRUE(test::isReadOnly(path));
  }
  EXPECT_EQ(test::modeOf(path), mode);
  // A file that stays read-only through the wait is not held, and left as it was.
  const test::ShortLockWait wait;
  test::setMode(path, 0444);
  ReadHold hold;
  FileStat stat;
  SystemError error;
  EXPECT_EQ(hold.take(path, stat, error), ReadHold::Outcome::Locked);
  EXPECT_EQ(test::modeOf(path), test::keptMode(0444));
  EXPECT_EQ(hold.take(dir.file("missing.cfg"), stat, error), ReadHold::Outcome::Failed);
  EXPECT_EQ(stat.Kind, FileKind::Missing);
}

}  // namespace
}  // namespace orv
