#pragma once

#include <string>

namespace orv {

// The edit lock between processes is the read-only attribute of the configuration file itself. On POSIX
// that attribute is the owner's write permission bit: clear means read-only, that is, locked.

// True when the file is read-only, and also when its attributes cannot be read (no such file).
bool IsConfigLocked(const std::string& path);
// Make the file read-only / writable, leaving every other attribute as it was. Failures are ignored.
void LockConfig(const std::string& path);
void UnlockConfig(const std::string& path);

// Whether a file (not a folder) is there.
bool configFileExists(const std::string& path);

}  // namespace orv
