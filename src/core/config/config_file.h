#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "config/findings.h"
#include "config/model.h"
#include "config/sync_fields.h"
#include "config/unseen_markers.h"
#include "storage/file_access.h"
#include "storage/fingerprint.h"
#include "storage/safe_save.h"
#include "storage/system_error.h"

namespace orv {

// The bridge between the file's rules and the file system: orv.cfg loaded from its path into the model,
// and the model saved to its path.

// How a load ended. Only Loaded and NoFile let the editor save; every other outcome is view-only, because
// a save would write a model that misses something the file holds.
enum class LoadStatus {
  Loaded,           // every section the file holds was read
  NoFile,           // nothing at the path (or the path is empty): nothing read, and a save creates the file
  Locked,           // the file stayed read-only (the edit lock) through the wait, or a save of this program
                    // held it all that time (HeldBySave); what was read before stays
  ReadError,        // the file could not be opened, broke off with a read error, or kept changing meanwhile
  UnseenData,       // it holds section markers the reader does not see as lines (LF line ends, text after 0x1A)
  NotRegularFile,   // a folder, FIFO, device or socket: refused before it was locked or opened
  LinkNotFollowed,  // a symbolic link of another user (see inspectPath): refused before it was locked or opened
  UnfinishedSave,   // read whole, but a save in place that broke off left its backup (Backup, BackupState): the
                    // file may be half written, and a whole backup holds what it held before
};

struct LoadResult {
  LoadStatus Status = LoadStatus::NoFile;
  FileKind Kind = FileKind::Missing;  // what stood at the path (NotRegularFile: which kind)
  SystemError Error;                  // ReadError: the system's cause (Code 0: the file kept changing)
  std::string Link;                   // LinkNotFollowed: the link
  std::vector<UnseenMarker> Unseen;   // UnseenData: each marker not seen, and why
  std::string Backup;                 // UnfinishedSave: the backup that the save left
  BackupCondition BackupState = BackupCondition::Whole;  // UnfinishedSave: whether it is whole
  SystemError BackupError;                               // UnfinishedSave, a backup this user may not read: why
  // Files of other users at a backup's name that no save of the file made: reported, never obeyed.
  std::vector<FoundBackup> ForeignBackups;
  bool HeldBySave = false;  // Locked: a save of this program held the file, not the read-only attribute
  // What was loaded, for the check before a save (SaveOptions::Loaded). Exists is false for NoFile.
  FileFingerprint Fingerprint;

  bool editable() const { return Status == LoadStatus::Loaded || Status == LoadStatus::NoFile; }
};

// Reads orv.cfg at `path` into `model`. The file is held once per section (synchronizer, import, timer,
// MFTP) as the edit lock asks: the lock is awaited (waitUntilUnlocked), taken, the file read through and the
// lock released. The first pass keeps the bytes and every later one must read the same (size, version and
// content hash), or the load starts again; then the sections are read from those bytes, in one pass over
// their lines (readWholeFile). Never throws; bad content is replaced, skipped or dropped. With `findings`,
// what the reader noticed, including, when every pass held the file, every unseen marker and every line that
// no section made use of. With `bytes`, the bytes that were read whole, whose lines the findings count.
LoadResult LoadConfig(const std::string& path, TCfgModel& model, ReadFindings* findings = nullptr,
                      std::string* bytes = nullptr);

// Test seam for the moment where a test acts as another program between two held reads of a load: the
// observer, when set, is called after each pass has released the file, with the number of that pass (1 to 4).
using LoadPassObserver = void (*)(std::size_t pass, void* context);
void setLoadPassObserver(LoadPassObserver observer, void* context);

// Replaces the file at `path` with formatConfig(...) through saveSafely: the file holds its old or
// its whole new content at every moment, and a failure says why (SaveResult). With `options.Loaded`, a
// file that another program changed since it was loaded is not overwritten unless `options.Overwrite`.
SaveResult SaveConfig(const std::string& path, const TCfgModel& model, const TSyncFields& fields,
                      const SaveOptions& options = {});
SaveResult SaveConfig(const std::string& path, const TCfgModel& model, const TSyncFields& fields,
                      const std::tm& localTime, const SaveOptions& options = {});

}  // namespace orv
