/*
 * Tests the writer of the configuration file. formatConfig turns a TCfgModel, the TSyncFields of
 * the main settings and a local time into the whole file text with CR LF line ends,
 * headerTimestamp renders that time for the header, and SaveConfig writes the text to a path.
 * Helpers split the text into lines, cut out blocks between marker lines and build expected lines,
 * so most tests compare a block byte for byte. The SaveConfig tests list the folder afterwards to
 * prove no other file is left, and check that a read-only file counts as locked and stays as it
 * was.
 */
#include "config/config_file.h"
#include "config/writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "config/model.h"
#include "config/sync_fields.h"
#include "storage/edit_lock.h"
#include "test_support.h"
#include "text/texts.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::cp;
using test::crlf;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// A ';' and 52 stars make 53 characters. The maker's notice, the section titles and the padded
// header lines of the expected text all have this width.
const std::string Stars = ";" + std::string(52, '*');

// Builds a section title line that is as wide as Stars when the blanks are chosen to fit:
// sectionTitle(9, "ORV Synchronizer Section", 15) is 3 + 9 + 24 + 15 + 2 = 53 characters.
std::string sectionTitle(int blanksBefore, std::string_view words, int blanksAfter) {
  return ";**" + std::string(blanksBefore, ' ') + std::string(words) + std::string(blanksAfter, ' ') + "**";
}

// An end marker followed by 18 blanks and the section name as a comment. The tests pass the same
// form to blockOf as a literal last line.
std::string endMarker(std::string_view marker, std::string_view comment) {
  return std::string(marker) + std::string(18, ' ') + ";" + std::string(comment);
}

