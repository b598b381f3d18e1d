/*
 * Implements the four commands of orvcfg-cli on top of the configuration core. run checks the
 * arguments and hands one FILE to dump, format, check or unlock. The first three read the file
 * through load(), which calls LoadConfig and reports on err any status that leaves nothing to
 * read; unlock calls clearStaleLock alone. A view-only load (locked, unseen sections, unfinished
 * save) reaches the command, which decides what it means: dump prints the model anyway, format
 * refuses, and check reports. The message builders in the anonymous namespace are shared by the
 * commands, and each command returns one of the Exit codes declared in cli.h.
 */
#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <ostream>

#include "check_report.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "json_dump.h"
#include "storage/edit_lock.h"
#include "text/codepage1250.h"

namespace orv::cli {

namespace {

// Printed to out by --help, and by -h, which it does not list. The exit statuses it names are
// ExitOk, ExitWarnings, ExitFileError and ExitInvalidMain in cli.h.
constexpr const char* Usage =
    "Usage: orvcfg-cli COMMAND FILE [OPTIONS]\n"
    "\n"
    "Reads an Orvane configuration file (orv.cfg) exactly as the configuration editor does.\n"
    "\n"
    "Commands:\n"
    "  dump FILE               print what the editor holds after loading FILE, as JSON (UTF-8)\n"
    "  format FILE [--in-place] [--force]\n"
    "                          print the bytes the editor would save for FILE without edits;\n"
    "                          with --in-place, save them to FILE (the edit lock is respected)\n"
    "  check FILE              list what the editor's next save would drop or change\n"
    "  unlock FILE             clear the edit lock (read-only attribute) that an editor which ended\n"
    "                          while it was reading left behind; only when no editor is reading FILE\n"
    "\n"
    "Options:\n"
    "  --force                 format: also a file that holds sections the reader cannot see (lines\n"
    "                          ended by LF alone, text after a 0x1A byte); a save drops them\n"
    "  --help                  show this help\n"
    "  --version               show the version\n"
    "\n"
    "Exit status: 0 success; 1 check found warnings; 2 the file is locked or cannot be read or\n"
    "written, or the command line is wrong; 3 format: the main settings would not pass the check\n"
    "the editor makes before saving.\n"
    "\n"
    "format stamps the header with the current local time, or with SOURCE_DATE_EPOCH when set.\n";

// A usage error returns the same status as a file error, 2, as the help text states; the message
// goes to err and points to --help.
int usageError(std::ostream& err, const std::string& message) {
  err << "orvcfg-cli: " << message << "\nTry 'orvcfg-cli --help'.\n";
  return ExitFileError;
}

// Used for a load that found the file locked, and for a save that failed on a read-only file when
// the system gave no error text.
std::string lockedMessage(const std::string& path) {
  return "the file is locked (read-only): an editor or orvcfg-cli is reading it, or one that ended while it was "
         "reading left the lock behind. When no editor is reading it, 'orvcfg-cli unlock " +
         path + "' clears the lock";
}

// A save of this program held the file's advisory lock (or its lease) longer than a load or a save waits:
// the file is not locked, and unlock would find nothing to clear.
std::string heldBySaveMessage() {
  return "another orvcfg-cli or editor is saving it and held it longer than the two seconds this command waits "
         "(the file is not locked: it is being rewritten); try again once that save is done";
}

// Worded to follow "path: ", like the other messages here; load, save and unlock outcomes all use
// it.
std::string notRegularMessage(FileKind kind) {
  return std::string("is ") + fileKindText(kind) + ", not a regular file; nothing was read or changed";
}

// `link` is the path of the link that was not followed, which can differ from the FILE named on
// the command line.
std::string linkMessage(const std::string& link) {
  return link + " is a symbolic link of another user (neither this user nor the owner of its folder); it is not "
                "followed, so nothing was read or changed";
}

// NotWhole and Unreadable return their own text, and only Unreadable quotes `error`. Whole breaks
// out of the switch, so it gets the text after the switch, which says the backup holds the whole
// earlier content.
std::string unfinishedSaveMessage(const std::string& path, const std::string& backup, BackupCondition state,
                                  const SystemError& error) {
  switch (state) {
    case BackupCondition::Whole: break;
    case BackupCondition::NotWhole:
      return "a save that rewrote it in place left a file at the name of its backup, " + backup +
             ", that is not a whole backup (it is cut short, was changed, or is no backup of this file), and the file "
             "may be half written. Check " +
             path + ", then remove " + backup + "; until then nothing saves over the file";
    case BackupCondition::Unreadable:
      return "a save that rewrote it in place broke off and left its backup " + backup +
             ", which this user may not read (" + error.Message +
             "); the file may be half written. Its owner or root "
             "can compare the two, put what is right into " +
             path + " and remove " + backup + "; until then nothing saves over the file";
  }
  return "a save that rewrote it in place broke off and left its backup " + backup +
         ", which holds the whole content the file had before (after its first line, a comment that says what it "
         "backs up); the file may be half written. Compare the two, put what is right into " +
         path + " and remove " + backup + "; until then nothing saves over the file";
}

// Takes the backup's path, condition and error from a load.
std::string unfinishedSaveMessage(const std::string& path, const LoadResult& result) {
  return unfinishedSaveMessage(path, result.Backup, result.BackupState, result.BackupError);
}

// A file at a backup's name that no save of this file made.
std::string foreignBackupMessage(const FoundBackup& foreign) {
  // A backup left for an earlier file with the same device and inode is told apart from one that
  // another user owns. The owner is printed as a numeric user id.
  if (foreign.OfAnotherFile)
    return foreign.Path +
           " is the backup of an earlier file that had this file's device and inode number, left "
           "by a save that broke off; it is no backup of this file and is ignored. Remove it once its "
           "content is no longer needed";
  return foreign.Path + " stands at the name of a backup of this file, but belongs to user " +
         std::to_string(foreign.Owner) +
         ", who may not write the file: no save of it made it, so it is ignored. Its "
         "owner or root may remove it";
}

// These go to err as notes, for dump and format; check prints the same messages on out as
// warnings.
void sayForeignBackups(const std::string& path, const LoadResult& result, std::ostream& err) {
  for (const FoundBackup& foreign : result.ForeignBackups)
    err << "orvcfg-cli: " << path << ": note: " << foreignBackupMessage(foreign) << '\n';
}

// Why a load is view-only (or failed), as the tool says it.
std::string loadProblem(const std::string& path, const LoadResult& result) {
  // Loaded gives an empty text. The empty return after the switch covers any value outside the
  // enum.
  switch (result.Status) {
    case LoadStatus::Loaded: return {};
    case LoadStatus::NoFile:
      // A stored file name that differs from `path` means the path was a symbolic link. Its target
      // is named, because the link itself exists.
      if (result.Fingerprint.File != path)
        return "is a symbolic link to " + result.Fingerprint.File + ", which does not exist";
      return "cannot be read: " + errnoError(ENOENT).Message;
    case LoadStatus::Locked: return result.HeldBySave ? heldBySaveMessage() : lockedMessage(path);
    case LoadStatus::ReadError: return "cannot be read: " + result.Error.Message;
    case LoadStatus::UnseenData:
      return "holds sections the reader cannot see (see the warnings above); a save of what was read would drop "
             "them, so the editor opens it view-only";
    case LoadStatus::NotRegularFile: return notRegularMessage(result.Kind);
    case LoadStatus::LinkNotFollowed: return linkMessage(result.Link);
    case LoadStatus::UnfinishedSave: return unfinishedSaveMessage(path, result);
  }
  return {};
}

// Each marker is printed as "path:line: warning: text", with the line number the load recorded.
void sayUnseen(const std::string& path, const LoadResult& result, std::ostream& err) {
  for (const UnseenMarker& unseen : result.Unseen)
    err << path << ':' << unseen.Line << ": warning: " << describeUnseenMarker(unseen) << '\n';
}

// The editor's load, with the same lock policy. Fails (with a message) when there is nothing to read:
// no file, something that is not a regular file, a link that is not followed, or a file that cannot be read.
// A locked file or one with unseen sections loads view-only; the command decides.
bool load(const std::string& path, TCfgModel& model, LoadResult& result, std::ostream& err,
          ReadFindings* findings = nullptr, std::string* bytes = nullptr) {
  // Returns true for the four statuses in which the model holds what was read, so callers must
  // still look at result.Status. findings and bytes are passed on to LoadConfig; only check
  // supplies them.
  result = LoadConfig(path, model, findings, bytes);
  switch (result.Status) {
    case LoadStatus::Loaded:
    case LoadStatus::Locked:
    case LoadStatus::UnseenData:
    case LoadStatus::UnfinishedSave: return true;
    // Reached for NoFile, ReadError, NotRegularFile and LinkNotFollowed: the model holds nothing
    // to show.
    default: err << "orvcfg-cli: " << path << ": " << loadProblem(path, result) << '\n'; return false;
  }
}

// BackupInTheWay, DisturbedRewrite and BackupPlaceTaken return a whole message, since it already
// says where the backup stands. Every other failure builds `text` and then gets the suffix added
// below.
std::string saveProblem(const std::string& path, const SaveResult& result) {
  const std::string& why = result.Error.Message;
  std::string text;
  switch (result.Failure) {
    case SaveFailure::None: return {};
    case SaveFailure::NoPath: text = "no file is named"; break;
    case SaveFailure::HeldByAnotherSave: text = "cannot be written: " + heldBySaveMessage(); break;
    // With no system error text, a read-only file is taken to be the edit lock. Otherwise the
    // error is quoted, with the reason the save could not go around it.
    case SaveFailure::ReadOnlyFile:
      text = why.empty() ? lockedMessage(path)
                         : "cannot be written: " + why +
                               " (the file is read-only to this user, and its folder takes no new file in its place)";
      break;
    case SaveFailure::FolderNotWritable:
      text = "cannot be written: its folder takes no new file: " + why;
      break;
    case SaveFailure::DiskFull:
    case SaveFailure::ReadOnlyFileSystem:
    case SaveFailure::Other:
      text = "cannot be written: " + (why.empty() ? std::string("unknown error") : why);
      break;
    case SaveFailure::NotRegularFile: text = notRegularMessage(result.Kind); break;
    case SaveFailure::ChangedSinceLoading:
      text = "was changed since it was read (by another program); nothing was written. Run the command again";
      break;
    case SaveFailure::LinkNotFollowed: text = linkMessage(result.Link); break;
    case SaveFailure::NotTheLoadedFile:
      text = "no longer leads to the file that was read (a link was put in its place or changed); nothing was written";
      break;
    case SaveFailure::BackupInTheWay:
      return "cannot be written: " + unfinishedSaveMessage(path, result.Backup, result.BackupState, result.Error);
    case SaveFailure::DisturbedRewrite:
      return "another program wrote into the file, or put a file of its own in its place, while this save rewrote "
             "it in place, so it may hold a mix of both; it was left as it is. The whole content it had before is "
             "kept in " +
             result.Backup + " (after its first line); compare the two, put what is right into " + path +
             " and remove " + result.Backup;
    case SaveFailure::BackupPlaceTaken:
      return "cannot be written: its backup must stand at " + result.Backup +
             ", where a file stands that is no backup of this file (another user's, or the backup of an earlier file "
             "of the same inode); nothing was written. Its owner or root may remove it";
  }
  // A backup path means the save kept something: for ChangedSinceLoading it holds the other
  // program's file, and otherwise the old content. With no backup, "left as it was" is added,
  // except for ChangedSinceLoading, whose text already says nothing was written, and NoPath, which
  // names no file.
  if (!result.Backup.empty() && result.Failure == SaveFailure::ChangedSinceLoading)
    text += "; the other program's file is kept in " + result.Backup;
  else if (!result.Backup.empty())
    text += "; the old content is kept in " + result.Backup;
  else if (result.Failure != SaveFailure::ChangedSinceLoading && result.Failure != SaveFailure::NoPath)
    text += "; the file was left as it was";
  return text;
}

// SOURCE_DATE_EPOCH is used only when it is non-empty and strtoll reads all of it as a base-10
// number. For example, "1700000000" gives localTimeAt(1700000000), while "1700000000s" or an empty
// value falls back to the current local time.
std::tm headerTime() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (end && *end == '\0') return localTimeAt(static_cast<std::time_t>(seconds));
  }
  return currentLocalTime();
}

