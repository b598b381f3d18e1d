#include "storage/save_backup.h"

namespace orv {

// A save on Windows never rewrites the file in place (ReplaceFileW keeps what a rewrite in place keeps on
// POSIX), so it makes no backup, and none can be left behind.
BackupLookup lookForBackups(const std::string&, const FileStat&) { return {}; }

bool isSafeSharedFolder(const FileStat&, bool) { return false; }

std::int64_t birthTimeOf(const std::string&) { return 0; }

}  // namespace orv
