#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace orv {

// The one way from a path in the core's text to the file system, for every file-system call of the core.
// On Windows the core's text (code page 1250) becomes UTF-16 and every call takes the wide API: the narrow
// one reads the bytes in whatever ANSI code page the machine has, and std::filesystem reads them as
// another code page again, so two calls would reach two different files. Elsewhere the bytes are the file
// system's own and pass unchanged.
std::filesystem::path nativePath(const std::string& path);
// The reverse, for names found on disk. On Windows a character that code page 1250 lacks becomes "?".
std::string corePath(const std::filesystem::path& path);
// fopen through nativePath.
std::FILE* openFile(const std::string& path, const char* mode);

#ifdef _WIN32
// Text of the wide API (a path, an argument, a system message) in the core's text; a character that code
// page 1250 lacks becomes `missing`.
std::string coreText(std::wstring_view wide, char missing = '?');
#endif

}  // namespace orv
