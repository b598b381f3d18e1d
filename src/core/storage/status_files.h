#pragma once

#include <string>

namespace orv {

// The service's status files and its error log, looked for in the current directory.
inline constexpr const char* StatusFileNames[] = {"status.syn", "status.tim", "status.imp", "status.mft"};
inline constexpr const char* ErrorLogName = "error.log";

// Leaves the file empty, creating it when it is missing. A read-only file is not touched, even where the
// operating system would let this process write it: false then, and on any other failure.
bool emptyFile(const std::string& path);

}  // namespace orv
