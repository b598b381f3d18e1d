#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "storage/native_path.h"
#endif

#include "cli.h"
#include "storage/file_lock.h"

#ifdef _WIN32

namespace {

// The arguments as the core takes paths: in code page 1250. They are taken from the wide command line,
// since the narrow argv holds only what the machine's ANSI code page can, with "?" for the rest (and "?"
// is a wildcard to the mask check). Empty when an argument has a character that code page 1250 lacks:
// such a path names no file that the core could reach.
std::optional<std::vector<std::string>> argumentsInCodePage1250(std::ostream& err) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) {
    err << "orvcfg-cli: cannot read the command line\n";
    return std::nullopt;
  }
  std::vector<std::string> args;
  bool ok = true;
  for (int i = 1; i < count && ok; ++i) {
    // A null never stands in an argument, so it marks a character without a byte in the code page.
    std::string text = orv::coreText(wide[i], '\0');
    if (text.find('\0') != std::string::npos) {
      err << "orvcfg-cli: argument " << i << " has a character that code page 1250 does not have; "
          << "orv.cfg and its paths are in code page 1250\n";
      ok = false;
    }
    args.push_back(std::move(text));
  }
  ::LocalFree(wide);
  if (!ok) return std::nullopt;
  return args;
}

}  // namespace

int main() {
  // format prints the file's own bytes, CR LF included, and dump and check print lines ended by LF: a
  // text-mode standard output would add a CR before every LF ("format orv.cfg > new.cfg" would write
  // CR CR LF).
  _setmode(_fileno(stdout), _O_BINARY);
  // Ctrl-C never leaves the file read-only, nor a save in place half done; after a save the exit status says
  // how it went.
  orv::releaseLocksOnSignals();
  orv::reportSavesDespiteLaterSignals();
  const auto args = argumentsInCodePage1250(std::cerr);
  if (!args) return orv::cli::ExitFileError;
  return orv::cli::run(*args, std::cout, std::cerr);
}

#else

int main(int argc, char** argv) {
  // Ctrl-C, a closed terminal or kill never leave the file read-only, nor a save in place half done; a
  // signal after a save has put its content in place no longer changes the exit status that says so.
  orv::releaseLocksOnSignals();
  orv::reportSavesDespiteLaterSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  return orv::cli::run(args, std::cout, std::cerr);
}

#endif