// Fills only the date and time fields of a std::tm. tm_year counts from 1900 and tm_mon from 0, so
// localTimeOf(2001, 3, 14, ...) holds 101 and 2; weekday, day of year and the DST flag stay zero.
std::tm localTimeOf(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The fixed moment of the canonical example, which the header renders as 14.03.2001 08:05:09.
const std::tm ExampleTime = localTimeOf(2001, 3, 14, 8, 5, 9);

// The lines of a file whose every line ends with CR LF; fails the test when the file does not end so.
std::vector<std::string> linesOf(const std::string& content) {
  // Only the pair CR LF splits lines, so a lone LF or CR stays inside a line where tests can find
  // it. An empty text gives no lines.
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < content.size()) {
    const auto end = content.find("\r\n", begin);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last CR LF: " << testing::PrintToString(content.substr(begin));
      break;
    }
    lines.push_back(content.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

// Line 2 is the maker's notice, whose wording is free; comparisons put one wording in its place.
std::string withLine2(const std::string& content, std::string_view line2) {
  // The notice lies between the first and the second CR LF. With fewer than two CR LFs the text is
  // returned unchanged. The cut keeps the second CR LF, so the notice line still ends with it.
  const auto first = content.find("\r\n");
  const auto second = content.find("\r\n", first + 2);
  if (first == std::string::npos || second == std::string::npos) return content;
  return content.substr(0, first + 2) + std::string(line2) + content.substr(second);
}

// The notice has the width of the star lines, opens as a comment with "; " and holds no CR, so the
// reader can never split it into two lines.
void expectMakersNoticeLine(const std::string& line) {
  EXPECT_EQ(line.size(), 53u) << testing::PrintToString(line);
  EXPECT_EQ(line.substr(0, 2), "; ") << testing::PrintToString(line);
  for (char c : line) EXPECT_NE(c, '\r');
}

// The lines from the line equal to `first` through the next line equal to `last`, each with CR LF.
std::string blockOf(const std::string& content, std::string_view first, std::string_view last) {
  // taken counts the lines copied so far. The last line is matched only from the second copied
  // line on, so a block whose first and last lines are equal does not end at its own first line.
  // When no last line is found, the test fails and the lines copied so far are returned.
  const auto lines = linesOf(content);
  std::string out;
  std::size_t taken = 0;
  for (const auto& line : lines) {
    if (taken == 0 && line != first) continue;
    out += line + "\r\n";
    if (++taken > 1 && line == last) return out;
  }
  ADD_FAILURE() << "no block from " << first << " to " << last;
  return out;
}

// A page entry as the model holds it: the first field is text(label), a blank and the page text,
// and the second is the mask.
TSyncPages entry(int label, std::string_view pageText, std::string_view mask) {
  return {text(label) + " " + std::string(pageText), std::string(mask)};
}

// Main settings for canonical_example.cfg. They are held as texts and written unchanged, so the
// four Pn parts join into 0000A1B2.
TSyncFields exampleFields() {
  TSyncFields f;
  f.Pn = {"00", "00", "A1", "B2"};
  f.Pc = {"00", "C0", "DF", "1A", "2B", "3C"};
  f.Socket = "8060";
  f.TimerValue = "30000";
  f.Ck1 = "01";
  f.Ck2 = "30";
  f.LangVer = 6;  // C
  f.DelayLoopSpin = "140";
  f.ErrorLogLimitSpin = "150";
  return f;
}

// The model of canonical_example.cfg: one watched folder with two entries, a copy and a delete
// timer job, one import job and one MFTP page, on top of the section defaults of the main record.
TCfgModel exampleModel() {
  TCfgModel m;
  m.Main = TSyncCfgRec::sectionDefaults();
  m.Folders.push_back({cp("Zprávy"), "c:\\orv\\zpravy", {entry(2, "100..199", "*.pg"), entry(1, "300", "")}});
  m.TimerJobs.push_back({"Archiv", "0 2 * * *", TTimerAction::Copy, "c:\\orv\\zpravy", "c:\\orv\\archiv"});
  m.TimerJobs.push_back({cp("Úklid"), "*/15 * 1-5 * *", TTimerAction::Delete, "c:\\orv\\tmp", ""});
  m.ImportJobs.push_back({"Sport", "c:\\import\\sport", "c:\\orv\\zpravy", "*.pg"});
  m.MftpJobs.push_back({"Titulky", 888, 60});
  return m;
}

// ---------------------------------------------------------------------------------------------------------
// Whole files

TEST(FormatConfig, MatchesTheCanonicalExampleByteForByte) {
  // The written text must equal the golden file in every byte except the second line. That notice
  // is checked only for its form, then copied from the golden file before the comparison.
  const std::string golden = readBytes(test::dataFile("canonical_example.cfg"));
  ASSERT_FALSE(golden.empty());
  const std::string written = formatConfig(exampleModel(), exampleFields(), ExampleTime);

  const auto writtenLines = linesOf(written);
  ASSERT_GE(writtenLines.size(), 2u);
  expectMakersNoticeLine(writtenLines[1]);
  EXPECT_EQ(withLine2(written, linesOf(golden)[1]), golden);
}

// With an empty model, each of the four sections is still written between its start and end
// markers under a framed title. Only the synchronizer and timer sections hold inner [MAIN] and
// [TIMER] blocks; the import and MFTP sections stay empty. INIT TIME joins Ck1 and Ck2 with a
// colon, and LangVer 0 gives LANGUAGE=Q.
TEST(FormatConfig, EmptyConfigurationHasEveryFixedLine) {
  TSyncFields fields;
  fields.Pn = {"0A", "0B", "0C", "0D"};
  fields.Pc = {"01", "23", "45", "67", "89", "AB"};
  fields.Socket = "8060";
  fields.TimerValue = "30000";
  fields.Ck1 = "23";
  fields.Ck2 = "59";
  fields.LangVer = 0;
  fields.DelayLoopSpin = "500";
  fields.ErrorLogLimitSpin = "1024";
  const std::string written = formatConfig(TCfgModel{}, fields, localTimeOf(1999, 12, 31, 23, 59, 58));

  const auto lines = linesOf(written);
  ASSERT_GE(lines.size(), 2u);
  expectMakersNoticeLine(lines[1]);
  // Two empty lines separate the header from the first section and each section from the next, and
  // the text ends with an empty line after the last end marker.
  const std::string expected = crlf({
      Stars,
      lines[1],
      "; Orvane" + std::string(45, ' '),
      "; Configuration File Management Utility              ",
      Stars,
      "; Configuration created at 31.12.1999 23:59:58",
      Stars,
      "",
      "",
      Stars,
      sectionTitle(9, "ORV Synchronizer Section", 15),
      Stars,
      "",
      "[SYNC_START]",
      "",
      "[MAIN]",
      "KAVREN NET=0A0B0C0D",
      "KAVREN CARD=0123456789AB",
      "KAVREN SOCKET=8060",
      "TIMER=30000",
      "INIT TIME=23:59",
      "LANGUAGE=Q",
      "LOOP DELAY=500",
      "ERROR LOG LIMIT=1024",
      "[END]",
      "",
      endMarker("[SYNC_END]", "ORV Synchronizer Section"),
      "",
      "",
      Stars,
      sectionTitle(15, "ORV Timer Section", 16),
      Stars,
      "",
      "[TIMER_START]",
      "",
      "[TIMER]",
      "[END]",
      "",
      endMarker("[TIMER_END]", "ORV Timer Section"),
      "",
      "",
      Stars,
      sectionTitle(15, "ORV Import Section", 15),
      Stars,
      "",
      "[IMPORT_START]",
      "",
      endMarker("[IMPORT_END]", "ORV Import Section"),
      "",
      "",
      Stars,
      sectionTitle(16, "ORV MFTP Section", 16),
      Stars,
      "",
      "[MFTP_START]",
      "",
      endMarker("[MFTP_END]", "ORV MFTP Section"),
      "",
  });
  EXPECT_EQ(written, expected);
}

// The notice is the same for an empty and a full model and for two different times, so it carries
// nothing of the content or of the moment of writing.
TEST(FormatConfig, MakersNoticeDoesNotDependOnTheContent) {
  const auto a = linesOf(formatConfig(TCfgModel{}, TSyncFields{}, ExampleTime));
  const auto b = linesOf(formatConfig(exampleModel(), exampleFields(), localTimeOf(2020, 1, 2, 3, 4, 5)));
  ASSERT_GE(a.size(), 2u);
  ASSERT_GE(b.size(), 2u);
  expectMakersNoticeLine(a[1]);
  EXPECT_EQ(a[1], b[1]);
}

// ---------------------------------------------------------------------------------------------------------
// Header time stamp

TEST(HeaderTimestamp, TwoDigitPartsAndFourDigitYear) {
  // Each part is zero-padded to two digits and the year to four, so 987 gives 0987. The same text
  // must also appear as the sixth line of the written file, after "; Configuration created at ".
  struct Case {
    std::tm Time;
    std::string_view Expected;
  };
  const Case cases[] = {
      {localTimeOf(2001, 3, 14, 8, 5, 9), "14.03.2001 08:05:09"},
      {localTimeOf(2000, 1, 1, 0, 0, 0), "01.01.2000 00:00:00"},
      {localTimeOf(1999, 12, 31, 23, 59, 59), "31.12.1999 23:59:59"},
      {localTimeOf(2024, 10, 9, 12, 30, 7), "09.10.2024 12:30:07"},
      {localTimeOf(987, 6, 7, 1, 2, 3), "07.06.0987 01:02:03"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(headerTimestamp(c.Time), c.Expected);
    const auto lines = linesOf(formatConfig(TCfgModel{}, TSyncFields{}, c.Time));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], "; Configuration created at " + std::string(c.Expected));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Items

TEST(FormatConfig, WatchedFolderBlocks) {
  // Each folder block opens with "[FOLDER]", four blanks and "@name", and closes with "[END]",
  // seven blanks and ";name". Entries keep their order and duplicates are not merged, so PAGES=300
  // appears twice. An upper-case mask stays upper-case, and text(2) followed directly by 10..1999
  // still yields that page text.
  TCfgModel model;
  model.Folders.push_back({cp("Zprávy"),
                           cp("C:\\Orv\\Zprávy"),
                           {
                               entry(1, "300", ""),
                               entry(2, "300", ""),
                               entry(1, "100..199", "*.pg"),
                               entry(2, "100..199", "*.PG"),
                               // The page text is what follows the label, trimmed; the mask is trimmed too.
                               {text(2) + "  150 \t", " *.pg\t"},
                               {text(2) + "10..1999", "a b"},
                           }});
  // A folder without entries still gets its block, with no PAGES= line.
  model.Folders.push_back({"Leer", "c:\\leer", {}});
  const std::string written = formatConfig(model, TSyncFields{}, ExampleTime);

  EXPECT_EQ(blockOf(written, "[SYNC_START]", "[MAIN]"), crlf({
                                                            "[SYNC_START]",
                                                            "",
                                                            cp("[FOLDER]    @Zprávy"),
                                                            cp("WORKING DIR=C:\\Orv\\Zprávy"),
                                                            "PAGES=300 MASK=",
                                                            "PAGES=300 MASK=",
                                                            "PAGES=100..199 MASK=*.pg",
                                                            "PAGES=100..199 MASK=*.PG",
                                                            "PAGES=150 MASK=*.pg",
                                                            "PAGES=10..1999 MASK=a b",
                                                            cp("[END]       ;Zprávy"),
                                                            "",
                                                            "[FOLDER]    @Leer",
                                                            "WORKING DIR=c:\\leer",
                                                            "[END]       ;Leer",
                                                            "",
                                                            "[MAIN]",
                                                        }));
}

// Each job is one line: its schedule text, then C, D or M for copy, delete or move, then the
// source, a blank and the target, then four blanks and "@name". A delete job that has a target
// still writes it, and an empty name leaves a bare "@".
TEST(FormatConfig, TimerJobLines) {
  TCfgModel model;
  model.TimerJobs.push_back({"Archiv", "0 2 * * *", TTimerAction::Copy, "c:\\orv\\zpravy", "c:\\orv\\archiv"});
  model.TimerJobs.push_back({cp("Úklid"), "*/15 * 1-5 * *", TTimerAction::Delete, "c:\\orv\\tmp", ""});
  model.TimerJobs.push_back({cp("Přesun"), "0 0 * 1,15 *", TTimerAction::Move, "C:\\A", "C:\\B"});
  model.TimerJobs.push_back({"D2", "5 * * * *", TTimerAction::Delete, "c:\\a", "c:\\b"});
  model.TimerJobs.push_back({"", "* * * * *", TTimerAction::Copy, "c:\\a", "c:\\b"});
  const std::string written = formatConfig(model, TSyncFields{}, ExampleTime);

  // The last line is given with its 18 blanks because blockOf compares whole lines.
  EXPECT_EQ(blockOf(written, "[TIMER_START]", "[TIMER_END]                  ;ORV Timer Section"),
            crlf({
                "[TIMER_START]",
                "",
                "[TIMER]",
                "0 2 * * * C c:\\orv\\zpravy c:\\orv\\archiv    @Archiv",
                cp("*/15 * 1-5 * * D c:\\orv\\tmp     @Úklid"),
                cp("0 0 * 1,15 * M C:\\A C:\\B    @Přesun"),
                "5 * * * * D c:\\a c:\\b    @D2",
                "* * * * * C c:\\a c:\\b    @",
                "[END]",
                "",
                endMarker("[TIMER_END]", "ORV Timer Section"),
            }));
  // A delete job without a target: five blanks between its source and the "@".
  EXPECT_NE(written.find("c:\\orv\\tmp     @"), std::string::npos);
}

// Import blocks put SOURCE=, TARGET= and MASK= lines inside the same [FOLDER] and [END] frame as
// watched folders. A ';' inside a name appears both in the header and in the [END] comment, and an
// empty mask gives a bare MASK= line.
TEST(FormatConfig, ImportJobBlocks) {
  TCfgModel model;
  model.ImportJobs.push_back({"Sport", "c:\\import\\sport", "c:\\orv\\zpravy", "*.pg"});
  // Names, paths and the import mask are written as held: no trimming, no case change.
  model.ImportJobs.push_back({cp(" Po;časí "), cp("C:\\Import\\ Počasí "), "c:\\orv", " *.PG "});
  model.ImportJobs.push_back({"Bez masky", "c:\\a", "c:\\b", ""});
  const std::string written = formatConfig(model, TSyncFields{}, ExampleTime);

  EXPECT_EQ(blockOf(written, "[IMPORT_START]", "[IMPORT_END]                  ;ORV Import Section"),
            crlf({
                "[IMPORT_START]",
                "",
                "[FOLDER]    @Sport",
                "SOURCE=c:\\import\\sport",
                "TARGET=c:\\orv\\zpravy",
                "MASK=*.pg",
                "[END]       ;Sport",
                "",
                cp("[FOLDER]    @ Po;časí "),
                cp("SOURCE=C:\\Import\\ Počasí "),
                "TARGET=c:\\orv",
                "MASK= *.PG ",
                cp("[END]       ; Po;časí "),
                "",
                "[FOLDER]    @Bez masky",
                "SOURCE=c:\\a",
                "TARGET=c:\\b",
                "MASK=",
                "[END]       ;Bez masky",
                "",
                endMarker("[IMPORT_END]", "ORV Import Section"),
            }));
}

// PAGE and INTERVAL are written as plain signed decimals over the whole int range, INT_MIN
// included. The [PAGE] header has four blanks before "@" while [END] keeps seven, and an empty
// name leaves "@" and ";" bare.
TEST(FormatConfig, MftpJobBlocks) {
  TCfgModel model;
  model.MftpJobs.push_back({"Titulky", 888, 60});
  model.MftpJobs.push_back({"", -1, INT_MIN});
  model.MftpJobs.push_back({"Max", INT_MAX, 0});
  const std::string written = formatConfig(model, TSyncFields{}, ExampleTime);

  EXPECT_EQ(blockOf(written, "[MFTP_START]", "[MFTP_END]                  ;ORV MFTP Section"),
            crlf({
                "[MFTP_START]",
                "",
                "[PAGE]    @Titulky",
                "PAGE=888",
                "INTERVAL=60",
                "[END]       ;Titulky",
                "",
                "[PAGE]    @",
                "PAGE=-1",
                "INTERVAL=-2147483648",
                "[END]       ;",
                "",
                "[PAGE]    @Max",
                "PAGE=2147483647",
                "INTERVAL=0",
                "[END]       ;Max",
                "",
                endMarker("[MFTP_END]", "ORV MFTP Section"),
            }));
}

// A CR would end the line and a 0x1A the file for the reader, so neither is ever written inside a name,
// path or mask; every other byte is written as held.
TEST(FormatConfig, LineEndAndEndOfFileBytesNeverReachTheFile) {
  // Each text holds CR and 0x1A bytes that must be dropped, not replaced: "F\ro\x1Alder" has to
  // come out as Folder, and the working folder as c:\wd.
  TCfgModel model;
  model.Folders.push_back(
      {"F\ro\x1A"
       "lder",
       "c:\\w\rd\x1A",
       {{text(2) + " 100", "*.\rp\x1Ag"}}});
  model.TimerJobs.push_back({"T\rj", "0 2 * * *", TTimerAction::Copy, "c:\\s\x1A", "c:\\t\r"});
  model.ImportJobs.push_back({"I\x1Am", "c:\\\rs", "c:\\t\x1A", "*\r.pg"});
  model.MftpJobs.push_back({"M\r\x1A", 100, 10});
  const std::string written = formatConfig(model, TSyncFields{}, ExampleTime);

  EXPECT_EQ(written.find('\x1A'), std::string::npos);
  // A CR is allowed only as the first byte of a CR LF. This check also covers the header and the
  // fixed lines.
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\r') {
      EXPECT_TRUE(i + 1 < written.size() && written[i + 1] == '\n') << "lone CR at " << i;
    }
  }
  const auto lines = linesOf(written);
  // The set checks only that each line is present: every cleaned line must appear whole somewhere
  // in the file.
  const std::set<std::string> all(lines.begin(), lines.end());
  for (std::string_view line : {"[FOLDER]    @Folder", "WORKING DIR=c:\\wd", "PAGES=100 MASK=*.pg",
                                "[END]       ;Folder", "0 2 * * * C c:\\s c:\\t    @Tj", "[FOLDER]    @Im",
                                "SOURCE=c:\\s", "TARGET=c:\\t", "MASK=*.pg", "[PAGE]    @M", "[END]       ;M"})
    EXPECT_EQ(all.count(std::string(line)), 1u) << line;
}

// Tabs, control bytes, ';', '@' and blanks at either end of a name or path are written unchanged,
// and an LF inside SOURCE stays too, unlike CR and 0x1A. Each search is framed by CR LF on both
// sides, so it matches one whole line.
TEST(FormatConfig, OtherBytesOfNamesAndPathsAreWrittenAsHeld) {
  TCfgModel model;
  const std::string name = cp("\tA;b@c Ů\x01 ");
  model.Folders.push_back({name, cp(" C:\\Dir;x@y\t"), {{text(2) + " 100", "a;b"}}});
  model.ImportJobs.push_back({name, "s\nt", "c:\\t", "m\t"});
  const std::string written = formatConfig(model, TSyncFields{}, ExampleTime);

  EXPECT_NE(written.find("\r\n[FOLDER]    @" + name + "\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nWORKING DIR=" + cp(" C:\\Dir;x@y\t") + "\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nPAGES=100 MASK=a;b\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n[END]       ;" + name + "\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nSOURCE=s\nt\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nMASK=m\t\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------
// Main settings

TEST(FormatConfig, MainBlockJoinsTheFieldTextsUnchanged) {
  // The Pn and Pc parts are joined as given, with no padding or checks: 1, 02, 0A3 and an empty
  // part give 1020A3. INIT TIME is Ck1, a colon and Ck2, so an empty Ck2 leaves "7:", and LangVer
  // 8 gives a blank language.
  TSyncFields fields;
  fields.Pn = {"1", "02", "0A3", ""};
  fields.Pc = {"", "C0", "d", "1A", "2B", "3C"};
  fields.Socket = "80 6";
  fields.TimerValue = "12345";
  fields.Ck1 = "7";
  fields.Ck2 = "";
  fields.LangVer = 8;
  fields.DelayLoopSpin = "20";
  fields.ErrorLogLimitSpin = "1000";
  const std::string written = formatConfig(TCfgModel{}, fields, ExampleTime);

  EXPECT_EQ(blockOf(written, "[MAIN]", "[END]"), crlf({
                                                     "[MAIN]",
                                                     "KAVREN NET=1020A3",
                                                     "KAVREN CARD=C0d1A2B3C",
                                                     "KAVREN SOCKET=80 6",
                                                     "TIMER=12345",
                                                     "INIT TIME=7:",
                                                     "LANGUAGE= ",
                                                     "LOOP DELAY=20",
                                                     "ERROR LOG LIMIT=1000",
                                                     "[END]",
                                                 }));
}

// LangVer 0 to 7 choose a fixed letter, and 8 a blank. LangVer -1 means no selection, and then the
// record's Main.Language is used when it is printable. The cases keep '!' and the byte 0xE1, and
// turn NUL, blank, tab, CR and 0x1A into a blank.
TEST(FormatConfig, LanguageLineFromTheSelectionOrTheRecordsCode) {
  struct Case {
    int LangVer;
    char RecordCode;
    std::string_view Line;
  };
  const Case cases[] = {
      {0, '\0', "LANGUAGE=Q"},
      {1, '\0', "LANGUAGE=D"},
      {2, '\0', "LANGUAGE=F"},
      {3, '\0', "LANGUAGE=I"},
      {4, '\0', "LANGUAGE=Z"},
      {5, '\0', "LANGUAGE=S"},
      {6, '\0', "LANGUAGE=C"},
      {7, '\0', "LANGUAGE=R"},
      {8, '\0', "LANGUAGE= "},
      // A selection wins over the record's code.
      {6, 'X', "LANGUAGE=C"},
      // No selection: a printable code of the record is kept, anything else becomes a blank.
      {-1, 'X', "LANGUAGE=X"},
      {-1, '!', "LANGUAGE=!"},
      {-1, '\xE1', "LANGUAGE=\xE1"},
      {-1, '\0', "LANGUAGE= "},
      {-1, ' ', "LANGUAGE= "},
      {-1, '\t', "LANGUAGE= "},
      {-1, '\r', "LANGUAGE= "},
      {-1, '\x1A', "LANGUAGE= "},
  };
  for (const auto& c : cases) {
    TCfgModel model;
    model.Main.Language = c.RecordCode;
    TSyncFields fields;
    fields.LangVer = c.LangVer;
    const auto lines = linesOf(formatConfig(model, fields, ExampleTime));
    const std::set<std::string> all(lines.begin(), lines.end());
    EXPECT_EQ(all.count(std::string(c.Line)), 1u)
        << "LangVer " << c.LangVer << ", record code " << static_cast<int>(static_cast<unsigned char>(c.RecordCode));
  }
}

// ---------------------------------------------------------------------------------------------------------
// SaveConfig

std::set<std::string> folderListing(const fs::path& folder) {
  // Names of every entry directly in the folder. Comparing them with the expected set proves that
  // SaveConfig left no other file beside the target.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A first save into an empty folder. The file must hold exactly the text formatConfig gives for
// the same inputs, and the owner read bit 0400 must be set.
TEST(SaveConfig, CreatesTheFileWithTheFormattedContent) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  ASSERT_TRUE(SaveConfig(path, exampleModel(), exampleFields(), ExampleTime).ok());
  EXPECT_EQ(readBytes(path), formatConfig(exampleModel(), exampleFields(), ExampleTime));
  EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"orv.cfg"});
  // A new file is not left locked.
  EXPECT_FALSE(IsConfigLocked(path));
  EXPECT_NE(test::modeOf(path) & 0400, 0u);
}

// The old content is 20000 bytes, far longer than the new text, so any tail left by a write in
// place would fail the comparison.
TEST(SaveConfig, ReplacesTheWholeContentOfAnExistingFile) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  writeBytes(path, std::string(20000, 'x') + crlf({"[SYNC_START]", "[MAIN]", "TIMER=1", "[END]", "[SYNC_END]"}));
  ASSERT_TRUE(SaveConfig(path, TCfgModel{}, TSyncFields{}, ExampleTime).ok());
  EXPECT_EQ(readBytes(path), formatConfig(TCfgModel{}, TSyncFields{}, ExampleTime));
  EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"orv.cfg"});
  EXPECT_FALSE(IsConfigLocked(path));
}

