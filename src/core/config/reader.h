#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "config/file_format.h"
#include "config/findings.h"
#include "config/model.h"

namespace orv {

enum class Section { Sync, Import, Timer, Mftp };

// Reads orv.cfg at `path` into `model`, one pass per section (synchronizer, import, timer, MFTP), each
// under the edit lock: a section is skipped when the file is locked as it begins; otherwise the lock is
// taken, the section read and the lock released. Never throws; bad content is replaced, skipped or
// dropped. Returns Editable: true when the path is empty, no file is there, or some section found the
// file unlocked; false when every section found it locked.
bool LoadConfig(const std::string& path, TCfgModel& model, ReadFindings* findings = nullptr);

// One section pass over the bytes of a file. Returns false when the section's start marker is missing
// (its part of the model stays as it was).
bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// One section pass that reads the open `file` as it goes, no further than the section's end (in blocks
// of `blockSize` bytes). Returns false when the start marker is missing or the file cannot be read; after
// a read error the model and the findings are as they were before the pass.
bool readSection(Section section, std::FILE* file, TCfgModel& model, ReadFindings* findings = nullptr,
                 std::size_t blockSize = LineCursor::DefaultBlockSize);

// All four section passes over the same bytes, in the editor's order, without the file and its lock.
void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// Adds a note for every line that no section pass made use of and that is not empty once normalised.
void noteIgnoredLines(std::string_view content, ReadFindings& findings);

// The whole file as the reader sees it: cut at the first 0x1A byte. nullopt-like false when unreadable.
bool readConfigBytes(const std::string& path, std::string& content);

}  // namespace orv
