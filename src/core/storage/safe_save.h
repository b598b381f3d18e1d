#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "storage/file_access.h"
#include "storage/fingerprint.h"
#include "storage/save_backup.h"

namespace orv {

// Why a save failed. The old file is then as it was (see SaveResult::Backup for the exceptions).
enum class SaveFailure {
  None,
  NoPath,             // the path is empty
  ReadOnlyFile,       // read-only: the edit lock of another process held through the wait, or no write permission
  HeldByAnotherSave,  // another save of this program held the file through the wait
  FolderNotWritable,  // neither a new file can be made beside it nor the file itself written
  DiskFull,           // no space, no inodes, or the quota is used up
  ReadOnlyFileSystem,
  NotRegularFile,       // a folder, FIFO, device or socket stands at the path; it is not touched
  ChangedSinceLoading,  // another program changed, replaced or created the file since it was loaded
  LinkNotFollowed,      // a symbolic link of another user (see inspectPath)
  NotTheLoadedFile,     // the path now leads to another file than the one loaded (a link put in its place)
  BackupInTheWay,       // a save that broke off left its backup (Backup, BackupState): the file may be half written
  // While the file was rewritten in place, another program wrote into it or put a file of its own at the path:
  // the file may hold a mix of both, and is left as it is; Backup holds the whole old content.
  DisturbedRewrite,
  // A save in place found each place its backup may stand taken by a file that is no backup of this file
  // (another user's, or the backup of an earlier file of the same inode; Backup names one); nothing was
  // written.
  BackupPlaceTaken,
  Other,  // see Error
};

// How the new content reached the file.
enum class SaveMethod {
  Renamed,  // written beside it and renamed over it in one step, with the old file's owner, group, mode,
            // extended attributes (its ACL among them) and inode flags
  InPlace,  // rewritten in place behind a backup, where a new file could not keep all that (another owner or
            // group, an attribute or flag this user may not set), the file has hard links, or only the file
            // and not its folder is writable
};

struct SaveResult {
  SaveFailure Failure = SaveFailure::None;
  SystemError Error;      // the system's cause, where there is one
  FileKind Kind = FileKind::Missing;  // NotRegularFile: what stands at the path
  std::string Link;       // LinkNotFollowed: the link
  // A file that holds a whole content: the old one (in a backup, after its record line), where a save in
  // place failed and could not put it back, was disturbed (DisturbedRewrite), or succeeded but could not
  // remove its backup (Error says why; the next load takes that backup for one of a save that broke off);
  // BackupInTheWay: the backup found; BackupPlaceTaken: the file in the way; ChangedSinceLoading: another
  // program's file, put in place in the moment of the replacement, that could not be put back.
  std::string Backup;
  BackupCondition BackupState = BackupCondition::Whole;  // BackupInTheWay: what the backup found is
  SaveMethod Method = SaveMethod::Renamed;
  FileFingerprint Saved;  // what the file holds now, for a later save from the same model

  bool ok() const { return Failure == SaveFailure::None; }
};

struct SaveOptions {
  // What the caller loaded (LoadResult::Fingerprint). With it the save fails with ChangedSinceLoading when
  // another program changed, replaced or created the file since, and with NotTheLoadedFile when the path
  // leads elsewhere now. Without it, neither is checked.
  std::optional<FileFingerprint> Loaded;
  // Write even when the file changed since it was loaded (the user said so). NotTheLoadedFile still holds.
  bool Overwrite = false;
};

// Puts `content` into the file at `path` so that the file holds either its old or its whole new content at
// every moment, its owner, group, permissions (the owner's write bit set), ACL, inode flags, hard links and
// extended attributes stay, and a file deleted since it was loaded comes back with the permissions it had.
// Waits for another process's edit lock (waitUntilUnlocked); a file that stays read-only is never written.
// The last checks (the file is still the one loaded, holds what was loaded, no save that broke off left its
// backup) are made under the save's exclusive advisory lock (file_lock.h) right before the file is replaced
// or rewritten. Temporary files of earlier saves whose process has ended are removed on the way.
SaveResult saveSafely(const std::string& path, std::string_view content, const SaveOptions& options = {});

// Test seam for the failures a save must survive, and the moments where a test acts as another process
// would: before each step the injector, when set, is asked whether that step fails (it may set errno to the
// cause). In order: Check, before the save first looks at the path; Create, the temporary file (by rename);
// Write, once per chunk of SaveChunkSize bytes of the new content, so that a failure can strike part of the
// way through (a rewrite in place asks for every chunk first and then writes in one call as far as the
// first failing one, as a full disk or a kill would leave it); Sync, its flush; Close (by rename); Rename,
// after the last look under the lock, right before the replacement; Backup, the copy that a save in place
// makes under its lock before it writes; Verify, after the rewrite in place and its flush, before the look
// at what the file holds; Restore, putting the old content back after a failed rewrite (its failure leaves
// the backup behind); RemoveBackup, once the file holds its new content.
enum class SaveStep { Check, Create, Write, Sync, Close, Rename, Backup, Verify, Restore, RemoveBackup };
inline constexpr std::size_t SaveChunkSize = 64 * 1024;
using SaveFaultInjector = bool (*)(SaveStep step, void* context);
void setSaveFaultInjector(SaveFaultInjector injector, void* context);

// What stands for `fileName` in the names of its temporary files and backups: the name itself, or, for a
// name too long to leave room for what is added to it, its beginning and a hash of the whole name.
std::string nameStem(const std::string& fileName);

// The name of a save's temporary file for `fileName` made by process `pid` on machine `machine`, and the
// reverse, so that a later save can tell which belong to processes that have ended.
std::string temporaryFileName(const std::string& fileName, const std::string& machine, long pid,
                              std::string_view unique);
struct TemporaryFileOwner {
  std::string Machine;
  long Pid = 0;
};
std::optional<TemporaryFileOwner> temporaryFileOwner(const std::string& fileName, const std::string& name);

}  // namespace orv
