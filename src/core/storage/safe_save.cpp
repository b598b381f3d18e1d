#include "storage/safe_save.h"

#include <cerrno>
#include <optional>
#include <random>
#include <utility>

#include "storage/edit_lock.h"
#include "storage/safe_save_platform.h"

namespace orv {

namespace saving {

namespace {

SaveFaultInjector g_injector = nullptr;
void* g_injectorContext = nullptr;

}  // namespace

bool fails(SaveStep step) {
  if (!g_injector) return false;
  errno = 0;
  if (!g_injector(step, g_injectorContext)) return false;
  if (errno == 0) errno = EIO;
  return true;
}

SaveResult failed(SaveFailure failure, SystemError error) {
  SaveResult result;
  result.Failure = failure;
  result.Error = std::move(error);
  return result;
}

SaveFailure failureOf(int error) {
  switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return SaveFailure::DiskFull;
#ifdef EROFS
    case EROFS: return SaveFailure::ReadOnlyFileSystem;
#endif
    default: return SaveFailure::Other;
  }
}

SaveResult failedWith(int error) { return failed(failureOf(error), errnoError(error)); }

std::string uniquePart() {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string unique(6, 'x');
  for (char& c : unique) c = Letters[device() % (sizeof Letters - 1)];
  return unique;
}

FileFingerprint fingerprintOf(const std::string& file, const FileStat& stat, std::string_view content) {
  FileFingerprint f;
  f.Exists = true;
  f.File = file;
  f.Size = content.size();
  f.Hash = contentHash(content);
  f.ModifiedNs = stat.ModifiedNs;
  f.Device = stat.Device;
  f.Inode = stat.Inode;
  f.Mode = stat.Mode;
  f.Owner = stat.Owner;
  f.Group = stat.Group;
  return f;
}

}  // namespace saving

using namespace saving;

void setSaveFaultInjector(SaveFaultInjector injector, void* context) {
  saving::g_injector = injector;
  saving::g_injectorContext = context;
}

namespace {

// Longer names do not fit in a file name (255 bytes, or UTF-16 units) once ".", ".orvtmp-", a machine name
// of up to 64 characters, a process number and six random letters are added.
constexpr std::size_t MaxStem = 154;
constexpr std::size_t HashedStemPrefix = MaxStem - 9;  // "~" and eight hex digits follow

// ".<stem>.<kind>-"
std::string namePrefix(const std::string& fileName, std::string_view kind) {
  return "." + nameStem(fileName) + "." + std::string(kind) + "-";
}

}  // namespace

std::string nameStem(const std::string& fileName) {
  if (fileName.size() <= MaxStem) return fileName;
  std::size_t keep = HashedStemPrefix;
#ifndef _WIN32
  // A UTF-8 character is not cut in two.
  while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
#endif
  static const char Hex[] = "0123456789abcdef";
  std::uint64_t hash = contentHash(fileName);
  std::string stem = fileName.substr(0, keep) + "~";
  for (int i = 0; i < 8; ++i, hash >>= 4) stem += Hex[hash & 0xF];
  return stem;
}

std::string temporaryFileName(const std::string& fileName, const std::string& machine, long pid,
                              std::string_view unique) {
  return namePrefix(fileName, "orvtmp") + machine + "-" + std::to_string(pid) + "-" + std::string(unique);
}