// Prints the model even when the load is view-only. The reason goes to err, and the JSON carries
// "editable": false. Once the file is read, the status is always ExitOk.
int dump(const std::string& path, std::ostream& out, std::ostream& err) {
  TCfgModel model;
  LoadResult result;
  if (!load(path, model, result, err)) return ExitFileError;
  sayUnseen(path, result, err);
  sayForeignBackups(path, result, err);
  if (!result.editable()) err << "orvcfg-cli: " << path << ": view-only: " << loadProblem(path, result) << '\n';
  writeDumpJson(out, model, result.editable());
  return ExitOk;
}

// The refusals come in this order: locked, unfinished save, unseen sections without --force (each
// exit 2), then an invalid main setting (exit 3). Only after all of them is the header time taken
// and anything printed or saved.
int format(const std::string& path, bool inPlace, bool force, std::ostream& out, std::ostream& err) {
  TCfgModel model;
  LoadResult result;
  if (!load(path, model, result, err)) return ExitFileError;
  // A locked file is refused even when the bytes would only be printed, because the lock means a
  // reader may still be using it.
  if (result.Status == LoadStatus::Locked) {
    err << "orvcfg-cli: " << path << ": " << loadProblem(path, result) << '\n';
    return ExitFileError;
  }
  // Not even printed: what a half-written file formats to must not be taken for the configuration.
  if (result.Status == LoadStatus::UnfinishedSave) {
    err << "orvcfg-cli: " << path << ": not formatted: " << unfinishedSaveMessage(path, result) << '\n';
    return ExitFileError;
  }
  sayForeignBackups(path, result, err);
  // With --force, the unseen sections are dropped without being listed. Only the refusal lists
  // them.
  if (result.Status == LoadStatus::UnseenData && !force) {
    sayUnseen(path, result, err);
    err << "orvcfg-cli: " << path << ": not formatted: a save would drop the sections the reader cannot see; "
        << "--force formats it anyway\n";
    return ExitFileError;
  }
  // ValidateSyncFields yields the first field that would fail. Its raw cp1250 text is converted to
  // UTF-8 for the message, and exit 3 tells this case apart from file errors.
  TSyncFields fields = LoadSyncControls(model.Main);
  if (const auto bad = ValidateSyncFields(fields)) {
    err << "orvcfg-cli: " << path << ": the field " << syncFieldName(*bad) << " holds an invalid value \""
        << cp1250ToUtf8(fieldText(fields, *bad)) << "\"; the editor would refuse to save\n";
    return ExitInvalidMain;
  }
  // One time value serves both the saved and the printed output, so both stamp the same header.
  const std::tm time = headerTime();
  if (inPlace) {
    // Between this read and this write another program may have changed the file: then nothing is written.
    SaveOptions options;
    options.Loaded = result.Fingerprint;
    const SaveResult saved = SaveConfig(path, model, fields, time, options);
    // Any failed save leaves through saveProblem, which says whether a backup holds the content,
    // and the exit status is 2.
    if (!saved.ok()) {
      err << "orvcfg-cli: " << path << ": " << saveProblem(path, saved) << '\n';
      return ExitFileError;
    }
    // Saved, but the backup stays: the next command would take it for one of a save that broke off.
    if (!saved.Backup.empty())
      err << "orvcfg-cli: " << path << ": saved, but its backup " << saved.Backup
          << " could not be removed: " << saved.Error.Message << "; remove it, or the file opens view-only\n";
    return ExitOk;
  }
  // Without --in-place, the formatted bytes go to out and the file is not touched.
  out << formatConfig(model, fields, time);
  return ExitOk;
}

