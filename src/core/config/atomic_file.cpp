#include "config/atomic_file.h"

#include <cstdio>
#include <filesystem>

#ifdef _WIN32
#include <cstdio>
#include <random>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orv {

namespace fs = std::filesystem;

namespace {

SaveFaultInjector g_injector = nullptr;
void* g_injectorContext = nullptr;

bool fails(SaveStep step) { return g_injector && g_injector(step, g_injectorContext); }

fs::path resolvedTarget(const std::string& path) {
  std::error_code ec;
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) return resolved;
  }
  return target;
}

fs::path folderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

#ifndef _WIN32

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    if (fails(SaveStep::Write)) return false;
    const std::string_view chunk = content.substr(0, SaveChunkSize);
    const ssize_t written = ::write(fd, chunk.data(), chunk.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

#endif

}  // namespace

FileHandle openFileForReading(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return nullptr;  // a folder opens, but it holds no bytes to read
  return FileHandle(std::fopen(path.c_str(), "rb"));
}

bool readFileBytes(const std::string& path, std::string& content) {
  const FileHandle handle = openFileForReading(path);
  std::FILE* const file = handle.get();
  if (!file) return false;
  // Resizing to the size the buffer already has (the next read of the same file) writes nothing.
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    content.resize(static_cast<std::size_t>(size));
    content.resize(std::fread(content.data(), 1, content.size(), file));
    // A file that grew meanwhile is read to its end.
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) content.append(chunk, got);
    ok = !std::ferror(file);
  }
  if (!ok) content.clear();
  return ok;
}

void setSaveFaultInjector(SaveFaultInjector injector, void* context) {
  g_injector = injector;
  g_injectorContext = context;
}

#ifndef _WIN32

bool replaceFileAtomically(const std::string& path, std::string_view content) {
  const fs::path target = resolvedTarget(path);
  std::string temp = (folderOf(target) / ("." + target.filename().string() + ".XXXXXX")).string();
  if (fails(SaveStep::Create)) return false;
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  bool ok = writeAll(fd, content) && !fails(SaveStep::Sync) && ::fsync(fd) == 0;
  if (ok) {
    // The new file takes the place of the old one, so it takes its permission bits (and, where allowed,
    // its owner) too.
    ok = ::fchmod(fd, replacing ? (old.st_mode & 07777) : newFileMode()) == 0;
    if (ok && replacing && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only root may give a file away; anyone else keeps the file as their own.
    }
  }
  if (::close(fd) != 0 || fails(SaveStep::Close)) ok = false;
  if (ok && (fails(SaveStep::Rename) || ::rename(temp.c_str(), target.c_str()) != 0)) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

#else

bool replaceFileAtomically(const std::string& path, std::string_view content) {
  const fs::path target = resolvedTarget(path);
  std::random_device rd;
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temp = folderOf(target) / ("." + target.filename().string() + "." + std::to_string(rd()));
    FILE* file = std::fopen(temp.string().c_str(), "wbx");
    if (!file) continue;
    bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok && fs::exists(target, ec)) fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
      fs::remove(temp, ec);
      return false;
    }
    return true;
  }
  return false;
}

#endif

}  // namespace orv
