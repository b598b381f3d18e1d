// A save replaces orv.cfg for the service and for other users: it keeps who owns the file and who may read
// it, follows no link another user planted, writes nothing that is not a regular file, and says why it
// failed. Tests that make files of other users or run as another user need root and are skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "storage/edit_lock.h"
#include "storage/safe_save.h"
#include "storage/save_backup.h"
#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

// Fixed ids, distinct from each other and from root's 0, that the root-only tests hand to chown,
// lchown and becomeUser; the group member is not in OtherGroup's name unless the tests make it so
// with becomeUser.
constexpr uid_t OtherUser = 1234;
constexpr gid_t OtherGroup = 5678;
constexpr uid_t GroupMember = 4321;

// What lstat says of a path, so a symbolic link describes itself and not its target; Mode keeps
// only the permission and special bits (07777), which is why the file type is carried separately
// in IsLink and IsFifo.
struct Stat {
  mode_t Mode = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
  ino_t Inode = 0;
  nlink_t Links = 0;
  bool IsLink = false;
  bool IsFifo = false;
};
// A failed lstat is only an expectation failure, and the zero-initialised stat then gives an
// all-zero Stat, so the test goes on and its later comparisons fail as well.
Stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {st.st_mode & 07777, st.st_uid, st.st_gid, st.st_ino, st.st_nlink, S_ISLNK(st.st_mode), S_ISFIFO(st.st_mode)};
}

