#pragma once

#include <string>

namespace orv {

// An error that the operating system reported: its number (errno on POSIX, GetLastError on Windows) and
// the system's own text for it, so that a message can say the real cause.
struct SystemError {
  int Code = 0;
  std::string Message;

  bool operator==(const SystemError&) const = default;
};
// The error with the system's text for `code`: an errno value on POSIX, a GetLastError value on Windows.
SystemError systemError(int code);
// The calling thread's last error (errno on POSIX, GetLastError on Windows).
SystemError lastSystemError();
// An errno value with its text, on every platform (the C library's errors, EIO for a read that failed).
SystemError errnoError(int code);

}  // namespace orv
