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

// What the last pass adds to the findings, once the whole file has been read: the markers the reader
// cannot see, and every line that no pass made use of.
void noteUnseenAndIgnored(std::string_view content, const std::vector<UnseenMarker>& unseen, ReadFindings& findings) {
  for (const UnseenMarker& marker : unseen) {
    Finding f;
    f.Kind = FindingKind::UnseenMarker;
    f.Line = marker.Line;
    f.Value = marker.Marker;
    f.Cause = marker.Cause;
    findings.add(std::move(f));
  }
  noteIgnoredLines(content, findings);
}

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

// One load from the path: per section, the file held (the edit lock and the advisory lock, waited for),
// read whole and its section read from those bytes.
Pass loadOnce(const std::string& path, TCfgModel& model, ReadFindings* findings, LoadResult& result) {
  const PathInfo info = inspectPath(path);
  if (auto refused = refusedBeforeReading(info)) {
    result = std::move(*refused);
    return Pass::Done;
  }
  result.Kind = info.Stat.Kind;
  result.Fingerprint.File = info.File;
  std::optional<FirstRead> first;
  std::vector<UnseenMarker> unseen;
  FileContent content;  // each pass reads into the memory of the pass before it
  for (Section section : AllSections) {
    ReadHold hold;
    FileStat stat;
    SystemError error;
    const ReadHold::Outcome held = hold.take(info.File, stat, error);
    if (held != ReadHold::Outcome::Held) return holdFailed(held, stat, error, result);
    content = readToEnd(hold.file(), stat.Size, std::move(content.Bytes));
    if (!content.ok()) {
      result.Status = LoadStatus::ReadError;
      result.Error = content.Error;
      return Pass::Done;
    }
    const std::uint64_t hash = content.Hash;
    if (first && (!sameVersion(first->Stat, stat) || first->Size != content.Bytes.size() || first->Hash != hash))
      return Pass::FileChanged;
    if (!first) first = FirstRead{stat, content.Bytes.size(), hash};
    readSection(section, content.Bytes, model, findings);
    if (section != Section::Mftp) continue;
    unseen = findUnseenMarkers(content.Bytes);
    if (findings) noteUnseenAndIgnored(content.Bytes, unseen, *findings);
    // Asked while the file is held: no save of this program is at work then, so a backup is one of a save
    // that broke off (or failed to put the old content back).
    BackupLookup backups = lookForBackups(info.File, stat);
    if (backups.Left) {
      result.Backup = backups.Left->Path;
      result.BackupState = backups.Left->Condition;
      result.BackupError = backups.Left->Error;
    }
    result.ForeignBackups = std::move(backups.Foreign);
  }
  setFingerprint(result, *first);
  result.Unseen = std::move(unseen);
  if (!result.Backup.empty())
    result.Status = LoadStatus::UnfinishedSave;
  else if (!result.Unseen.empty())
    result.Status = LoadStatus::UnseenData;
  else
    result.Status = LoadStatus::Loaded;
  return Pass::Done;
}

constexpr int LoadAttempts = 3;

}  // namespace

LoadResult LoadConfig(const std::string& path, TCfgModel& model, ReadFindings* findings) {
  if (path.empty()) return {};
  // A load that has to start again starts from what the caller gave.
  const TCfgModel start = model;
  const std::optional<ReadFindings> startFindings = findings ? std::optional<ReadFindings>(*findings) : std::nullopt;
  for (int attempt = 1;; ++attempt) {
    LoadResult result;
    if (loadOnce(path, model, findings, result) == Pass::Done) return result;
    model = start;
    if (findings) *findings = *startFindings;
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