// Four octal digits, so a failing mode comparison reads as a mode: 0640 shows as "0640" and 04755
// as "4755". Modes are compared as this text throughout.
std::string octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// chown comes before chmod because a change of owner can clear the setuid and setgid bits; setting
// the mode last leaves exactly the mode asked for. The default owner and group are the process's
// effective ids, so the chown then changes nothing.
void makeFile(const std::string& path, std::string_view bytes, mode_t mode, uid_t owner = ::geteuid(),
              gid_t group = ::getegid()) {
  test::writeBytes(path, bytes);
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Loads the file as the editor would and returns the fingerprint that a later save is checked
// against.
FileFingerprint loadedFingerprint(const std::string& path) {
  TCfgModel model;
  const LoadResult result = LoadConfig(path, model);
  EXPECT_TRUE(result.editable()) << path;
  return result.Fingerprint;
}

// Options for a save that follows a load; overwrite set to true lets the save go ahead even when
// the file changed since that load, as the lost-update test shows.
SaveOptions after(const FileFingerprint& loaded, bool overwrite = false) {
  SaveOptions options;
  options.Loaded = loaded;
  options.Overwrite = overwrite;
  return options;
}

// Content that takes several write chunks, so that a failure can strike part of the way.
std::string bigContent(char fill) { return std::string(3 * SaveChunkSize + 123, fill) + "\r\n"; }

// Injects a failure (with an errno) at the n-th time a step is reached.
struct Injection {
  // OnCall counts from 1 and only calls at Step are counted, so {Write, 2} lets the first write
  // through and fails the second.
  SaveStep Step;
  int OnCall = 1;
  int Errno = EIO;
  int Calls = 0;
  void (*Action)(void*) = nullptr;  // instead of failing: what another process does at that moment
  void* ActionContext = nullptr;
};
// Returns true to make the step fail with the stored errno. Only the OnCall-th matching call acts:
// with OnCall 2, Calls becomes 1 (pass), 2 (act), then 3, 4 and onwards (pass). With an Action
// set, that call runs it and still returns false, so the step itself goes on as if nothing failed.
bool inject(SaveStep step, void* context) {
  auto* injection = static_cast<Injection*>(context);
  if (step != injection->Step || ++injection->Calls != injection->OnCall) return false;
  if (injection->Action) {
    injection->Action(injection->ActionContext);
    return false;
  }
  errno = injection->Errno;
  return true;
}

// TearDown clears the injector so that a test ending early does not leave the next test with a
// pointer to its own, by then destroyed, Injection. The tests also clear it right after each save
// for the same reason.
class SafeSave : public ::testing::Test {
protected:
  void TearDown() override { setSaveFaultInjector(nullptr, nullptr); }
  void injectOnce(Injection& injection) { setSaveFaultInjector(&inject, &injection); }
};

// Skips each test whenever whyNoOtherUsers gives a reason, that is, when files of other users
// cannot be made here.
class SafeSaveAsRoot : public SafeSave {
protected:
  void SetUp() override {
    if (const std::string why = test::whyNoOtherUsers(); !why.empty()) GTEST_SKIP() << why;
  }
};

// ---------------------------------------------------------------------------------------------------------
// The mode of the new file

// A reader may clear the owner's write bit (its lock) for a few milliseconds right after the save found the
// file free; the save waits for it at its last look, and the new file must not copy that bit and lock
// everyone out for good.
TEST_F(SafeSave, TheNewFileIsAlwaysWritableByItsOwner) {
  // Each mode is checked on the same path, rewritten by makeFile at the start of every round.
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  for (mode_t mode : {mode_t{0644}, mode_t{0640}, mode_t{0600}}) {
    SCOPED_TRACE(octal(mode));
    makeFile(path, "old", mode);
    struct Reader {
      std::string Path;
      mode_t Mode;
      std::thread Done;
      // Runs when the save reaches Create: clears only the owner's write bit, as a reader's lock
      // does, and starts a thread that puts the full mode back 50 ms later.
      static void lock(void* p) {
        auto* reader = static_cast<Reader*>(p);
        ::chmod(reader->Path.c_str(), reader->Mode & ~S_IWUSR);
        reader->Done = std::thread([reader] {
          std::this_thread::sleep_for(50ms);
          ::chmod(reader->Path.c_str(), reader->Mode);
        });
      }
    } reader{path, mode, {}};
    // Create is the moment after the save found the file free and before it makes its new file,
    // the window this test aims the lock at.
    Injection injection{SaveStep::Create};
    injection.Action = &Reader::lock;
    injection.ActionContext = &reader;
    injectOnce(injection);
    const SaveResult result = saveSafely(path, "new");
    setSaveFaultInjector(nullptr, nullptr);
    // The thread exists only if Create was reached, hence the joinable check before joining.
    if (reader.Done.joinable()) reader.Done.join();
    EXPECT_EQ(test::failureOf(result), "None");
    EXPECT_EQ(test::readBytes(path), "new");
    // The new file must have the mode from before the lock, not the mode with the owner's write
    // bit cleared.
    EXPECT_EQ(octal(statOf(path).Mode), octal(mode));
  }
}

// Root saving a file of another user: the mode with its special bits, the owner and the group all
// come back as they were.
TEST_F(SafeSaveAsRoot, SetuidAndSetgidBitsStayWithTheOwner) {
  for (mode_t mode : {mode_t{04775}, mode_t{02775}, mode_t{06755}}) {
    SCOPED_TRACE(octal(mode));
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    makeFile(path, "old", mode, OtherUser, OtherGroup);
    EXPECT_EQ(test::failureOf(saveSafely(path, "new")), "None");
    const Stat st = statOf(path);
    EXPECT_EQ(octal(st.Mode), octal(mode));
    EXPECT_EQ(st.Owner, OtherUser);
    EXPECT_EQ(st.Group, OtherGroup);
    EXPECT_EQ(test::readBytes(path), "new");
  }
}

// The owner's own save, not root's: a write by a user without the privilege to keep them clears the setuid
// and setgid bits, so the new file gets its mode after its content. (The code before: 4755 came back 755.)
TEST_F(SafeSaveAsRoot, SetuidAndSetgidBitsStayWhenTheOwnerSaves) {
  for (mode_t mode : {mode_t{04755}, mode_t{02775}, mode_t{06775}}) {
    SCOPED_TRACE(octal(mode));
    TempDir dir;
    // The folder belongs to the file's owner, so the owner's save may create a new file beside it
    // and replace by rename.
    ASSERT_EQ(::chown(dir.path().c_str(), OtherUser, OtherUser), 0);
    const std::string path = dir.file("orv.cfg");
    makeFile(path, "[SYNC_START]\r\n", mode, OtherUser, OtherUser);
    // The child's exit code says what went wrong: 10 it could not become the owner, 1 the save
    // failed, 2 it saved but not by rename, 0 all as expected.
    const auto outcome = test::runInChild([&] {
      if (!test::becomeUser(OtherUser, OtherUser)) return 10;
      const SaveResult result = saveSafely(path, "new", after(loadedFingerprint(path)));
      if (!result.ok()) return 1;
      return result.Method == SaveMethod::Renamed ? 0 : 2;
    });
    // Compared with optional(0) so that a child that ended without an exit code fails here too.
    EXPECT_EQ(outcome, std::optional<int>(0));
    EXPECT_EQ(octal(statOf(path).Mode), octal(mode));
    EXPECT_EQ(test::readBytes(path), "new");
  }
}

// The path holds nothing when the save runs, so the owner, group and mode of the new file can only
// come from the fingerprint taken at loading.
TEST_F(SafeSaveAsRoot, AFileDeletedSinceLoadingComesBackWithItsOwnerAndPermissions) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "[SYNC_START]\r\n", 0640, OtherUser, OtherGroup);
  const FileFingerprint loaded = loadedFingerprint(path);
  fs::remove(path);
  const SaveResult result = saveSafely(path, "new", after(loaded));
  EXPECT_EQ(test::failureOf(result), "None");
  const Stat st = statOf(path);
  EXPECT_EQ(octal(st.Mode), "0640");
  EXPECT_EQ(st.Owner, OtherUser);
  EXPECT_EQ(st.Group, OtherGroup);
  EXPECT_EQ(test::readBytes(path), "new");
}

