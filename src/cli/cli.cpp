#include "cli.h"

#include <cstdlib>
#include <ctime>
#include <ostream>

#include "config/edit_lock.h"
#include "check_report.h"
#include "json_dump.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "text/codepage1250.h"

namespace orv::cli {

namespace {

constexpr const char* Usage =
    "Usage: orvcfg-cli COMMAND FILE [OPTIONS]\n"
    "\n"
    "Reads an Orvane configuration file (orv.cfg) exactly as the configuration editor does.\n"
    "\n"
    "Commands:\n"
    "  dump FILE               print what the editor holds after loading FILE, as JSON (UTF-8)\n"
    "  format FILE [--in-place]\n"
    "                          print the bytes the editor would save for FILE without edits;\n"
    "                          with --in-place, save them to FILE (the edit lock is respected)\n"
    "  check FILE              list what the editor's next save would drop or change\n"
    "\n"
    "Options:\n"
    "  --help                  show this help\n"
    "  --version               show the version\n"
    "\n"
    "Exit status: 0 success; 1 check found warnings; 2 the file is locked or cannot be read or\n"
    "written, or the command line is wrong; 3 format: the main settings would not pass the check\n"
    "the editor makes before saving.\n"
    "\n"
    "format stamps the header with the current local time, or with SOURCE_DATE_EPOCH when set.\n";

int usageError(std::ostream& err, const std::string& message) {
  err << "orvcfg-cli: " << message << "\nTry 'orvcfg-cli --help'.\n";
  return ExitFileError;
}

// The editor's load, with the same lock policy. Fails (with a message) when there is no file to read,
// it is locked, or it cannot be read.
bool load(const std::string& path, TCfgModel& model, std::ostream& err, ReadFindings* findings = nullptr,
          bool* editableOut = nullptr, LoadStatus* statusOut = nullptr) {
  if (!configFileExists(path)) {
    err << "orvcfg-cli: " << path << ": no such file\n";
    return false;
  }
  const bool locked = IsConfigLocked(path);
  if (!locked) {
    std::string probe;  // freed before the load, which reads the file again
    if (!readConfigBytes(path, probe)) {
      err << "orvcfg-cli: " << path << ": cannot be read\n";
      return false;
    }
  }
  const LoadResult result = LoadConfig(path, model, findings);
  if (editableOut) *editableOut = result.editable();
  if (statusOut) *statusOut = result.Status;
  return true;
}

std::tm headerTime() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (end && *end == '\0') {
      const auto t = static_cast<std::time_t>(seconds);
      std::tm local{};
#ifdef _WIN32
      localtime_s(&local, &t);
#else
      localtime_r(&t, &local);
#endif
      return local;
    }
  }
  return currentLocalTime();
}

int dump(const std::string& path, std::ostream& out, std::ostream& err) {
  TCfgModel model;
  bool editable = false;
  if (!load(path, model, err, nullptr, &editable)) return ExitFileError;
  writeDumpJson(out, model, editable);
  return ExitOk;
}

int format(const std::string& path, bool inPlace, std::ostream& out, std::ostream& err) {
  TCfgModel model;
  bool editable = false;
  if (!load(path, model, err, nullptr, &editable)) return ExitFileError;
  if (!editable) {
    err << "orvcfg-cli: " << path << ": the file is locked (read-only)\n";
    return ExitFileError;
  }
  TSyncFields fields = LoadSyncControls(model.Main);
  if (const auto bad = ValidateSyncFields(fields)) {
    err << "orvcfg-cli: " << path << ": the field " << syncFieldName(*bad) << " holds an invalid value \""
        << cp1250ToUtf8(fieldText(fields, *bad)) << "\"; the editor would refuse to save\n";
    return ExitInvalidMain;
  }
  const std::tm time = headerTime();
  if (inPlace) {
    if (!SaveConfig(path, model, fields, time).ok()) {
      err << "orvcfg-cli: " << path << ": cannot be written (locked, or no permission)\n";
      return ExitFileError;
    }
    return ExitOk;
  }
  out << formatConfig(model, fields, time);
  return ExitOk;
}

int check(const std::string& path, std::ostream& out, std::ostream& err) {
  TCfgModel model;
  ReadFindings findings;
  LoadStatus status = LoadStatus::Loaded;
  if (!load(path, model, err, &findings, nullptr, &status)) return ExitFileError;
  std::string content;
  const bool locked = status == LoadStatus::Locked;
  if (locked || !readConfigBytes(path, content)) {
    err << "orvcfg-cli: " << path << (locked ? ": the file is locked (read-only)\n" : ": cannot be read\n");
    return ExitFileError;
  }
  noteIgnoredLines(content, findings);
  noteSaveChanges(model, findings);
  findings.sortByLine();
  for (const Finding& f : findings.all())
    out << path << ':' << f.Line << ": " << (f.Severity == Finding::Kind::Warning ? "warning" : "note") << ": "
        << cp1250ToUtf8(f.Text) << '\n';
  return findings.warningCount() > 0 ? ExitWarnings : ExitOk;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  bool inPlace = false;
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << Usage;
      return ExitOk;
    }
    if (arg == "--version") {
      out << "orvcfg-cli " << ORVCFG_VERSION << '\n';
      return ExitOk;
    }
    if (arg == "--in-place")
      inPlace = true;
    else if (arg.size() > 1 && arg[0] == '-')
      return usageError(err, "unknown option '" + arg + "'");
    else
      positional.push_back(arg);
  }
  if (positional.empty()) return usageError(err, "missing command");
  const std::string& command = positional[0];
  if (command != "dump" && command != "format" && command != "check")
    return usageError(err, "unknown command '" + command + "'");
  if (positional.size() != 2) return usageError(err, command + " takes exactly one FILE");
  if (inPlace && command != "format") return usageError(err, "--in-place belongs to format");
  const std::string& path = positional[1];
  if (command == "dump") return dump(path, out, err);
  if (command == "format") return format(path, inPlace, out, err);
  return check(path, out, err);
}

}  // namespace orv::cli
