/*
 * Builds the whole configuration text in one string. formatConfig reserves room, wraps the string
 * in a Lines writer, and writes the header and then the sync, timer, import and MFTP sections in
 * that order, each line ended with CR LF. Lines appends fixed text as it is, but strips CR and
 * 0x1A from Value parts, so text from the model or the page cannot split a line or end the file
 * for the reader. headerTimestamp and localTimeAt supply the time stated in the header.
 */
#include "config/writer.h"

#include <cstdio>

#include "text/ascii_text.h"

namespace orv {

namespace {

// Stars is ";" plus 52 stars, 53 bytes, so padded header lines match its width.
constexpr std::size_t HeaderWidth = 53;
const std::string Stars = ";" + std::string(52, '*');
const std::string EndWithComment = "[END]       ;";

// Only lengthens: a text already 53 bytes or longer is kept whole.
std::string padded(std::string_view s) {
  std::string out(s);
  if (out.size() < HeaderWidth) out.append(HeaderWidth - out.size(), ' ');
  return out;
}

class Lines {
public:
  explicit Lines(std::string& out) : m_out(out) {}
  // Text passed here is not filtered, so anything taken from the model or the fields goes through
  // line() wrapped in Value.
  Lines& operator<<(std::string_view line) {
    m_out += line;
    m_out += "\r\n";
    return *this;
  }
  // A line made of fixed parts and values; a CR or a 0x1A inside a value would end the line or the
  // file for the reader, so those bytes are dropped from values.
  template <typename... Parts>
  void line(Parts&&... parts) {
    (append(std::forward<Parts>(parts)), ...);
    m_out += "\r\n";
  }
  struct Value {
    std::string_view Text;
  };

private:
  void append(std::string_view fixed) { m_out += fixed; }
  void append(Value value) {
    for (char c : value.Text)
      if (c != '\r' && c != '\x1A') m_out += c;
  }
  std::string& m_out;
};

using V = Lines::Value;

// The title stands between two star lines and is followed by an empty line.
void writeSectionTitle(Lines& out, std::string_view title) { out << Stars << title << Stars << ""; }

void writeHeader(Lines& out, const std::tm& localTime) {
  out << Stars << padded("; Written by the Orvane configuration editor") << padded("; Orvane")
      << padded("; Configuration File Management Utility") << Stars
      << "; Configuration created at " + headerTimestamp(localTime) << Stars << "" << "";
}

void writeSyncSection(Lines& out, const TCfgModel& model, const TSyncFields& fields) {
  writeSectionTitle(out, ";**         ORV Synchronizer Section               **");
  out << "[SYNC_START]" << "";
  for (const TSyncCfgItem& folder : model.Folders) {
    out.line("[FOLDER]    @", V{folder.Name});
    out.line("WORKING DIR=", V{folder.WorkingDir});
    for (const TSyncPages& entry : folder.PageEntries)
      out.line("PAGES=", V{entry.pageText()}, " MASK=", V{trimBlanks(entry.Mask)});
    out.line(EndWithComment, V{folder.Name});
    out << "";
  }
  // The pairs of Pn and Pc are joined with no separator between them.
  std::string net, card;
  for (const auto& pair : fields.Pn) net += pair;
  for (const auto& pair : fields.Pc) card += pair;
  // The Value takes exactly one byte from this buffer: the saved language code.
  const char language[] = {savedLanguageCode(fields, model.Main.Language), '\0'};
  out << "[MAIN]";
  out.line("KAVREN NET=", V{net});
  out.line("KAVREN CARD=", V{card});
  out.line("KAVREN SOCKET=", V{fields.Socket});
  out.line("TIMER=", V{fields.TimerValue});
  out.line("INIT TIME=", V{fields.Ck1}, ":", V{fields.Ck2});
  out.line("LANGUAGE=", V{std::string_view(language, 1)});
  out.line("LOOP DELAY=", V{fields.DelayLoopSpin});
  out.line("ERROR LOG LIMIT=", V{fields.ErrorLogLimitSpin});
  out << "[END]" << "" << "[SYNC_END]                  ;ORV Synchronizer Section" << "";
}

void writeTimerSection(Lines& out, const TCfgModel& model) {
  out << "";
  writeSectionTitle(out, ";**               ORV Timer Section                **");
  out << "[TIMER_START]" << "" << "[TIMER]";
  for (const TTimerCfgItem& job : model.TimerJobs) {
    // The action code and its space go in as a fixed part, unfiltered.
    const char code[] = {actionCode(job.Action), ' ', '\0'};
    out.line(V{job.Schedule}, " ", code, V{job.Source}, " ", V{job.Target}, "    @", V{job.Name});
  }
  out << "[END]" << "" << "[TIMER_END]                  ;ORV Timer Section" << "";
}

void writeImportSection(Lines& out, const TCfgModel& model) {
  out << "";
  writeSectionTitle(out, ";**               ORV Import Section               **");
  out << "[IMPORT_START]" << "";
  for (const TImpCfgItem& job : model.ImportJobs) {
    out.line("[FOLDER]    @", V{job.Name});
    out.line("SOURCE=", V{job.Source});
    out.line("TARGET=", V{job.Target});
    out.line("MASK=", V{job.Mask});
    out.line(EndWithComment, V{job.Name});
    out << "";
  }
  out << "[IMPORT_END]                  ;ORV Import Section" << "";
}

void writeMftpSection(Lines& out, const TCfgModel& model) {
  out << "";
  writeSectionTitle(out, ";**                ORV MFTP Section                **");
  out << "[MFTP_START]" << "";
  for (const TMftpCfgItem& job : model.MftpJobs) {
    out.line("[PAGE]    @", V{job.Name});
    // The numbers are written as decimal text by std::to_string and pass as fixed parts.
    out.line("PAGE=", std::to_string(job.Page));
    out.line("INTERVAL=", std::to_string(job.Interval));
    out.line(EndWithComment, V{job.Name});
    out << "";
  }
  out << "[MFTP_END]                  ;ORV MFTP Section" << "";
}

}  // namespace

std::string headerTimestamp(const std::tm& t) {
  // ":" between the parts of the time on every platform, whatever separator the user's settings name: it
  // is what Czech settings name anyway, and the header is a comment that nothing reads back.
  char buffer[64];
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900. Day and month come first,
  // joined by dots.
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec);
  return buffer;
}

std::tm localTimeAt(std::time_t moment) {
  std::tm local{};
#ifdef _WIN32
  // Each platform's reentrant conversion, whose argument orders differ. When a call fails, `local`
  // stays zero-initialised.
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return local;
}

std::tm currentLocalTime() { return localTimeAt(std::time(nullptr)); }

std::string formatConfig(const TCfgModel& model, const TSyncFields& fields, const std::tm& localTime) {
  std::string content;
  // A guess of 4096 bytes plus 128 per item, to spare regrowth. The string still grows if the text
  // is longer.
  content.reserve(4096 + 128 * (model.Folders.size() + model.TimerJobs.size() + model.ImportJobs.size() +
                                model.MftpJobs.size()));
  Lines out(content);
  // The order of these calls is the order of the sections in the file.
  writeHeader(out, localTime);
  writeSyncSection(out, model, fields);
  writeTimerSection(out, model);
  writeImportSection(out, model);
  writeMftpSection(out, model);
  return content;
}

}  // namespace orv
