#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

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

// Whether a file of user `uid` in a folder that every user may write can be a backup of `stat`'s file: its
// owner, root, this process's user, or a user the file's permission bits let write it. Anyone else's file
// there is no save's backup, and must not make the file view-only.
bool mayHaveWritten(uid_t uid, const FileStat& stat) {
  if (uid == stat.Owner || uid == 0 || uid == ::geteuid()) return true;
  if ((stat.Mode & 0002) != 0) return true;
  return (stat.Mode & 0020) != 0 && inGroup(uid, static_cast<gid_t>(stat.Group));
}

// The first regular file in `folder` whose name `matches` and that `accept` takes (in the order of the
// names, so that the answer does not change from one load to the next).
std::string findIn(const std::string& folder, const std::function<bool(const std::string&)>& matches,
                   const std::function<bool(const struct stat&)>& accept) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!matches(name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (accept(st)) found.push_back(name);
  }
  ::closedir(dir);
  if (found.empty()) return {};
  return (folder == "/" ? folder : folder + "/") + *std::min_element(found.begin(), found.end());
}

}  // namespace

std::string unfinishedSaveBackup(const std::string& file, const FileStat& stat) {
  const std::string name = nameOf(file);
  // Beside the file, only who may write the folder could have made one: any of them counts.
  std::string backup = findIn(
      folderOf(file), [&](const std::string& entry) { return isBackupFileName(name, entry); },
      [](const struct stat&) { return true; });
  if (!backup.empty()) return backup;
  const std::string fallback = fallbackBackupOf(name, stat);
  for (const std::string& folder : fallbackBackupFolders()) {
    backup = findIn(
        folder, [&](const std::string& entry) { return isBackupFileName(fallback, entry); },
        [&](const struct stat& st) { return mayHaveWritten(st.st_uid, stat); });
    if (!backup.empty()) return backup;
  }
  return {};
}

}  // namespace orv
