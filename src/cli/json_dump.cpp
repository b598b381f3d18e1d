/*
 * Writes a loaded model to a stream as one JSON object. The object holds the editable flag, the
 * main record, and the arrays folders, timerJobs, importJobs and mftpJobs, in that order. Text
 * fields pass through str, which converts code page 1250 to UTF-8 and escapes it. The Net and Card
 * byte arrays are written as hex, and numbers as the stream formats them. Top-level arrays are
 * laid out by array, one item per line; nested arrays stay on the item's line.
 */
#include "json_dump.h"

#include <cstdio>
#include <ostream>
#include <string_view>

#include "text/codepage1250.h"
#include "timer/schedule.h"

namespace orv::cli {

namespace {

// Two uppercase digits per byte, high half first, with no separators. For example, {0x0A, 0xFF}
// gives "0AFF", and a count of 0 gives "".
std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += Digits[bytes[i] >> 4];
    out += Digits[bytes[i] & 0x0F];
  }
  return out;
}

// A JSON string from code page 1250 bytes.
std::string str(std::string_view cp1250) {
  std::string out = "\"";
  for (char c : cp1250ToUtf8(cp1250)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// An empty container prints "[]" in place. Otherwise each item goes on its own line, indented two
// spaces past `indent`, with a comma before every item but the first, and the closing bracket sits
// at `indent`.
template <typename Items, typename WriteItem>
void array(std::ostream& out, const char* indent, const Items& items, WriteItem writeItem) {
  if (items.empty()) {
    out << "[]";
    return;
  }
  out << "[\n";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out << ",\n";
    first = false;
    out << indent << "  ";
    writeItem(item);
  }
  out << "\n" << indent << "]";
}

}  // namespace

void writeDumpJson(std::ostream& out, const TCfgModel& model, bool editable) {
  const TSyncCfgRec& m = model.Main;
  out << "{\n  \"editable\": " << (editable ? "true" : "false") << ",\n";
  // Language is a single char, written as a one-character string; the action code below is written
  // the same way.
  out << "  \"main\": {\"net\": \"" << hexBytes(m.Net.data(), m.Net.size()) << "\", \"card\": \""
      << hexBytes(m.Card.data(), m.Card.size()) << "\", \"socket\": " << str(m.Socket) << ", \"timer\": " << m.Timer
      << ", \"initTime\": " << str(m.InitTime) << ", \"language\": " << str(std::string_view(&m.Language, 1))
      << ", \"loopDelay\": " << m.LoopDelay << ", \"errorLogLimit\": " << m.ErrorLogLimit << "},\n";

  out << "  \"folders\": ";
  array(out, "  ", model.Folders, [&](const TSyncCfgItem& f) {
    out << "{\"name\": " << str(f.Name) << ", \"workingDir\": " << str(f.WorkingDir) << ", \"entries\": [";
    bool first = true;
    for (const auto& e : f.PageEntries) {
      out << (first ? "" : ", ") << "{\"pages\": " << str(e.Pages) << ", \"mask\": " << str(e.Mask) << "}";
      first = false;
    }
    out << "]}";
  });

  out << ",\n  \"timerJobs\": ";
  array(out, "  ", model.TimerJobs, [&](const TTimerCfgItem& t) {
    out << "{\"name\": " << str(t.Name) << ", \"schedule\": " << str(t.Schedule) << ", \"display\": [";
    // "display" holds one string per field that splitSchedule finds, next to the raw schedule
    // text.
    const ScheduleFields fields = splitSchedule(t.Schedule);
    for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? ", " : "") << str(ScheduleFieldDisplay(fields[i]));
    const char code = actionCode(t.Action);
    out << "], \"action\": " << str(std::string_view(&code, 1)) << ", \"source\": " << str(t.Source)
        << ", \"target\": " << str(t.Target) << "}";
  });

  out << ",\n  \"importJobs\": ";
  array(out, "  ", model.ImportJobs, [&](const TImpCfgItem& j) {
    out << "{\"name\": " << str(j.Name) << ", \"source\": " << str(j.Source) << ", \"target\": " << str(j.Target)
        << ", \"mask\": " << str(j.Mask) << "}";
  });

  out << ",\n  \"mftpJobs\": ";
  array(out, "  ", model.MftpJobs, [&](const TMftpCfgItem& j) {
    out << "{\"name\": " << str(j.Name) << ", \"page\": " << j.Page << ", \"interval\": " << j.Interval << "}";
  });
  out << "\n}\n";
}

}  // namespace orv::cli