// ---------------------------------------------------------------------------------------------------------
// Links

TEST_F(SafeSaveAsRoot, ALinkIsFollowedOnlyWhereTheKernelsProtectedSymlinksRuleWould) {
  // LinkOwner and FolderOwner decide each case; the save runs as root, so "this user's own link"
  // is a link owned by 0.
  struct Case {
    const char* What;
    uid_t LinkOwner;
    uid_t FolderOwner;
    bool Followed;
  } cases[] = {
      {"another user's link in root's folder", OtherUser, 0, false},
      {"this user's own link", 0, 0, true},
      {"the link of the folder's owner", OtherUser, OtherUser, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    // A folder of root or of OtherUser, writable by OtherGroup, where members of that group could
    // plant a link.
    ASSERT_EQ(::chown(shared.c_str(), c.FolderOwner, OtherGroup), 0);
    ::chmod(shared.c_str(), 0775);
    const std::string secret = dir.file("secret");
    makeFile(secret, "root only", 0600);
    const std::string link = (shared / "orv.cfg").string();
    fs::create_symlink(secret, link);
    // lchown gives the link itself an owner; the secret target stays root's.
    ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner, OtherGroup), 0);

    const SaveResult result = saveSafely(link, "new");
    // Either way the path stays a link: a followed link is written through to its target, never
    // replaced by a file.
    EXPECT_TRUE(statOf(link).IsLink);
    if (c.Followed) {
      EXPECT_EQ(test::failureOf(result), "None");
      EXPECT_EQ(test::readBytes(secret), "new");
    } else {
      EXPECT_EQ(test::failureOf(result), "LinkNotFollowed");
      EXPECT_EQ(result.Link, link);
      EXPECT_EQ(test::readBytes(secret), "root only");
      // A refused save leaves nothing behind in the shared folder, no temporary file beside the
      // link.
      EXPECT_EQ(test::fileNames(shared), std::set<std::string>{"orv.cfg"});
    }
  }
}

