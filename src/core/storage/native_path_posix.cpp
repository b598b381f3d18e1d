/*
 * Outside Windows the core's path bytes are the file system's own, so every conversion passes them
 * through unchanged.
 */
#include <filesystem>
#include <string>

#include "storage/native_path.h"

namespace orv {

namespace fs = std::filesystem;

std::filesystem::path nativePath(const std::string& path) { return fs::path(path); }

std::string corePath(const std::filesystem::path& path) { return path.native(); }

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace orv
