/*
 * Turns the config reader's findings into the check tool's printed lines and stores them compactly
 * for sorting. describeFinding and its helpers word each finding, and printable makes the text
 * terminal-safe UTF-8. CheckLines appends each line to large text blocks, with an entry keyed by
 * file line and place. After sort, line and printed read the entries back in file order.
 * noteSaveChanges adds notes, placed after the reader's findings, for values the next save would
 * write differently.
 */
#include "check_report.h"

#include <algorithm>
#include <tuple>

#include "config/file_format.h"
#include "config/sync_fields.h"
#include "text/codepage1250.h"

namespace orv::cli {

namespace {

std::string quoted(std::string_view s) {
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// Any value outside the four kinds falls back to "item".
const char* itemText(ItemKind item) {
  switch (item) {
    case ItemKind::WatchedFolder:
      return "watched folder";
    case ItemKind::TimerJob:
      return "timer job";
    case ItemKind::ImportJob:
      return "import job";
    case ItemKind::MftpJob:
      return "MFTP job";
  }
  return "item";
}

// An empty name prints as (unnamed) rather than as empty quotes.
std::string itemLabel(std::string_view name) { return name.empty() ? std::string("(unnamed)") : quoted(name); }

std::string sectionMissing(Section section) {
  switch (section) {
    case Section::Sync:
      return "no " + std::string(marker::SyncStart) + " section: the main settings and watched folders stay as created";
    case Section::Import:
      return "no " + std::string(marker::ImportStart) + " section: there are no import jobs";
    case Section::Timer:
      return "no " + std::string(marker::TimerStart) + " section: there are no timer jobs";
    case Section::Mftp:
      return "no " + std::string(marker::MftpStart) + " section: there are no MFTP jobs";
  }
  return {};
}

// Indexed by Finding::Field in dropReason, so that field must lie between 0 and 4.
const char* const FieldNames[] = {"minutes", "hours", "weekdays", "days", "months"};

std::string dropReason(const Finding& f) {
  const bool timer = f.Item == ItemKind::TimerJob;
  switch (f.Reason) {
    case DropReason::NoWorkingDir:
      return "it has no WORKING DIR=";
    case DropReason::NoAcceptedPages:
      return "it has no accepted PAGES= entry";
    // Timer job messages name no key for source and target; other jobs name SOURCE= and TARGET=.
    case DropReason::NoSource:
      return timer ? "it has no source" : "it has no SOURCE=";
    case DropReason::NoTarget:
      return timer ? "it has no target, which only a delete job may omit" : "it has no TARGET=";
    case DropReason::BadScheduleField:
      return std::string("its ") + FieldNames[f.Field] + " field " + quoted(f.Value) +
             " is not a valid schedule expression";
    case DropReason::BadAction:
      return "its action " + quoted(f.Value) + " is not C, D or M";
    case DropReason::NotAnInteger:
      return std::string(f.Key) + " value " + quoted(f.Value) + " is not an integer";
    case DropReason::NoPage:
      return "it has no PAGE= (or it is -1)";
    case DropReason::NoInterval:
      return "it has no INTERVAL= (or it is -1)";
  }
  return {};
}

std::size_t lineOf(const ReadFindings& findings, std::string_view key) {
  const std::size_t line = findings.keyLine(key);
  return line ? line : 1;
}

// Save-change notes are never warnings and always sort after every other line on their file line.
void note(CheckLines& lines, std::size_t line, const std::string& text) {
  lines.add(line, CheckLines::SaveChangePlace, false, text);
}

void noteClamp(const ReadFindings& findings, CheckLines& lines, std::string_view key, std::int32_t value,
               const std::string& shown, const SpinRange& range) {
  // No note is added when the key is absent from the file or the page shows the value as read. For
  // example, a read 5000 that the page shows as 999 gets one.
  if (findings.keyLine(key) == 0 || std::to_string(value) == shown) return;
  note(lines, findings.keyLine(key),
       std::string(key) + " value " + std::to_string(value) + " is outside " + std::to_string(range.Min) + " to " +
           std::to_string(range.Max) + "; the editor saves " + shown);
}

// Lines are kept in blocks of this size; a longer one gets a block of its own.
constexpr std::size_t BlockSize = 1 << 20;

}  // namespace

std::string printable(std::string_view cp1250) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(cp1250.size());
  for (const char c : cp1250) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20, DEL and the listed bytes are escaped; ESC (0x1B) becomes \x1B with
    // upper-case hex digits.
    const bool control =
        byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
    if (!control) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += Hex[byte >> 4];
    shown += Hex[byte & 0xF];
  }
  // The escapes are plain ASCII, so the code page conversion passes them through unchanged.
  return cp1250ToUtf8(shown);
}

namespace {

std::string printedLine(bool warning, std::string_view text) {
  return (warning ? "warning: " : "note: ") + printable(text) + "\n";
}

}  // namespace

std::string printedFinding(const Finding& finding) {
  return printedLine(isLostOnSave(finding.Kind), describeFinding(finding));
}

void CheckLines::add(const Finding& finding) {
  // A finding counts as a warning exactly when isLostOnSave says a save would not keep it.
  store(finding.Line, placeOnLine(finding), isLostOnSave(finding.Kind), printedFinding(finding));
}

void CheckLines::add(std::size_t line, std::size_t place, bool warning, std::string_view text) {
  store(line, place, warning, printedLine(warning, text));
}