// Modes with and without group and other bits, each with the owner write bit set. The expected
// mode comes from test::keptMode, not from the raw value.
TEST(SaveConfig, KeepsThePermissionBitsOfTheFileItReplaces) {
  for (unsigned mode : {0600u, 0640u, 0606u, 0777u}) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    writeBytes(path, "old");
    test::setMode(path, mode);
    ASSERT_TRUE(SaveConfig(path, exampleModel(), exampleFields(), ExampleTime).ok()) << mode;
    EXPECT_EQ(test::modeOf(path), test::keptMode(mode));
    EXPECT_EQ(readBytes(path), formatConfig(exampleModel(), exampleFields(), ExampleTime));
  }
}

#ifndef _WIN32
// The new content is written beside the file and renamed over it, so a process that has the old file
// open keeps reading the old content and never sees a half-written file.
TEST(SaveConfig, PosixReplacesTheFileByRenameNotInPlace) {
  // The inode of the old file is recorded and a stream is kept open on it before the save.
  // Afterwards the path must name a different inode, while the stream still reads the old bytes.
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  writeBytes(path, "old content");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::ifstream stillOpen(path, std::ios::binary);
  ASSERT_TRUE(stillOpen);

  ASSERT_TRUE(SaveConfig(path, TCfgModel{}, TSyncFields{}, ExampleTime).ok());
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  std::string old((std::istreambuf_iterator<char>(stillOpen)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "old content");
  EXPECT_EQ(readBytes(path), formatConfig(TCfgModel{}, TSyncFields{}, ExampleTime));
  EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"orv.cfg"});
}
#endif

