#include "config/config_file.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "config/reader.h"
#include "config/writer.h"
#include "storage/file_lock.h"
#include "storage/save_backup.h"

namespace orv {

namespace {

// What the first pass read, which every later pass must read again: otherwise the file changed between
// them, and what was read mixes two versions of it.
struct FirstRead {
  FileStat Stat;
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;
};

enum class Pass { Done, FileChanged };

// The outcome of a look at the path before the first pass; nullopt when there is a regular file to read.
std::optional<LoadResult> refusedBeforeReading(const PathInfo& info) {
  LoadResult result;
  if (!info.RefusedLink.empty()) {
    result.Status = LoadStatus::LinkNotFollowed;
    result.Link = info.RefusedLink;
    return result;
  }
  if (info.Error.Code != 0) {
    result.Status = LoadStatus::ReadError;
    result.Error = info.Error;
    return result;
  }
  result.Kind = info.Stat.Kind;
  result.Fingerprint.File = info.File;
  if (info.Stat.Kind == FileKind::Missing) {
    result.Status = LoadStatus::NoFile;
    return result;
  }
  // Refused before the lock is touched or the file opened: a FIFO would block the open, a device would be
  // read without end.
  if (info.Stat.Kind != FileKind::Regular) {
    result.Status = LoadStatus::NotRegularFile;
    return result;
  }
  return std::nullopt;
}

// The status of a pass whose hold on the file was not taken; FileChanged when the file was deleted since
// the path was looked at.
Pass holdFailed(ReadHold::Outcome held, const FileStat& stat, const SystemError& error, LoadResult& result) {
  if (held == ReadHold::Outcome::Locked || held == ReadHold::Outcome::Busy) {
    result.Status = LoadStatus::Locked;
    result.HeldBySave = held == ReadHold::Outcome::Busy;
    return Pass::Done;
  }
  if (stat.Kind == FileKind::Missing && error.Code == ENOENT) return Pass::FileChanged;
  if (stat.Kind != FileKind::Regular && stat.Kind != FileKind::Missing) {
    result.Status = LoadStatus::NotRegularFile;
    result.Kind = stat.Kind;
  } else {
    result.Status = LoadStatus::ReadError;
    result.Error = error;
  }
  return Pass::Done;
}

void setFingerprint(LoadResult& result, const FirstRead& first) {
  FileFingerprint& f = result.Fingerprint;
  f.Exists = true;
  f.Size = first.Size;
  f.Hash = first.Hash;
  f.ModifiedNs = first.Stat.ModifiedNs;
  f.Device = first.Stat.Device;
  f.Inode = first.Stat.Inode;
  f.Owner = first.Stat.Owner;
  f.Group = first.Stat.Group;
  // The mode as it is without the read-only attribute that this load's passes set while they held it.
  f.Mode = first.Stat.Mode | OwnerWriteBit;
}

LoadPassObserver g_passObserver = nullptr;
void* g_passObserverContext = nullptr;

// The held reads of one load. A pass holds the file (the edit lock and the advisory lock, waited for) as
// long as it reads it: once per section, so that another editor or the service finds the file free between
// them as it always has. The first pass keeps the bytes; each later one reads the file through and compares
// it with them (size, version and content hash). `held` counts the passes that held the file.
Pass holdAndRead(const PathInfo& info, FileContent& content, std::size_t& held, LoadResult& result) {
  std::optional<FirstRead> first;
  for (held = 0; held < std::size(AllSections); ++held) {
    ReadHold hold;
    FileStat stat;
    SystemError error;
    const ReadHold::Outcome outcome = hold.take(info.File, stat, error);
    if (outcome != ReadHold::Outcome::Held) return holdFailed(outcome, stat, error, result);
    if (!first) {
      content = readToEnd(hold.file(), stat.Size);
      if (!content.ok()) {
        result.Status = LoadStatus::ReadError;
        result.Error = content.Error;
        return Pass::Done;
      }
      first = FirstRead{stat, content.Bytes.size(), content.Hash};
    } else {
      const ContentDigest again = digestToEnd(hold.file());
      if (!again.ok()) {
        result.Status = LoadStatus::ReadError;
        result.Error = again.Error;
        return Pass::Done;
      }
      if (!sameVersion(first->Stat, stat) || first->Size != again.Size || first->Hash != again.Hash)
        return Pass::FileChanged;
    }
    // Asked while the file is held for the last time: no save of this program is at work then, so a backup
    // is one of a save that broke off (or failed to put the old content back).
    if (held + 1 == std::size(AllSections)) {
      BackupLookup backups = lookForBackups(info.File, stat);
      if (backups.Left) {
        result.Backup = backups.Left->Path;
        result.BackupState = backups.Left->Condition;
        result.BackupError = backups.Left->Error;
      }
      result.ForeignBackups = std::move(backups.Foreign);
    }
    hold.release();
    if (g_passObserver) g_passObserver(held + 1, g_passObserverContext);
  }
  setFingerprint(result, *first);
  return Pass::Done;
}

// One load from the path: the held reads, then the sections read from the bytes in one pass over them.
Pass loadOnce(const std::string& path, TCfgModel& model, ReadFindings* findings, std::string* bytes,
              LoadResult& result) {
  const PathInfo info = inspectPath(path);
  if (auto refused = refusedBeforeReading(info)) {
    result = std::move(*refused);
    return Pass::Done;
  }
  result.Kind = info.Stat.Kind;
  result.Fingerprint.File = info.File;
  FileContent content;
  std::size_t held = 0;
  if (holdAndRead(info, content, held, result) == Pass::FileChanged) return Pass::FileChanged;
  // What the passes that held the file read: every section, or those before a pass that found the file
  // locked or could not read it (then the bytes are still those of the first pass).
  if (held < std::size(AllSections)) {
    readSections(content.Bytes, held, model, findings);
    return Pass::Done;
  }
  result.Unseen = readWholeFile(content.Bytes, model, findings);
  if (!result.Backup.empty())
    result.Status = LoadStatus::UnfinishedSave;
  else if (!result.Unseen.empty())
    result.Status = LoadStatus::UnseenData;
  else
    result.Status = LoadStatus::Loaded;
  if (bytes) *bytes = std::move(content.Bytes);
  return Pass::Done;
}

constexpr int LoadAttempts = 3;

}  // namespace

void setLoadPassObserver(LoadPassObserver observer, void* context) {
  g_passObserver = observer;
  g_passObserverContext = context;
}

LoadResult LoadConfig(const std::string& path, TCfgModel& model, ReadFindings* findings, std::string* bytes) {
  if (path.empty()) return {};
  // The model and the findings are touched only once every pass held the file and read the same bytes, so
  // a load that has to start again starts from what the caller gave.
  for (int attempt = 1;; ++attempt) {
    LoadResult result;
    if (loadOnce(path, model, findings, bytes, result) == Pass::Done) return result;
    if (attempt == LoadAttempts) {
      result = LoadResult{};
      result.Status = LoadStatus::ReadError;
      result.Kind = FileKind::Regular;
      result.Error.Message = "the file kept changing while it was being read";
      return result;
    }
  }
}

SaveResult SaveConfig(const std::string& path, const TCfgModel& model, const TSyncFields& fields,
                      const std::tm& localTime, const SaveOptions& options) {
  if (path.empty()) return saveSafely(path, {}, options);
  return saveSafely(path, formatConfig(model, fields, localTime), options);
}

SaveResult SaveConfig(const std::string& path, const TCfgModel& model, const TSyncFields& fields,
                      const SaveOptions& options) {
  return SaveConfig(path, model, fields, currentLocalTime(), options);
}

}  // namespace orv
