#include "storage/save_backup.h"

#include <cstdlib>

#include "storage/safe_save.h"

namespace orv {

namespace {

std::string backupPrefix(const std::string& fileName) { return "." + nameStem(fileName) + ".orvbak-"; }

}  // namespace

std::string backupFileName(const std::string& fileName, const std::string& machine, long pid, std::string_view unique) {
  return backupPrefix(fileName) + machine + "-" + std::to_string(pid) + "-" + std::string(unique);
}

bool isBackupFileName(const std::string& fileName, const std::string& name) {
  const std::string prefix = backupPrefix(fileName);
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

std::string fallbackBackupOf(const std::string& fileName, const FileStat& stat) {
  return fileName + "~" + std::to_string(stat.Device) + "-" + std::to_string(stat.Inode);
}

std::vector<std::string> fallbackBackupFolders() {
  std::vector<std::string> folders;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) folders.emplace_back(tmp);
#ifndef _WIN32
  if (folders.empty() || folders.front() != "/var/tmp") folders.emplace_back("/var/tmp");
#endif
  return folders;
}

}  // namespace orv