// The file that the link leads to holds the same bytes as the loaded file, so the refusal rests on
// the path now leading elsewhere, not on the content, and overwrite does not lift it.
TEST_F(SafeSave, APathThatLeadsToAnotherFileThanTheOneLoadedIsNotWritten) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "[SYNC_START]\r\n", 0644);
  const FileFingerprint loaded = loadedFingerprint(path);
  const std::string elsewhere = dir.file("elsewhere");
  makeFile(elsewhere, "[SYNC_START]\r\n", 0600);
  fs::remove(path);
  fs::create_symlink(elsewhere, path);
  for (bool overwrite : {false, true}) {
    const SaveResult result = saveSafely(path, "new", after(loaded, overwrite));
    EXPECT_EQ(test::failureOf(result), "NotTheLoadedFile") << overwrite;
    EXPECT_EQ(test::readBytes(elsewhere), "[SYNC_START]\r\n");
    EXPECT_TRUE(statOf(path).IsLink);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Saving in place

TEST_F(SafeSaveAsRoot, AGroupMembersSaveKeepsTheOwnerTheGroupAndTheMode) {
  // The folder is group-writable, so the member could create a file there; a file replaced by
  // rename would belong to the member, so only a rewrite in place keeps OtherUser as owner.
  TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 0, OtherGroup), 0);
  ::chmod(dir.path().c_str(), 0775);
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "[SYNC_START]\r\n", 0660, OtherUser, OtherGroup);
  const auto outcome = test::runInChild([&] {
    if (!test::becomeUser(GroupMember, OtherGroup)) return 10;
    const SaveResult result = saveSafely(path, "new", after(loadedFingerprint(path)));
    if (!result.ok()) return 1;
    return result.Method == SaveMethod::InPlace ? 0 : 2;
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, 0);
  const Stat st = statOf(path);
  EXPECT_EQ(st.Owner, OtherUser);
  EXPECT_EQ(st.Group, OtherGroup);
  EXPECT_EQ(octal(st.Mode), "0660");
  EXPECT_EQ(test::readBytes(path), "new");
  // A save in place here leaves nothing beside the file.
  EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"}) << "no backup, no temporary file";
}

// Two names for one inode: a save by rename would part them, so the save rewrites in place, the
// inode and link count stay, and the other name sees the new content along with the extended
// attribute.
TEST_F(SafeSave, HardLinksAndExtendedAttributesStay) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "old", 0644);
  fs::create_hard_link(path, dir.file("other-name.cfg"));
  const Stat before = statOf(path);
  ASSERT_EQ(::setxattr(path.c_str(), "user.orvtest", "kept", 4, 0), 0);

  const SaveResult result = saveSafely(path, "new");
  EXPECT_EQ(test::failureOf(result), "None");
  EXPECT_EQ(result.Method, SaveMethod::InPlace);
  const Stat st = statOf(path);
  EXPECT_EQ(st.Inode, before.Inode);
  EXPECT_EQ(st.Links, 2u);
  EXPECT_EQ(test::readBytes(dir.file("other-name.cfg")), "new");
  char value[16] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.orvtest", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "kept");
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "other-name.cfg"}));
  // The backup made for the rewrite in place lives in the shared folder and is gone after a save
  // that succeeded.
  EXPECT_TRUE(test::fileNames(shared.path()).empty()) << "the backup is gone";
}

// Gives "none" when getxattr fails, an absent attribute among the cases; otherwise exactly the
// bytes it returned, up to 256.
std::string xattrOf(const std::string& path, const char* name) {
  char value[256] = {};
  const ssize_t got = ::getxattr(path.c_str(), name, value, sizeof value);
  return got < 0 ? std::string("none") : std::string(value, static_cast<std::size_t>(got));
}

// A new file can be given every extended attribute of the old one, its ACL among them: the owner's save goes
// by rename and keeps them; a rewrite in place is only for what a rename cannot keep.
TEST_F(SafeSave, ExtendedAttributesAndAnAclStayWithASaveByRename) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "old", 0640);
  ASSERT_EQ(::setxattr(path.c_str(), "user.orvtest", "kept", 4, 0), 0);
  // The ACL's mask entry (rw-) shows in the group bits of the mode, which is why the mode before
  // the save is read only after the ACL is set.
  const std::string acl = test::aclBytes("u::rw-,u:65534:rw-,g::r--,m::rw-,o::---");
  // Skipped where the file system refuses POSIX ACLs.
  if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
  const Stat before = statOf(path);
  const SaveResult result = saveSafely(path, "new", after(loadedFingerprint(path)));
  EXPECT_EQ(test::failureOf(result), "None");
  EXPECT_EQ(result.Method, SaveMethod::Renamed);
  // A new inode proves the rename; the attributes, the ACL and the mode were copied onto the new
  // file.
  EXPECT_NE(statOf(path).Inode, before.Inode);
  EXPECT_EQ(xattrOf(path, "user.orvtest"), "kept");
  EXPECT_EQ(xattrOf(path, "system.posix_acl_access"), acl);
  EXPECT_EQ(octal(statOf(path).Mode), octal(before.Mode));
  EXPECT_EQ(test::readBytes(path), "new");
  EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"});
}