// Unlike dump and format, check prints the unfinished-save and foreign-backup messages as warnings
// on out, so they count towards exit status 1.
int check(const std::string& path, std::ostream& out, std::ostream& err) {
  TCfgModel model;
  CheckLines lines;
  // What the load finds goes into the lines as it is found. The lines no section used are gone through
  // below, in the bytes the load read, as the output reaches them: even kept as lines, a file of many
  // short ones would take many times its size in memory.
  ReadFindings findings;
  findings.handOver([&](const Finding& f) { lines.add(f); });
  findings.setIgnoredLinesKept(0);
  std::string bytes;
  LoadResult result;
  if (!load(path, model, result, err, &findings, &bytes)) return ExitFileError;
  // A locked file is refused here as in format: nothing is reported about its content.
  if (result.Status == LoadStatus::Locked) {
    err << "orvcfg-cli: " << path << ": " << loadProblem(path, result) << '\n';
    return ExitFileError;
  }
  // Called only after the load has finished, so it sees the whole model and all findings at once.
  noteSaveChanges(model, findings, lines);
  if (result.Status == LoadStatus::UnfinishedSave)
    out << path << ": warning: " << unfinishedSaveMessage(path, result) << '\n';
  for (const FoundBackup& foreign : result.ForeignBackups)
    out << path << ": warning: " << foreignBackupMessage(foreign) << '\n';
  // The lines no section used join the others in the order of the lines; on a line that holds others they
  // follow them. A save drops them, so they are warnings.
  lines.sort();
  std::size_t next = 0;
  const auto sayUpTo = [&](std::size_t line) {
    for (; next < lines.size() && lines.line(next) <= line; ++next)
      out << path << ':' << lines.line(next) << ": " << lines.printed(next);
  };
  forEachIgnoredLine(bytes, findings, [&](const Finding& ignored) {
    sayUpTo(ignored.Line);
    out << path << ':' << ignored.Line << ": " << printedFinding(ignored);
  });
  // The largest size_t is at least every line number, so all remaining collected lines are
  // printed.
  sayUpTo(static_cast<std::size_t>(-1));
  // Exit status 1 needs a warning among the lines, an ignored line, an unfinished save or a
  // foreign backup. Findings that are not warnings alone leave the status at 0.
  const bool lost = lines.warnings() > 0 || findings.ignoredLinesNotKept() > 0;
  const bool warned = lost || result.Status == LoadStatus::UnfinishedSave || !result.ForeignBackups.empty();
  return warned ? ExitWarnings : ExitOk;
}

