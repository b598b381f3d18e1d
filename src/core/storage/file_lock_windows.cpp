#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "storage/edit_lock.h"
#include "storage/file_lock.h"
#include "storage/native_path.h"

namespace orv {

namespace {

// The files whose read-only attribute a section pass of this process set. The console's control handler
// runs in a thread of its own, so a mutex guards them.
std::mutex g_heldMutex;
std::vector<std::wstring> g_held;
std::atomic<int> g_deferring{0};

void clearHeldReadOnly() {
  std::lock_guard<std::mutex> lock(g_heldMutex);
  for (const std::wstring& file : g_held) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      ::SetFileAttributesW(file.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  g_held.clear();
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      // A save that is putting its file in place finishes first (the system gives a closing console a few
      // seconds).
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (g_deferring.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      clearHeldReadOnly();
      break;
    }
    default:
      break;
  }
  return FALSE;  // the default handler ends the process
}

// Others may read the file while a pass reads it, but not write, rename, replace or delete it: a save of
// this program (or another) waits until the pass is over.
constexpr DWORD ShareWhileReading = FILE_SHARE_READ;

}  // namespace

ReadHold::Outcome ReadHold::take(const std::string& file, FileStat& stat, SystemError& error) {
  release();
  stat = FileStat{};
  error = SystemError{};
  if (!lockWhenUnlocked(file)) return Outcome::Locked;
  m_path = file;
  m_setReadOnly = true;
  {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    g_held.push_back(nativePath(file).wstring());
  }
  // Opened as openRegularFile does, with the narrower sharing.
  const HANDLE handle = ::CreateFileW(nativePath(file).c_str(), GENERIC_READ, ShareWhileReading, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_SHARING_VIOLATION) {
      // Another program has it open for writing: a pass must not fail for that; it reads as others may.
      FileHandle shared = openRegularFile(file, stat, error);
      if (!shared) {
        release();
        return Outcome::Failed;
      }
      m_handle = std::move(shared);
      return Outcome::Held;
    }
    error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? errnoError(ENOENT)
                                                                         : systemError(static_cast<int>(code));
    release();
    return Outcome::Failed;
  }
  stat = statOfOpenHandle(handle);
  if (stat.Kind != FileKind::Regular) {
    ::CloseHandle(handle);
    release();
    return Outcome::Failed;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error = errnoError(errno);
    ::CloseHandle(handle);
    release();
    return Outcome::Failed;
  }
  m_handle.reset(::_fdopen(fd, "rb"));
  if (!m_handle) {
    error = errnoError(errno);
    ::_close(fd);
    release();
    return Outcome::Failed;
  }
  return Outcome::Held;
}

void ReadHold::release() {
  m_handle.reset();
  if (m_setReadOnly) {
    UnlockConfig(m_path);
    std::lock_guard<std::mutex> lock(g_heldMutex);
    const std::wstring native = nativePath(m_path).wstring();
    for (auto it = g_held.begin(); it != g_held.end(); ++it)
      if (*it == native) {
        g_held.erase(it);
        break;
      }
  }
  m_setReadOnly = false;
  m_path.clear();
}

void releaseLocksOnSignals() { ::SetConsoleCtrlHandler(&onConsoleEvent, TRUE); }

// On Windows a console event ends the process as before, also once a save is done (docs/windows.md).
void reportSavesDespiteLaterSignals() {}
void noteSaveDone() {}

SignalsDeferred::SignalsDeferred() { ++g_deferring; }
SignalsDeferred::~SignalsDeferred() { --g_deferring; }

}  // namespace orv