// The folder is 0555 and the child is not root, so no file can be made in it; the file itself is
// the owner's and writable, so the save rewrites it in place with its backup in the shared folder.
TEST_F(SafeSaveAsRoot, AFileInAFolderThatOnlyTheFileIsWritableInIsSavedInPlace) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const fs::path folder = dir.path() / "locked-folder";
  fs::create_directory(folder);
  const fs::path& backups = shared.path();
  const std::string path = (folder / "orv.cfg").string();
  makeFile(path, "old", 0644, GroupMember, GroupMember);
  ASSERT_EQ(::chown(folder.c_str(), GroupMember, GroupMember), 0);
  ::chmod(folder.c_str(), 0555);
  const auto outcome = test::runInChild([&] {
    if (!test::becomeUser(GroupMember, GroupMember)) return 10;
    const SaveResult result = saveSafely(path, "new");
    if (!result.ok()) return 1;
    return result.Method == SaveMethod::InPlace ? 0 : 2;
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, 0);
  EXPECT_EQ(test::readBytes(path), "new");
  EXPECT_EQ(test::fileNames(folder), std::set<std::string>{"orv.cfg"});
  EXPECT_TRUE(test::fileNames(backups).empty()) << "the backup is removed after the save";
}

// The second name is what makes this save go in place instead of by rename.
TEST_F(SafeSave, ACrashWhileRewritingLeavesTheWholeOldContentInTheBackup) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string old = bigContent('o');
  makeFile(path, old, 0644);
  fs::create_hard_link(path, dir.file("second-link.cfg"));  // a reason to save in place
  // The child breaks the rewrite off at 2 and is expected to end with 42; a return of 0 would mean
  // the save ran to its end.
  const auto outcome = test::runInChild([&] {
    test::breakOffRewriteAt(2);
    saveSafely(path, bigContent('n'));
    return 0;
  });
  ASSERT_TRUE(outcome.has_value());
  ASSERT_EQ(*outcome, 42) << "the save was to crash part of the way";
  // Part of the new content is already in the file, so the old one survives only in the backup.
  EXPECT_NE(test::readBytes(path), old) << "the rewrite had begun";
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "second-link.cfg"}));
  // The file has a second name: the backup stands in the shared folder, by the file's identity.
  const std::string backup = test::sharedBackupOf(path);
  EXPECT_EQ(test::fileNames(shared.path()), std::set<std::string>{fs::path(backup).filename().string()});
  EXPECT_EQ(test::backupContent(backup), old);

  // The next save must not write over the half-written file, nor touch the backup.
  const SaveResult next = saveSafely(path, "newer");
  // A backup left over from the crash stops the next save, and the result names it so the operator
  // can find it.
  EXPECT_EQ(test::failureOf(next), "BackupInTheWay");
  EXPECT_EQ(next.Backup, backup);
  EXPECT_EQ(test::backupContent(backup), old);
  // Once the operator has put the old content back and removed the backup, saves go on.
  test::writeBytes(path, old);
  fs::remove(backup);
  EXPECT_EQ(test::failureOf(saveSafely(path, "newer")), "None");
  EXPECT_EQ(test::readBytes(path), "newer");
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "second-link.cfg"}));
}