void CheckLines::store(std::size_t line, std::size_t place, bool warning, const std::string& printed) {
  // A new block starts when the line would not fit in the current block's capacity; for example,
  // 1,048,570 used plus 20 bytes exceeds 1,048,576. Blocks therefore never grow past their
  // reserve, and a line longer than BlockSize gets a block sized to it.
  if (m_blocks.empty() || m_blocks.back().size() + printed.size() > m_blocks.back().capacity()) {
    m_blocks.emplace_back().reserve(std::max(BlockSize, printed.size()));
  }
  std::string& block = m_blocks.back();
  // The line sits above the key's low four bits and the place in them, so keys order by line and
  // then by place while place stays below 16. Offset is where the line starts in its block.
  m_entries.push_back({(static_cast<std::uint64_t>(line) << 4) | place, static_cast<std::uint32_t>(m_blocks.size() - 1),
                       static_cast<std::uint32_t>(block.size())});
  block += printed;
  if (warning) ++m_warnings;
}

void CheckLines::sort() {
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    // Block indexes and offsets only grow with each store, so entries with equal keys keep their
    // arrival order.
    return std::tie(a.Key, a.Block, a.Offset) < std::tie(b.Key, b.Block, b.Offset);
  });
}

std::string_view CheckLines::printed(std::size_t i) const {
  const Entry& entry = m_entries[i];
  const std::string_view block = m_blocks[entry.Block];
  // Every stored line ends with LF, so the search stops at its end and the view includes that LF.
  return block.substr(entry.Offset, block.find('\n', entry.Offset) + 1 - entry.Offset);
}

std::string describeUnseenMarker(const UnseenMarker& unseen) {
  std::string text = "the section marker " + unseen.Marker + " is not read: ";
  if (unseen.Cause == UnseenCause::LfLineEnd)
    text += "LF alone sets it apart from the lines around it, and the reader ends lines only at CR (CR LF)";
  else
    text += "it stands after a byte 0x1A, which ends the file for the reader";
  text += "; a save would drop what the file holds there, so the editor opens it view-only";
  return text;
}

std::string describeFinding(const Finding& f) {
  const std::string key(f.Key);
  switch (f.Kind) {
    case FindingKind::SectionMissing:
      return sectionMissing(f.In);
    case FindingKind::AutomaticName:
      return std::string("unnamed ") + itemText(f.Item) + " gets the automatic name " + f.Name;
    case FindingKind::ItemDropped:
      return std::string(itemText(f.Item)) + " " + itemLabel(f.Name) + " is dropped: " + dropReason(f);
    case FindingKind::PageEntrySkipped:
      return "page entry " + quoted(f.Value) + " is skipped: it is neither a page number nor a range such as 100..199";
    case FindingKind::NotAnInteger:
      return key + " value " + quoted(f.Value) + " is not an integer; " + std::to_string(f.Replacement) +
             " is used instead";
    case FindingKind::BadHexPair:
      return key + " value " + quoted(f.Value) +
             " holds a pair that is not two hexadecimal digits; all bytes are read as 00";
    case FindingKind::HexPairsBeyondField:
      return key + " value " + quoted(f.Value) + " has " + std::to_string(f.Count) +
             " hex pair(s) beyond the field; they are ignored";
    case FindingKind::LineIgnored:
      return "line " + quoted(f.Value) + " is ignored";
    case FindingKind::SecondSection:
      return "a second " + f.Value + " section is never read; its lines are ignored";
    case FindingKind::UnseenMarker:
      return describeUnseenMarker({f.Value, f.Cause, f.Line, 0});
  }
  return {};
}

void noteSaveChanges(const TCfgModel& model, const ReadFindings& findings, CheckLines& lines) {
  const TSyncCfgRec& main = model.Main;
  TSyncFields fields = LoadSyncControls(main);
  // Each ranged value is compared with the text its spin field shows after loading.
  noteClamp(findings, lines, key::Timer, main.Timer, fields.TimerValue, TimerValueRange);
  noteClamp(findings, lines, key::LoopDelay, main.LoopDelay, fields.DelayLoopSpin, DelayLoopRange);
  noteClamp(findings, lines, key::ErrorLogLimit, main.ErrorLogLimit, fields.ErrorLogLimitSpin, ErrorLogLimitRange);

  // languagePosition gives no position for a code outside the page's language list. The note is
  // added only when LANGUAGE= appears in the file.
  if (findings.keyLine(key::Language) && !languagePosition(main.Language))
    note(lines, findings.keyLine(key::Language),
         "LANGUAGE= code \"" + std::string(1, main.Language) +
             "\" is no page language; the editor shows none and keeps it");

  // ValidateSyncFields reports one bad field, and any field other than Socket is attributed to
  // INIT TIME=. The early return means no time-format note is added after it.
  if (const auto bad = ValidateSyncFields(fields)) {
    const bool socket = *bad == SyncField::Socket;
    const std::string_view key = socket ? key::KavrenSocket : key::InitTime;
    const std::string value = socket ? main.Socket : main.InitTime;
    note(lines, lineOf(findings, key),
         std::string(key) + " value \"" + value + "\" is not valid; the editor refuses to save until the field " +
             syncFieldName(*bad) + " is corrected");
    return;
  }
  if (findings.keyLine(key::InitTime)) {
    // The page holds the time as Ck1 and Ck2, and a note appears when rejoining them with a colon
    // differs from the text read.
    const std::string saved = fields.Ck1 + ":" + fields.Ck2;
    if (saved != main.InitTime)
      note(lines, findings.keyLine(key::InitTime),
           "INIT TIME= value \"" + main.InitTime + "\" is saved as \"" + saved + "\"");
  }
}

}  // namespace orv::cli
