#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

#include "cli.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // format prints the file's own bytes, CR LF included, and dump and check print lines ended by LF: a
  // text-mode standard output would add a CR before every LF ("format orv.cfg > new.cfg" would write
  // CR CR LF).
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  return orv::cli::run(args, std::cout, std::cerr);
}
