#include <windows.h>

#include <string>

#include "storage/native_path.h"
#include "storage/system_error.h"

namespace orv {

// The system's own text for a GetLastError value, in the core's text. The C++ library of MinGW gives the C
// library's text for the errno of the same number instead ("No such process" for "path not found").
SystemError systemError(int code) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text) message = coreText(std::wstring_view(text, length));
  if (text) ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  if (message.empty()) message = "system error " + std::to_string(code);
  return {code, message};
}

SystemError lastSystemError() { return systemError(static_cast<int>(::GetLastError())); }

}  // namespace orv
