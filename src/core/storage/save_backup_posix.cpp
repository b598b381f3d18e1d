// Finding a save's backup on POSIX: at its two exact names, each opened relative to its folder (which needs
// only the right to pass through it, not to list it), and told from another user's file by who may write
// the configuration: its permission bits, its ACL and the groups of the backup's owner.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "storage/fingerprint.h"
#include "storage/save_backup.h"

namespace orv {

namespace {

// Whether user `uid` is a member of group `gid`.
bool inGroup(uid_t uid, gid_t gid) {
  std::vector<char> buffer(16 * 1024);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  if (found->pw_gid == gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// A POSIX access ACL as the kernel keeps it in "system.posix_acl_access": a version word, then entries of a
// tag, permission bits and an id.
struct AclEntry {
  std::uint16_t Tag = 0;
  std::uint16_t Perm = 0;
  std::uint32_t Id = 0;
};
constexpr std::uint16_t AclUser = 0x02, AclGroupObj = 0x04, AclGroup = 0x08, AclMask = 0x10;
constexpr std::uint16_t AclWrite = 0x02;

std::vector<AclEntry> accessAcl(const std::string& file) {
  std::string bytes(1024, '\0');
  ssize_t got = ::getxattr(file.c_str(), "system.posix_acl_access", bytes.data(), bytes.size());
  if (got < 0 && errno == ERANGE) {
    got = ::getxattr(file.c_str(), "system.posix_acl_access", nullptr, 0);
    if (got > 0) {
      bytes.resize(static_cast<std::size_t>(got));
      got = ::getxattr(file.c_str(), "system.posix_acl_access", bytes.data(), bytes.size());
    }
  }
  std::vector<AclEntry> entries;
  for (std::size_t at = 4; got > 0 && at + 8 <= static_cast<std::size_t>(got); at += 8) {
    AclEntry e;
    std::memcpy(&e.Tag, bytes.data() + at, 2);
    std::memcpy(&e.Perm, bytes.data() + at + 2, 2);
    std::memcpy(&e.Id, bytes.data() + at + 4, 4);
    entries.push_back(e);
  }
  return entries;
}

// Whether user `uid` may write the file, as the system decides: the owner by the owner's bits, then a named
// user's ACL entry, then the groups (the file's and named ones) the user belongs to, then the others' bits.
bool mayWrite(uid_t uid, const FileStat& stat, const std::vector<AclEntry>& acl) {
  if (uid == 0) return true;
  if (uid == stat.Owner) return (stat.Mode & 0200) != 0;
  // With an ACL the group bits of the mode are its mask.
  const std::uint16_t mask = acl.empty() ? 07 : static_cast<std::uint16_t>((stat.Mode >> 3) & 07);
  for (const AclEntry& e : acl)
    if (e.Tag == AclUser && e.Id == uid) return (e.Perm & mask & AclWrite) != 0;
  bool member = false;
  bool groupWrites = false;
  const auto group = [&](gid_t gid, std::uint16_t perm) {
    if (!inGroup(uid, gid)) return;
    member = true;
    groupWrites = groupWrites || (perm & mask & AclWrite) != 0;
  };
  if (acl.empty()) group(stat.Group, static_cast<std::uint16_t>((stat.Mode >> 3) & 07));
  for (const AclEntry& e : acl) {
    if (e.Tag == AclGroupObj) group(stat.Group, e.Perm);
    if (e.Tag == AclGroup) group(e.Id, e.Perm);
  }
  if (member) return groupWrites;
  return (stat.Mode & 0002) != 0;
}

// A birth time that either side does not know matches.
bool sameBirth(std::int64_t a, std::int64_t b) { return a == 0 || b == 0 || a == b; }

// Reads the open backup `fd`: its record, one short line at the start, then what follows, block by block.
// `otherFile`: its record names another file (in the shared folder, where the name is the file's identity:
// an earlier file that had the same inode number).
BackupCondition conditionOf(int fd, const FileStat& of, std::int64_t born, bool sameFileRequired, bool& otherFile) {
  char block[64 * 1024];
  ssize_t got = ::pread(fd, block, 200, 0);
  const std::string_view head(block, got > 0 ? static_cast<std::size_t>(got) : 0);
  const auto end = head.find("\r\n");
  if (end == std::string_view::npos) return BackupCondition::NotWhole;
  const std::optional<BackupRecord> record = parseBackupRecord(head.substr(0, end + 2));
  if (!record) return BackupCondition::NotWhole;
  otherFile =
      sameFileRequired && (record->Device != of.Device || record->Inode != of.Inode || !sameBirth(record->Born, born));
  if (otherFile) return BackupCondition::NotWhole;
  ContentHasher hasher;
  std::uint64_t size = 0;
  for (off_t offset = static_cast<off_t>(end + 2);; offset += got) {
    got = ::pread(fd, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) {
      got = 0;
      continue;
    }
    if (got < 0) return BackupCondition::NotWhole;
    if (got == 0) break;
    hasher.update({block, static_cast<std::size_t>(got)});
    size += static_cast<std::uint64_t>(got);
  }
  return record->Size == size && record->Hash == hasher.value() ? BackupCondition::Whole : BackupCondition::NotWhole;
}

// What stands at `name` in the folder `folderPath`; nullopt when nothing does. `trusted` tells whether its
// owner may have made it as a backup of the file.
std::optional<FoundBackup> lookAt(const std::string& folderPath, const std::string& name, const FileStat& of,
                                  std::int64_t born, bool sameFileRequired, bool& trusted,
                                  const std::vector<AclEntry>& acl, bool folderIsOpen) {
  const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return std::nullopt;
  FoundBackup found;
  found.Path = (folderPath == "/" ? folderPath : folderPath + "/") + name;
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    ::close(folder);
    return std::nullopt;
  }
  struct stat folderStat {};
  ::fstat(folder, &folderStat);
  found.Owner = st.st_uid;
  // Who may make a file in a folder without the sticky bit may as well replace the configuration itself.
  trusted = folderIsOpen && (folderStat.st_mode & S_ISVTX) == 0;
  trusted = trusted || st.st_uid == ::geteuid() || st.st_uid == of.Owner ||
            (folderIsOpen && st.st_uid == folderStat.st_uid) || mayWrite(st.st_uid, of, acl);
  found.Condition = BackupCondition::NotWhole;
  if (S_ISREG(st.st_mode)) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      found.Condition = BackupCondition::Unreadable;
      found.Error = lastSystemError();
    } else {
      bool otherFile = false;
      found.Condition = conditionOf(fd, of, born, sameFileRequired, otherFile);
      found.OfAnotherFile = otherFile;
      ::close(fd);
    }
  }
  ::close(folder);
  return found;
}

}  // namespace

