#pragma once

#include <string>

#include "storage/file_access.h"

namespace orv {

// The service's status files and its error log, looked for in the current directory.
inline constexpr const char* StatusFileNames[] = {"status.syn", "status.tim", "status.imp", "status.mft"};
inline constexpr const char* ErrorLogName = "error.log";

// A status file or the error log as one read found it: its bytes, and what was read (the modification time
// of the file that was open, so it belongs to these bytes even when the service replaces the file at once).
struct StatusFileContent {
  FileContent Content;  // ok(): read whole
  FileStat Stat;        // Kind Missing when nothing could be opened
  // Nothing stands at the path (as against a file that is there but cannot be read now).
  bool missing() const;
};
// Reads the regular file at `path` whole; a folder, FIFO or device is refused without blocking.
StatusFileContent readStatusFile(const std::string& path);

// Leaves the file empty, creating it when it is missing. A read-only file is not touched, even where the
// operating system would let this process write it: false then, and on any other failure.
bool emptyFile(const std::string& path);

}  // namespace orv