// Content of two big blocks spans several chunks, so failing the 1st, 2nd or 3rd write strikes
// each time part of the way, after some of the new bytes are in the file.
TEST_F(SafeSave, AFailedRewriteInPlaceIsPutBackByteForByte) {
  const test::PrivateSharedBackups shared;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string old = bigContent('o');
  makeFile(path, old, 0640);
  fs::create_hard_link(path, dir.file("second-link.cfg"));
  for (int call : {1, 2, 3}) {
    SCOPED_TRACE(call);
    Injection injection{SaveStep::Write, call, ENOSPC};
    injectOnce(injection);
    const SaveResult result = saveSafely(path, bigContent('n') + bigContent('m'));
    setSaveFaultInjector(nullptr, nullptr);
    EXPECT_EQ(test::failureOf(result), "DiskFull");
    EXPECT_EQ(result.Error.Code, ENOSPC);
    // A rewrite put back in full leaves no backup and names none; the mode stays as well.
    EXPECT_TRUE(result.Backup.empty());
    EXPECT_EQ(test::readBytes(path), old);
    EXPECT_EQ(octal(statOf(path).Mode), "0640");
    EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "second-link.cfg"}));
    EXPECT_TRUE(test::fileNames(shared.path()).empty());
  }
  // When even putting it back fails, the backup stays and the result names it.
  Injection writes{SaveStep::Write, 2, ENOSPC};
  injectOnce(writes);
  // Every Restore fails with EIO; all other steps go to inject with the same context, so the
  // second write still fails once with ENOSPC.
  struct Both {
    static bool inject(SaveStep step, void* context) {
      if (step == SaveStep::Restore) {
        errno = EIO;
        return true;
      }
      return orv::inject(step, context);
    }
  };
  setSaveFaultInjector(&Both::inject, &writes);
  const SaveResult result = saveSafely(path, bigContent('n'));
  setSaveFaultInjector(nullptr, nullptr);
  // The failure stays the one that started it, DiskFull, even though putting the file back failed
  // with EIO.
  EXPECT_EQ(test::failureOf(result), "DiskFull");
  EXPECT_EQ(result.Backup, test::sharedBackupOf(path));
  EXPECT_EQ(test::backupContent(result.Backup), old);
}

// The backup is a file of the save's own: a file of the user's called orv.cfg~, whatever it holds, is
// neither in its way nor taken over and removed.
TEST_F(SafeSave, AFileUnderTheUsualBackupNameNeitherStopsASaveInPlaceNorGoes) {
  // The hard link makes each save go in place, the kind that uses a backup.
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "old", 0644);
  fs::create_hard_link(path, dir.file("second-link.cfg"));
  // One round with unrelated content and one with exactly the file's current content; neither is
  // taken for the save's own backup.
  for (const char* own : {"someone's own backup", "old"}) {
    SCOPED_TRACE(own);
    test::writeBytes(dir.file("orv.cfg~"), own);
    EXPECT_EQ(test::failureOf(saveSafely(path, "new")), "None");
    EXPECT_EQ(test::readBytes(path), "new");
    EXPECT_EQ(test::readBytes(dir.file("orv.cfg~")), own);
    EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", "orv.cfg~", "second-link.cfg"}));
    test::writeBytes(path, "old");
  }
}

// ---------------------------------------------------------------------------------------------------------
// Lost updates

TEST_F(SafeSave, AChangeByAnotherProgramSinceLoadingIsNotOverwrittenUnlessTheUserSaysSo) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  // Both versions are the same length, so a check of size alone would not see the change.
  const std::string mine = "[SYNC_START]\r\n[MAIN]\r\nLOOP DELAY=140\r\n[END]\r\n";
  const std::string theirs = "[SYNC_START]\r\n[MAIN]\r\nLOOP DELAY=480\r\n[END]\r\n";  // the same size
  makeFile(path, mine, 0644);
  const FileFingerprint loaded = loadedFingerprint(path);
  test::writeBytes(path, theirs);
  const SaveResult refused = saveSafely(path, "new", after(loaded));
  EXPECT_EQ(test::failureOf(refused), "ChangedSinceLoading");
  EXPECT_EQ(test::readBytes(path), theirs);
  EXPECT_EQ(test::failureOf(saveSafely(path, "new", after(loaded, true))), "None");
  EXPECT_EQ(test::readBytes(path), "new");
}

// First the same bytes rewritten with a new modification time, then the same bytes as a new file
// put in by rename; each counts as no change, so the check goes by content, not by time or inode.
TEST_F(SafeSave, TheSameBytesWrittenAgainOrPutInPlaceAreNoChange) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string bytes = "[SYNC_START]\r\n";
  makeFile(path, bytes, 0644);
  const FileFingerprint loaded = loadedFingerprint(path);
  test::writeBytes(path, bytes);  // written again: a new modification time, the same bytes
  EXPECT_EQ(test::failureOf(saveSafely(path, bytes + "1", after(loaded))), "None");
  const FileFingerprint again = loadedFingerprint(path);
  // Another editor saved the same content by rename: a new file, the same bytes.
  test::writeBytes(dir.file("tmp"), bytes + "1");
  fs::rename(dir.file("tmp"), path);
  EXPECT_EQ(test::failureOf(saveSafely(path, "new", after(again))), "None");
}