// Both overloads are called, one with an explicit time and one with the current time, and both
// must fail for an empty path.
TEST(SaveConfig, FailsOnAnEmptyPath) {
  EXPECT_FALSE(SaveConfig("", exampleModel(), exampleFields(), ExampleTime).ok());
  EXPECT_FALSE(SaveConfig("", exampleModel(), exampleFields()).ok());
}

// The read-only attribute is the edit lock of another process; a locked file is never written, also when
// the operating system would allow it (as for root).
TEST(SaveConfig, FailsOnALockedFileAndLeavesItAsItWas) {
  const test::ShortLockWait wait;  // a lock that stays held
  // Each of these modes lacks the owner write bit 0200, which marks the file as locked; 0000 and
  // 0400 also cover files that nobody may write.
  for (unsigned mode : {0444u, 0464u, 0466u, 0400u, 0000u}) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    const std::string old = crlf({"[SYNC_START]", "[MAIN]", "TIMER=1", "[END]", "[SYNC_END]"});
    writeBytes(path, old);
    test::setMode(path, mode);

    EXPECT_FALSE(SaveConfig(path, exampleModel(), exampleFields(), ExampleTime).ok()) << mode;
    EXPECT_FALSE(SaveConfig(path, exampleModel(), exampleFields()).ok()) << mode;
    EXPECT_EQ(test::modeOf(path), test::keptMode(mode));
    // The mode is compared before owner read is added, because a 0000 file could not be read
    // otherwise. The bit is added only so that the old content can be compared.
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"orv.cfg"});
  }
}

