#include "config/config_path.h"

namespace orv {

std::string InitConfigPath(std::string_view executableDir, const std::vector<std::string>& arguments) {
  std::string path(executableDir);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += "orv.cfg";
  for (const auto& argument : arguments) ApplyConfigSwitch(path, argument);
  return path;
}

void ApplyConfigSwitch(std::string& configPath, std::string_view argument) {
  if (isConfigSwitch(argument)) configPath = std::string(argument.substr(2));
}

bool isConfigSwitch(std::string_view argument) {
  // Only the second character is looked at: "/c", "-c", "xC" all make a switch.
  return argument.size() >= 2 && (argument[1] == 'C' || argument[1] == 'c');
}

}  // namespace orv
