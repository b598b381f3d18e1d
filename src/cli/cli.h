#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orv::cli {

// Exit codes of orvcfg-cli.
inline constexpr int ExitOk = 0;
inline constexpr int ExitWarnings = 1;     // check: the file has warnings
inline constexpr int ExitFileError = 2;    // the file is locked or cannot be read or written; usage errors
inline constexpr int ExitInvalidMain = 3;  // format: the main settings would not pass the check before saving

// Runs orvcfg-cli with `args` (without the program name). Output that quotes the file is UTF-8.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orv::cli
