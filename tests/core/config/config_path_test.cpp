/*
 * Checks how InitConfigPath picks the configuration file from the executable's folder and the
 * command-line arguments, and how ApplyConfigSwitch updates a path for one argument. An argument
 * counts as a switch when it has at least two characters and its second is c or C, whatever its
 * first; the rest after those two becomes the path unchanged. Without a switch the result is
 * orv.cfg beside the executable, and when there are several switches the last one wins.
 */
#include "config/config_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// One row of the table: what names the case in the failure trace, and expected is the exact string
// InitConfigPath must return, an empty one included.
struct PathCase {
  const char* what;
  std::string executableDir;
  std::vector<std::string> arguments;
  std::string expected;
};

// Traced: the folder /opt/orvane/bin has no trailing separator, so a slash is added before
// orv.cfg; the argument /cd:\cfg\orv.cfg has c in second place, so d:\cfg\orv.cfg is taken as it
// stands.
TEST(ConfigPathTest, ExecutableFolderAndSwitches) {
  const std::string beside = "/opt/orvane/bin/orv.cfg";
  const std::vector<PathCase> cases = {
      {"no arguments: beside the executable", "/opt/orvane/bin/", {}, beside},
      {"separator added when the folder lacks it", "/opt/orvane/bin", {}, beside},
      {"backslash counts as a trailing separator", "C:\\ORV\\", {}, "C:\\ORV\\orv.cfg"},
      {"slash switch with a drive path", "/opt/orvane/bin/", {"/cd:\\cfg\\orv.cfg"}, "d:\\cfg\\orv.cfg"},
      {"hyphen and upper-case C", "/opt/orvane/bin/", {"-Cx"}, "x"},
      {"any first character, nothing after the c", "/opt/orvane/bin/", {"xc"}, ""},
      {"slash and c alone give an empty path", "/opt/orvane/bin/", {"/c"}, ""},
      {"slash and C alone give an empty path", "/opt/orvane/bin/", {"/C"}, ""},
      {"first character not examined, even a C", "/opt/orvane/bin/", {"Ccfoo.cfg"}, "foo.cfg"},
      {"plain path: second character is a colon", "/opt/orvane/bin/", {"c:\\data\\x.cfg"}, beside},
      {"plain relative path", "/opt/orvane/bin/", {"data/x.cfg"}, beside},
      {"last switch wins, relative as given", "/opt/orvane/bin/", {"/ca.cfg", "/cb.cfg"}, "b.cfg"},
      {"a later non-switch does not undo a switch", "/opt/orvane/bin/", {"/ca.cfg", "c:\\data\\x.cfg"}, "a.cfg"},
      {"a later empty switch wins too", "/opt/orvane/bin/", {"/ca.cfg", "/c"}, ""},
      {"arguments shorter than two characters", "/opt/orvane/bin/", {"", "c", "C", "/"}, beside},
      {"short arguments after a switch keep it", "/opt/orvane/bin/", {"/ca.cfg", "c", ""}, "a.cfg"},
      {"rest taken unchanged: no trimming", "/opt/orvane/bin/", {"/c  my orv.cfg  "}, "  my orv.cfg  "},
      {"rest taken unchanged: case and switches inside", "/opt/orvane/bin/", {"/cC:/CFG/-cX.CFG"}, "C:/CFG/-cX.CFG"},
      {"second character only: a c further on is no switch", "/opt/orvane/bin/", {"--config=x.cfg"}, beside},
      {"no check that the file exists", "/opt/orvane/bin/", {"/c/nowhere/at/all.cfg"}, "/nowhere/at/all.cfg"},
      // Only a to z change case: a byte above 127 in second place is never a C.
      {"non-ASCII second character", "/opt/orvane/bin/", {"/\xC8x.cfg", "/\xE8x.cfg"}, beside},
  };
  for (const auto& c : cases) {
    // The trace names the failing row, since every case runs through the same EXPECT_EQ.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InitConfigPath(c.executableDir, c.arguments), c.expected);
  }
}

TEST(ConfigPathTest, ApplyConfigSwitchChangesOnlyForASwitch) {
  struct Case {
    std::string argument;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/cnew.cfg", "new.cfg"}, {"-cnew.cfg", "new.cfg"}, {"/C", ""},          {"ab", "old.cfg"},
      {"x", "old.cfg"},         {"", "old.cfg"},          {"c:\\x", "old.cfg"}, {"/Dnew.cfg", "old.cfg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("argument \"" + c.argument + "\"");
    // Each argument starts from the same old path, so an argument that is not a switch must leave
    // old.cfg as it was, as with /Dnew.cfg, whose second character is D.
    std::string path = "old.cfg";
    ApplyConfigSwitch(path, c.argument);
    EXPECT_EQ(path, c.expected);
  }
}

}  // namespace
}  // namespace orv
