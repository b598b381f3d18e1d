#include "check_report.h"

#include "config/file_format.h"
#include "config/sync_fields.h"

namespace orv::cli {

namespace {

std::size_t lineOf(const ReadFindings& findings, std::string_view key) {
  const std::size_t line = findings.keyLine(key);
  return line ? line : 1;
}

void noteClamp(ReadFindings& findings, std::string_view key, std::int32_t value, const std::string& shown,
               const SpinRange& range) {
  if (findings.keyLine(key) == 0 || std::to_string(value) == shown) return;
  findings.note(findings.keyLine(key), std::string(key) + " value " + std::to_string(value) + " is outside " +
                                           std::to_string(range.Min) + " to " + std::to_string(range.Max) +
                                           "; the editor saves " + shown);
}

}  // namespace

void noteSaveChanges(const TCfgModel& model, ReadFindings& findings) {
  const TSyncCfgRec& main = model.Main;
  TSyncFields fields = LoadSyncControls(main);
  noteClamp(findings, key::Timer, main.Timer, fields.TimerValue, TimerValueRange);
  noteClamp(findings, key::LoopDelay, main.LoopDelay, fields.DelayLoopSpin, DelayLoopRange);
  noteClamp(findings, key::ErrorLogLimit, main.ErrorLogLimit, fields.ErrorLogLimitSpin, ErrorLogLimitRange);

  if (findings.keyLine(key::Language) && !languagePosition(main.Language))
    findings.note(findings.keyLine(key::Language), "LANGUAGE= code \"" + std::string(1, main.Language) +
                                                       "\" is no page language; the editor shows none and keeps it");

  if (const auto bad = ValidateSyncFields(fields)) {
    const bool socket = *bad == SyncField::Socket;
    const std::string_view key = socket ? key::KavrenSocket : key::InitTime;
    const std::string value = socket ? main.Socket : main.InitTime;
    findings.note(lineOf(findings, key), std::string(key) + " value \"" + value +
                                             "\" is not valid; the editor refuses to save until the field " +
                                             syncFieldName(*bad) + " is corrected");
    return;
  }
  if (findings.keyLine(key::InitTime)) {
    const std::string saved = fields.Ck1 + ":" + fields.Ck2;
    if (saved != main.InitTime)
      findings.note(findings.keyLine(key::InitTime),
                    "INIT TIME= value \"" + main.InitTime + "\" is saved as \"" + saved + "\"");
  }
}

}  // namespace orv::cli
