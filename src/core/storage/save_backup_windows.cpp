#include "storage/save_backup.h"

namespace orv {

// A save on Windows never rewrites the file in place (ReplaceFileW keeps what a rewrite in place keeps on
// POSIX), so it makes no backup, and none can be left behind.
std::string unfinishedSaveBackup(const std::string&, const FileStat&) { return {}; }

}  // namespace orv