// Works without loading the file. Unlocked and WasNotLocked give exit 0, and every other outcome
// breaks out of the switch to exit 2.
int unlock(const std::string& path, std::ostream& out, std::ostream& err) {
  const UnlockResult result = clearStaleLock(path);
  switch (result.Outcome) {
    case UnlockOutcome::Unlocked:
      out << path << ": unlocked. Use this only when no editor (orvcfg) and no orvcfg-cli is reading the file: "
          << "they hold the lock while they read, and it keeps a save from replacing the file under them.\n";
      return ExitOk;
    case UnlockOutcome::WasNotLocked: out << path << ": is not locked; nothing was changed\n"; return ExitOk;
    case UnlockOutcome::NoFile:
      err << "orvcfg-cli: " << path << ": cannot be unlocked: " << errnoError(ENOENT).Message << '\n';
      break;
    case UnlockOutcome::NotRegularFile:
      err << "orvcfg-cli: " << path << ": " << notRegularMessage(result.Kind) << '\n';
      break;
    case UnlockOutcome::LinkNotFollowed:
      err << "orvcfg-cli: " << path << ": " << linkMessage(result.Link) << '\n';
      break;
    case UnlockOutcome::Failed:
      err << "orvcfg-cli: " << path << ": cannot be unlocked: " << result.Error.Message << '\n';
      break;
  }
  return ExitFileError;
}

}  // namespace

