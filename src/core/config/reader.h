#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/file_format.h"
#include "storage/fingerprint.h"
#include "config/findings.h"
#include "config/model.h"
#include "config/unseen_markers.h"

namespace orv {

// How a load ended. Only Loaded and NoFile let the editor save; every other outcome is view-only, because
// a save would write a model that misses something the file holds.
enum class LoadStatus {
  Loaded,           // every section the file holds was read
  NoFile,           // nothing at the path (or the path is empty): nothing read, and a save creates the file
  Locked,           // the file stayed read-only (the edit lock) through the wait; what was read before stays
  ReadError,        // the file could not be opened, broke off with a read error, or kept changing meanwhile
  UnseenData,       // it holds section markers the reader does not see as lines (LF line ends, text after 0x1A)
  NotRegularFile,   // a folder, FIFO, device or socket: refused before it was locked or opened
  LinkNotFollowed,  // a symbolic link of another user (see inspectPath): refused before it was locked or opened
  UnfinishedSave,   // read whole, but a save in place that broke off left its backup (Backup): the file may be
                    // half written, and the backup holds what it held before
};

struct LoadResult {
  LoadStatus Status = LoadStatus::NoFile;
  FileKind Kind = FileKind::Missing;  // what stood at the path (NotRegularFile: which kind)
  SystemError Error;                  // ReadError: the system's cause (Code 0: the file kept changing)
  std::string Link;                   // LinkNotFollowed: the link
  std::vector<UnseenMarker> Unseen;   // UnseenData: each marker not seen, and why
  std::string Backup;                 // UnfinishedSave: the backup that the save left
  // What was loaded, for the check before a save (SaveOptions::Loaded). Exists is false for NoFile.
  FileFingerprint Fingerprint;

  bool editable() const { return Status == LoadStatus::Loaded || Status == LoadStatus::NoFile; }
};

// Reads orv.cfg at `path` into `model`, one pass per section (synchronizer, import, timer, MFTP), each
// under the edit lock: the lock is awaited (waitUntilUnlocked), taken, the file read whole and its section
// read from those bytes, and the lock released. A file that changed between two passes is read again from
// the start. Never throws; bad content is replaced, skipped or dropped. With `findings`, what the reader
// noticed, including every unseen marker and, when every pass ran, every line that no pass made use of.
LoadResult LoadConfig(const std::string& path, TCfgModel& model, ReadFindings* findings = nullptr);

// One section pass over the bytes of a file: from the line of the section's start marker to its end
// marker or the end of the file. Returns false when the start marker is missing (its part of the model
// stays as it was).
bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// All four section passes over the same bytes, in the editor's order, without the file and its lock.
void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// Adds a finding for every line that no section pass made use of and that is not empty once normalised.
void noteIgnoredLines(std::string_view content, ReadFindings& findings);
// The same notes handed to `note` one by one, in the order of the lines, without keeping them: a file of
// many short lines would take many times its size in memory as findings.
void forEachIgnoredLine(std::string_view content, const ReadFindings& findings,
                        const std::function<void(Finding)>& note);

// The line as a finding quotes it: without its comment and the codes 0 to 32 around it, case as it stands.
std::string lineAsItStands(std::string_view raw);

// The whole file; false when it is missing, not a regular file or cannot be read.
bool readConfigBytes(const std::string& path, std::string& content);

}  // namespace orv
