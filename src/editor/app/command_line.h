#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace orv {

// What the editor starts with, as the core takes it: the executable's folder (with its trailing separator)
// and the command line without the program.
struct StartArguments {
  std::string ExecutableDir;
  std::vector<std::string> Arguments;
  // Not empty when the file the editor would edit has a path that the core cannot reach: why, for the
  // user. The editor then says so and ends without opening anything.
  QString Refusal;
};

// The start from Unicode texts (on Windows the wide command line and the executable's folder). On Windows
// paths reach the core in code page 1250, whatever the machine's ANSI code page is; a path with a
// character that code page 1250 lacks would name another file (or none), so the file that the command
// line and the folder select is refused then, and only that one: an argument that selects nothing is
// ignored, as every other argument that is no switch.
StartArguments startArguments(const QString& executableDir, const QStringList& arguments);

}  // namespace orv
