#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace orv {

// The whole file into `content` (its buffer is reused). False, with `content` unspecified, when the file
// is missing, is a folder, or cannot be read.
bool readFileBytes(const std::string& path, std::string& content);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;
// The file opened for reading bytes; null when it is missing, is a folder, or cannot be opened.
FileHandle openFileForReading(const std::string& path);

// Writes `content` to a new temporary file in the folder of `path` and renames it over `path`, keeping the
// permission bits of the file it replaces. A symbolic link at `path` is followed, so the file it names is
// replaced. False on any failure; then `path` is untouched and no temporary file is left.
bool replaceFileAtomically(const std::string& path, std::string_view content);

// Test seam for the failures a save must survive: before each step the injector, when set, is asked
// whether that step fails. The content is written in chunks of SaveChunkSize bytes, one Write step each,
// so a failure can strike part of the way through.
enum class SaveStep { Create, Write, Sync, Close, Rename };
inline constexpr std::size_t SaveChunkSize = 64 * 1024;
using SaveFaultInjector = bool (*)(SaveStep step, void* context);
void setSaveFaultInjector(SaveFaultInjector injector, void* context);

}  // namespace orv
