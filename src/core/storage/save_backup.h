#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_access.h"
#include "storage/system_error.h"

namespace orv {

// A save in place (safe_save.h) first copies the old content into a backup. The backup stands under one name
// that every load of the file looks at, whatever name the file is loaded by and whoever loads it, without
// listing a folder:
//  - beside the file, ".<name>.orvbak", where the file has no other name and its folder takes a new file;
//  - otherwise in the shared backup folder (/var/tmp), ".orvcfg-<device>-<inode>.orvbak", by the file's
//    identity, which every name of the file shares.
// It is whole or absent: written under a temporary name, flushed, and only then given its name. Its first
// line, a comment, records what it backs up (the file's device, inode and birth time, the size and the content
// hash of what follows), and the rest is the file's old content byte for byte, so that copied back it is the old
// configuration. A save removes only the backup it made, once the file holds the whole new content (or the
// old one again). A backup that is still there when the file is next loaded or saved is the only whole copy
// of a save that broke off: the load is view-only, and no save goes over the file until the user has dealt
// with it.

// The backup's name beside the file `fileName` (its name without a folder), and in the shared folder.
std::string besideBackupName(const std::string& fileName);
std::string sharedBackupName(const FileStat& file);

// The folder for backups that cannot stand beside their file: /var/tmp, which every user may write and
// which outlasts a restart. A save uses it only while it is a real folder of root's with the sticky bit,
// where no user can remove or replace another's files.
std::string sharedBackupFolder();
// Whether `stat` (of a folder, a link not followed) is such a folder.
bool isSafeSharedFolder(const FileStat& stat, bool isLink);
// Test seam: another shared folder for this process. Empty: the real one.
void setSharedBackupFolderForTesting(const std::string& folder);

// When the file was made, in nanoseconds since the epoch, where the file system keeps it (0 where not): with
// the device and the inode it tells a file from a later one that got the same inode number.
std::int64_t birthTimeOf(const std::string& file);
#ifndef _WIN32
std::int64_t birthTimeOfOpenFile(int fd);
#endif

// The first line of a backup of the file `of` (made at `born`) whose old content is `size` bytes with
// content hash `hash`.
std::string backupRecord(const FileStat& of, std::int64_t born, std::uint64_t size, std::uint64_t hash);

enum class BackupCondition {
  Whole,       // its record and what follows agree: the whole old content
  NotWhole,    // no record, or what follows is not what it records (cut short, changed, not a backup)
  Unreadable,  // this user may not read it (Error says why): whether it is whole cannot be told
};

// A file found at a backup's name.
struct FoundBackup {
  std::string Path;
  BackupCondition Condition = BackupCondition::Whole;
  std::uint32_t Owner = 0;     // the user it belongs to
  SystemError Error;           // Unreadable: why
  bool OfAnotherFile = false;  // a whole backup of an earlier file that had the same device and inode
};

// What stands at the backup names of `file` (as `stat` shows it, the file's ACL read from `file`). A file
// there counts as a backup only where its owner may have written the file: the file's owner, root, a user
// whom the permission bits or the ACL let write it, or, beside the file in a folder without the sticky bit,
// anyone (who may make a file there may as well replace orv.cfg). Anything else is another user's file that
// no save of this file made, or in the shared folder the backup of an earlier file that had the same inode
// number (its record says when that file was made): reported, never obeyed. Asked under the save's advisory lock or a
// load's, while no save of this program can be at work on the file.
struct BackupLookup {
  std::optional<FoundBackup> Left;  // the backup of a save that broke off (beside the file first)
  std::vector<FoundBackup> Foreign;
};
BackupLookup lookForBackups(const std::string& file, const FileStat& stat);

// What the first line of a backup records; nullopt when `line` (with its CR LF) is no such record.
struct BackupRecord {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Born = 0;
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;
};
std::optional<BackupRecord> parseBackupRecord(std::string_view line);

}  // namespace orv
