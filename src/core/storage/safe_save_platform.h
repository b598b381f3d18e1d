#pragma once

// What the safe save's policy (safe_save.cpp) and each platform's steps (safe_save_posix.cpp,
// safe_save_windows.cpp) share. Private to these three files.

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/file_access.h"
#include "storage/fingerprint.h"
#include "storage/safe_save.h"
#include "storage/system_error.h"

namespace orv::saving {

// Whether the test seam fails this step; errno then holds the cause it chose (EIO when it chose none).
bool fails(SaveStep step);

SaveResult failed(SaveFailure failure, SystemError error = {});
// The failure that the errno value of a step that creates or writes a file stands for.
SaveFailure failureOf(int error);
// The failure that errno value `error` stands for, with the error.
SaveResult failedWith(int error);

// Six random letters and digits, for the name of a file that a save makes.
std::string uniquePart();

// What `file` holds once the save wrote `content` into it, as `stat` shows it afterwards.
FileFingerprint fingerprintOf(const std::string& file, const FileStat& stat, std::string_view content);

// How a file created in the save's place is to look.
struct NewFile {
  std::uint32_t Mode = 0;
  bool KeepOwner = false;      // give it Owner and Group (where this process may)
  bool MustKeepOwner = false;  // ... and write in place instead where it may not
  std::uint32_t Owner = 0;
  std::uint32_t Group = 0;
};

// Each platform's part.

// The failure that a system error (SystemError::Code: errno on POSIX, GetLastError on Windows) stands for.
SaveFailure failureOfSystemError(int code);
// The mode a new file gets from this process: read and write for all, less what the umask takes away.
std::uint32_t newFileMode();
// The new content into `file` (a regular file, or none yet, as `old` shows it), as `shape` says, after the
// checks that `options` ask for, made as late as the platform allows.
SaveResult writeContent(const std::string& file, const FileStat& old, std::string_view content, const NewFile& shape,
                        const SaveOptions& options);

}  // namespace orv::saving
