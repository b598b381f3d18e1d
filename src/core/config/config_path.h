#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// "orv.cfg" in the folder of the executable (which ends in a path separator), then every command-line
// argument in turn through ApplyConfigSwitch; the last switch wins.
std::string InitConfigPath(std::string_view executableDir, const std::vector<std::string>& arguments);

// An argument whose second character is C or c names the file: the path is the rest of the argument from
// its third character, unchanged. Any other argument is ignored.
void ApplyConfigSwitch(std::string& configPath, std::string_view argument);
// Whether ApplyConfigSwitch takes `argument` as the file's path.
bool isConfigSwitch(std::string_view argument);

}  // namespace orv