std::optional<TemporaryFileOwner> temporaryFileOwner(const std::string& fileName, const std::string& name) {
  const std::string prefix = namePrefix(fileName, "orvtmp");
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string rest = name.substr(prefix.size());
  // machine-pid-unique; the machine name holds no "-" (machineName).
  const auto first = rest.find('-');
  const auto second = first == std::string::npos ? first : rest.find('-', first + 1);
  if (first == 0 || second == std::string::npos || second == first + 1 || second + 1 >= rest.size())
    return std::nullopt;
  TemporaryFileOwner owner;
  owner.Machine = rest.substr(0, first);
  long pid = 0;
  for (std::size_t i = first + 1; i < second; ++i) {
    const char c = rest[i];
    if (c < '0' || c > '9' || pid > 100000000) return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  owner.Pid = pid;
  return owner;
}

namespace {

// A path the save refuses as it stands: a link it must not follow, one it cannot look at, or no regular
// file. nullopt when it may go on.
std::optional<SaveResult> refusedPath(const PathInfo& info) {
  if (!info.RefusedLink.empty()) {
    SaveResult result = failed(SaveFailure::LinkNotFollowed);
    result.Link = info.RefusedLink;
    return result;
  }
  if (info.Error.Code != 0) return failed(failureOfSystemError(info.Error.Code), info.Error);
  if (info.Stat.Kind != FileKind::Missing && info.Stat.Kind != FileKind::Regular) {
    SaveResult result = failed(SaveFailure::NotRegularFile);
    result.Kind = info.Stat.Kind;
    return result;
  }
  return std::nullopt;
}

// The look at the path that the save goes by: a read-only file is another process's edit lock (or was
// made read-only on purpose) and is never written, also where the system would let this process write it;
// a reader's lock goes within milliseconds, so it is waited for once.
std::optional<SaveResult> lookAtPath(const std::string& path, PathInfo& info) {
  info = inspectPath(path);
  for (int look = 0; look < 2; ++look) {
    if (auto refused = refusedPath(info)) return refused;
    if (info.Stat.Kind != FileKind::Regular || !IsConfigLocked(info.File)) return std::nullopt;
    if (look == 1 || !waitUntilUnlocked(info.File)) return failed(SaveFailure::ReadOnlyFile);
    info = inspectPath(path);
  }
  return std::nullopt;
}

// Checks what the save is given against what was loaded and says how a new file is to look: as the file
// there, or as the one loaded where that was deleted since.
std::optional<SaveResult> checkAgainstLoaded(const PathInfo& info, const SaveOptions& options, NewFile& shape) {
  const FileFingerprint& loaded = *options.Loaded;
  // The path must still lead where it led: a link put in place of the file, or one that now points
  // elsewhere, is never written through, whatever the user says.
  if (!loaded.File.empty() && info.File != loaded.File) return failed(SaveFailure::NotTheLoadedFile);
  if (info.Stat.Kind == FileKind::Regular) {
    const bool sameFileAsLoaded = loaded.Exists && info.Stat.Device == loaded.Device && info.Stat.Inode == loaded.Inode;
    // Another name of some other file put in its place: writing in place would change that file.
    if (loaded.Exists && !sameFileAsLoaded && info.Stat.Links > 1) return failed(SaveFailure::NotTheLoadedFile);
    // What costs no read is told at once; the content is compared under the save's lock, right before the
    // file is replaced or rewritten (writeContent).
    if (!options.Overwrite && (!loaded.Exists || info.Stat.Size != loaded.Size))
      return failed(SaveFailure::ChangedSinceLoading);
  } else if (loaded.Exists) {
    // Deleted since it was loaded: it comes back as it was.
    shape.Mode = loaded.Mode | OwnerWriteBit;
    shape.KeepOwner = true;
    shape.Owner = loaded.Owner;
    shape.Group = loaded.Group;
  }
  return std::nullopt;
}

}  // namespace

SaveResult saveSafely(const std::string& path, std::string_view content, const SaveOptions& options) {
  if (path.empty()) return failed(SaveFailure::NoPath);
  if (fails(SaveStep::Check)) return failedWith(errno);
  PathInfo info;
  if (auto refused = lookAtPath(path, info)) return std::move(*refused);
  NewFile shape;
  shape.Mode = info.Stat.Mode | OwnerWriteBit;
  shape.KeepOwner = shape.MustKeepOwner = info.Stat.Kind == FileKind::Regular;
  shape.Owner = info.Stat.Owner;
  shape.Group = info.Stat.Group;
  if (options.Loaded)
    if (auto refused = checkAgainstLoaded(info, options, shape)) return std::move(*refused);
  if (info.Stat.Kind == FileKind::Missing && !shape.KeepOwner) shape.Mode = newFileMode();
  return writeContent(info.File, info.Stat, content, shape, options);
}

}  // namespace orv