namespace {

std::int64_t birthTimeAt(int folderFd, const char* name, int flags) {
  struct statx st {};
  if (::statx(folderFd, name, flags, STATX_BTIME, &st) != 0 || (st.stx_mask & STATX_BTIME) == 0) return 0;
  return static_cast<std::int64_t>(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
}

}  // namespace

std::int64_t birthTimeOf(const std::string& file) { return birthTimeAt(AT_FDCWD, file.c_str(), 0); }

std::int64_t birthTimeOfOpenFile(int fd) { return birthTimeAt(fd, "", AT_EMPTY_PATH); }

bool isSafeSharedFolder(const FileStat& stat, bool isLink) {
  return !isLink && stat.Kind == FileKind::Folder && (stat.Mode & S_ISVTX) != 0 &&
         (stat.Owner == 0 || stat.Owner == ::geteuid());
}

BackupLookup lookForBackups(const std::string& file, const FileStat& stat) {
  BackupLookup lookup;
  const std::vector<AclEntry> acl = accessAcl(file);
  const auto note = [&](std::optional<FoundBackup> found, bool trusted) {
    if (!found) return;
    if (!trusted || found->OfAnotherFile)
      lookup.Foreign.push_back(std::move(*found));
    else if (!lookup.Left)
      lookup.Left = std::move(*found);
  };
  const std::int64_t born = birthTimeOf(file);
  bool trusted = false;
  auto beside = lookAt(folderOf(file), besideBackupName(nameOf(file)), stat, born, false, trusted, acl, true);
  note(std::move(beside), trusted);
  auto shared = lookAt(sharedBackupFolder(), sharedBackupName(stat), stat, born, true, trusted, acl, false);
  note(std::move(shared), trusted);
  return lookup;
}

}  // namespace orv
