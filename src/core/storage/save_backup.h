#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/file_access.h"

namespace orv {

// A save in place (safe_save.h) first copies the old content into a backup that it makes for itself
// alone: a new file under a name with the machine, the process and a random part, beside orv.cfg or, where
// that folder takes no new file, in a fallback folder. Only that file is ever removed, and only by the save
// that made it, once the file holds the whole new content (or the old one again). A backup that is still
// there when the file is next loaded or saved is the only whole copy of a save that broke off: the load is
// view-only, and no save goes over the file until the user has dealt with it.

// ".orv.cfg.orvbak-<machine>-<pid>-<unique>", the name shortened as temporaryFileName's.
std::string backupFileName(const std::string& fileName, const std::string& machine, long pid, std::string_view unique);
// Whether `name` is such a backup of `fileName`, made by any process.
bool isBackupFileName(const std::string& fileName, const std::string& name);

// The folders for a backup of a file whose folder takes no new file: $TMPDIR when set, and /var/tmp, which
// outlasts a restart. A backup there carries the file's device and inode in the name it is made for
// (fallbackBackupOf), as many files of that name may share the folder.
std::vector<std::string> fallbackBackupFolders();
std::string fallbackBackupOf(const std::string& fileName, const FileStat& stat);

// The backup of an unfinished save of `file` (as `stat` shows it), beside it or in a fallback folder; empty
// when there is none. A fallback folder is shared by every user, so there only a file of a user who may have
// written `file` counts. Asked under the advisory lock, while no save of this program can be at work.
std::string unfinishedSaveBackup(const std::string& file, const FileStat& stat);

}  // namespace orv
