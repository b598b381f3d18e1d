#pragma once

// What the command-line tests share: running the tool in process, the environment, and files in a test's
// own folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "test_support.h"

namespace orv {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

inline Result runCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Result r;
  r.code = cli::run(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Sets or removes one environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
public:
  ScopedEnv(std::string name, const char* value) : m_name(std::move(name)) {
    if (const char* old = std::getenv(m_name.c_str())) m_old = old;
    apply(value);
  }
  ~ScopedEnv() { apply(m_old ? m_old->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  void apply(const char* value) {
#ifdef _WIN32
    ::_putenv_s(m_name.c_str(), value ? value : "");  // an empty value removes the variable
    if (m_name == "TZ") ::_tzset();
#else
    if (value)
      ::setenv(m_name.c_str(), value, 1);
    else
      ::unsetenv(m_name.c_str());
    if (m_name == "TZ") ::tzset();
#endif
  }
  std::string m_name;
  std::optional<std::string> m_old;
};

// A copy of a file in the test's own folder, with the given mode: the CLI takes and releases the edit lock
// on the file it reads, so it must never work on the files of the repository.
inline std::string copyTo(const test::TempDir& dir, const std::string& source, unsigned mode = 0644,
                          const char* name = "orv.cfg") {
  const std::string path = dir.file(name);
  test::writeBytes(path, test::readBytes(source));
  test::setMode(path, mode);
  return path;
}

inline std::string writeFile(const test::TempDir& dir, std::string_view bytes, unsigned mode = 0644,
                             const char* name = "orv.cfg") {
  const std::string path = dir.file(name);
  test::writeBytes(path, bytes);
  test::setMode(path, mode);
  return path;
}

inline std::string examplePath() { return test::exampleFile("orv.cfg"); }

// The program itself, for what must run in a process of its own: two at once, as another user, or where a
// fault would hang it.
inline std::string cliProgram() { return ORVCFG_CLI_PROGRAM; }

}  // namespace orv