// SaveConfig creates no missing folders: the save fails, the missing folder does not appear, and
// nothing is written into its parent.
TEST(SaveConfig, FailsInAFolderThatDoesNotExist) {
  TempDir dir;
  const std::string path = (dir.path() / "missing" / "orv.cfg").string();
  EXPECT_FALSE(SaveConfig(path, exampleModel(), exampleFields(), ExampleTime).ok());
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
  EXPECT_TRUE(folderListing(dir.path()).empty());
}

// With a directory at the target path, the save fails, the directory and its file stay as they
// were, and no temporary file is left beside them.
TEST(SaveConfig, FailsWhenAFolderStandsAtThePathAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  fs::create_directory(path);
  writeBytes((fs::path(path) / "inside").string(), "keep");

  EXPECT_FALSE(SaveConfig(path, exampleModel(), exampleFields(), ExampleTime).ok());
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(readBytes((fs::path(path) / "inside").string()), "keep");
  EXPECT_EQ(folderListing(dir.path()), std::set<std::string>{"orv.cfg"});
}

// The overload without a time must stamp the file with the local time at the call. The stamp is
// parsed back and rendered again to confirm its format. It is then converted with mktime, and must
// lie between the clock readings taken before and after, with one second of slack on each side.
TEST(SaveConfig, StampsTheFileWithTheCurrentLocalTime) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::time_t before = std::time(nullptr);
  ASSERT_TRUE(SaveConfig(path, exampleModel(), exampleFields()).ok());
  const std::time_t after = std::time(nullptr);

  const auto lines = linesOf(readBytes(path));
  ASSERT_GE(lines.size(), 6u);
  const std::string prefix = "; Configuration created at ";
  ASSERT_EQ(lines[5].substr(0, prefix.size()), prefix);
  const std::string stamp = lines[5].substr(prefix.size());
  ASSERT_EQ(stamp.size(), 19u) << stamp;
  std::tm parsed{};
  std::istringstream in(stamp);
  in >> std::get_time(&parsed, "%d.%m.%Y %H:%M:%S");
  ASSERT_FALSE(in.fail()) << stamp;
  EXPECT_EQ(headerTimestamp(parsed), stamp);
  // The expected text is formatted before mktime runs, because mktime may normalise the fields of
  // parsed. Setting tm_isdst to -1 lets mktime decide daylight saving for that local time.
  const std::string expected = formatConfig(exampleModel(), exampleFields(), parsed);
  parsed.tm_isdst = -1;
  const std::time_t written = std::mktime(&parsed);
  EXPECT_GE(written, before - 1);
  EXPECT_LE(written, after + 1);

  EXPECT_EQ(readBytes(path), expected);
}

}  // namespace
}  // namespace orv