// Options may stand anywhere among the arguments. --help and --version end the scan as soon as
// they are met, so "dump --help" prints the help, but an unknown option earlier in the list fails
// first. A lone "-" is taken as a positional argument.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  bool inPlace = false;
  bool force = false;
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
    else if (arg == "--force")
      force = true;
    else if (arg.size() > 1 && arg[0] == '-')
      return usageError(err, "unknown option '" + arg + "'");
    else
      positional.push_back(arg);
  }
  // The checks run in this order: a command is present, the command is known, there is exactly one
  // FILE, and the options belong to format.
  if (positional.empty()) return usageError(err, "missing command");
  const std::string& command = positional[0];
  if (command != "dump" && command != "format" && command != "check" && command != "unlock")
    return usageError(err, "unknown command '" + command + "'");
  if (positional.size() != 2) return usageError(err, command + " takes exactly one FILE");
  if (inPlace && command != "format") return usageError(err, "--in-place belongs to format");
  if (force && command != "format") return usageError(err, "--force belongs to format");
  const std::string& path = positional[1];
  if (command == "dump") return dump(path, out, err);
  if (command == "format") return format(path, inPlace, force, out, err);
  if (command == "unlock") return unlock(path, out, err);
  // All other commands were ruled out above, so only check remains.
  return check(path, out, err);
}

}  // namespace orv::cli