// The load found no file (Exists false); a file that appears afterwards is a change like any
// other.
TEST_F(SafeSave, AFileCreatedSinceAnEmptyLoadIsAChange) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const FileFingerprint loaded = loadedFingerprint(path);
  ASSERT_FALSE(loaded.Exists);
  makeFile(path, "someone else's", 0644);
  EXPECT_EQ(test::failureOf(saveSafely(path, "new", after(loaded))), "ChangedSinceLoading");
  EXPECT_EQ(test::readBytes(path), "someone else's");
}

// Saved carries the hash of what was written, so the next save can be checked against it without
// loading again.
TEST_F(SafeSave, WhatASaveWroteIsItsFingerprintForTheNextSave) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "old", 0644);
  const SaveResult first = saveSafely(path, "new", after(loadedFingerprint(path)));
  ASSERT_EQ(test::failureOf(first), "None");
  EXPECT_EQ(first.Saved.Hash, contentHash("new"));
  EXPECT_EQ(test::failureOf(saveSafely(path, "newer", after(first.Saved))), "None");
}

// ---------------------------------------------------------------------------------------------------------
// What is not a regular file, and the causes of failures

TEST_F(SafeSave, WhatIsNoRegularFileIsNeverWrittenOrReplaced) {
  // A FIFO and a folder, each named like a configuration file.
  TempDir dir;
  const std::string fifo = dir.file("fifo.cfg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0640), 0);
  const std::string folder = dir.file("folder.cfg");
  fs::create_directory(folder);
  for (const auto& [path, kind] : {std::pair{fifo, FileKind::Fifo}, std::pair{folder, FileKind::Folder}}) {
    SCOPED_TRACE(path);
    const Stat before = statOf(path);
    // Run in a child with a 5-second limit, because opening a FIFO for writing can block while
    // nothing reads it; no exit code means the save hung.
    const auto outcome = test::runInChild(
        [&] {
          const SaveResult result = saveSafely(path, "new");
          // The child succeeds only when the save refuses with NotRegularFile and reports the
          // right kind.
          return result.Failure == SaveFailure::NotRegularFile && result.Kind == kind ? 0 : 1;
        },
        5s);
    ASSERT_TRUE(outcome.has_value()) << "the save hung";
    EXPECT_EQ(*outcome, 0);
    const Stat st = statOf(path);
    EXPECT_EQ(st.Inode, before.Inode);
    EXPECT_EQ(octal(st.Mode), octal(before.Mode));
  }
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"fifo.cfg", "folder.cfg"}));
}

TEST_F(SafeSave, EachFailureSaysItsCauseAndLeavesTheFileAsItWas) {
  // How the errno of a failed step becomes the cause: ENOSPC and EDQUOT are DiskFull, EROFS is
  // ReadOnlyFileSystem, EIO at Sync and EXDEV at Rename are Other.
  const struct {
    SaveStep Step;
    int Errno;
    const char* Failure;
  } cases[] = {
      {SaveStep::Create, ENOSPC, "DiskFull"},  // no inode left for the temporary file
      {SaveStep::Write, ENOSPC, "DiskFull"},
      {SaveStep::Write, EDQUOT, "DiskFull"},
      {SaveStep::Sync, EIO, "Other"},
      {SaveStep::Create, EROFS, "ReadOnlyFileSystem"},
      {SaveStep::Rename, EXDEV, "Other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Failure) + " " + std::to_string(c.Errno));
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    makeFile(path, "old", 0644);
    Injection injection{c.Step, 1, c.Errno};
    injectOnce(injection);
    // Several chunks of content, with the first call of the step failing, and still the old file
    // and no temporary file remain.
    const SaveResult result = saveSafely(path, bigContent('n'));
    setSaveFaultInjector(nullptr, nullptr);
    EXPECT_EQ(test::failureOf(result), c.Failure);
    EXPECT_EQ(result.Error.Code, c.Errno);
    EXPECT_FALSE(result.Error.Message.empty());
    EXPECT_EQ(test::readBytes(path), "old");
    EXPECT_EQ(test::fileNames(dir.path()), std::set<std::string>{"orv.cfg"});
  }
}

TEST_F(SafeSave, ALockThatStaysHeldIsAReadOnlyFile) {
  const test::ShortLockWait wait;
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  // A mode of 0444 looks like a reader's lock that is never released; the save gives up with
  // ReadOnlyFile and changes neither the content nor the mode.
  makeFile(path, "old", 0444);
  const SaveResult result = saveSafely(path, "new");
  EXPECT_EQ(test::failureOf(result), "ReadOnlyFile");
  EXPECT_EQ(test::readBytes(path), "old");
  EXPECT_EQ(octal(statOf(path).Mode), "0444");
}

// The member is neither owner nor in OtherGroup, so it can write neither the 0644 file nor the
// 0755 folder.
TEST_F(SafeSaveAsRoot, AFolderAndAFileThatCannotBeWrittenSayWhich) {
  TempDir dir;
  const fs::path folder = dir.path() / "theirs";
  fs::create_directory(folder);
  const std::string path = (folder / "orv.cfg").string();
  makeFile(path, "old", 0644, OtherUser, OtherGroup);
  ASSERT_EQ(::chown(folder.c_str(), OtherUser, OtherGroup), 0);
  ::chmod(folder.c_str(), 0755);
  const auto outcome = test::runInChild([&] {
    if (!test::becomeUser(GroupMember, GroupMember)) return 10;
    const SaveResult existing = saveSafely(path, "new");
    const SaveResult created = saveSafely((folder / "new.cfg").string(), "new");
    // Exit code 1 means the existing file was not reported as ReadOnlyFile, 2 that the new file
    // was not reported as FolderNotWritable with EACCES.
    if (existing.Failure != SaveFailure::ReadOnlyFile) return 1;
    if (created.Failure != SaveFailure::FolderNotWritable || created.Error.Code != EACCES) return 2;
    return 0;
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, 0);
  EXPECT_EQ(test::readBytes(path), "old");
}

// ---------------------------------------------------------------------------------------------------------
// Temporary files

TEST(SaveTemporaryFiles, NamesTellTheMachineAndTheProcess) {
  // The machine and the process id go into the name and come back out through temporaryFileOwner;
  // the leading dot hides the file from plain listings.
  const std::string name = temporaryFileName("orv.cfg", "build_host.local", 4711, "a1B2c3");
  EXPECT_EQ(name.front(), '.');
  const auto owner = temporaryFileOwner("orv.cfg", name);
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->Machine, "build_host.local");
  EXPECT_EQ(owner->Pid, 4711);
  // Each of these is refused: no leading dot, a name cut short, a process id that is not a number,
  // an empty machine, the temporary file of another configuration, and the backup name.
  for (const char* other : {"orv.cfg", ".orv.cfg.orvtmp-", ".orv.cfg.orvtmp-host-12", ".orv.cfg.orvtmp-host-x1-abc",
                            ".orv.cfg.orvtmp--12-abc", ".other.cfg.orvtmp-host-12-abc", "orv.cfg~"})
    EXPECT_FALSE(temporaryFileOwner("orv.cfg", other).has_value()) << other;
}

TEST_F(SafeSave, OnlyTheTemporaryFilesOfProcessesThatEndedAreRemoved) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  makeFile(path, "old", 0644);
  // A process that has ended: its number is free once it has been waited for.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string here = machineName();
  const std::string dead = temporaryFileName("orv.cfg", here, ended, "AAAAAA");
  // The test's parent is running, so its temporary file must stay; a file from another machine
  // stays because its process cannot be checked from here.
  const std::string running = temporaryFileName("orv.cfg", here, static_cast<long>(::getppid()), "BBBBBB");
  const std::string elsewhere = temporaryFileName("orv.cfg", "another_machine", ended, "CCCCCC");
  const std::string otherFile = temporaryFileName("other.cfg", here, ended, "DDDDDD");
  for (const auto& name : {dead, running, elsewhere, otherFile})
    test::writeBytes(dir.file(name), std::string(100, 'x'));

  EXPECT_EQ(test::failureOf(saveSafely(path, "new")), "None");
  // Only the temporary file of the ended process on this machine for orv.cfg is gone after the
  // save.
  EXPECT_EQ(test::fileNames(dir.path()), (std::set<std::string>{"orv.cfg", running, elsewhere, otherFile}));
}

}  // namespace
}  // namespace orv
