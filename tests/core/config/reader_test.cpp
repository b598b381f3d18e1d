/*
 * Tests the configuration reader: the four section passes of readSection, LoadConfig with its edit
 * lock, and the findings a load reports for the command-line check. Most tests build a file from
 * UTF-8 lines with cfg, which turns them into code page 1250 and ends each with CR LF, then call
 * load. load reads the bytes once through LoadConfig from a temporary orv.cfg and once through
 * readInPasses from memory, and expects the same model and the same findings from both. Table
 * tests wrap each case's lines in section and block markers, load each case on its own and compare
 * against sectionStart with one change applied, or against items built by the small factories. The
 * findings helpers split findings into warnings, for which dropsOrReplaces holds, and notes, which
 * are all the others.
 */
#include "config/config_file.h"
#include "config/file_format.h"
#include "config/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/findings.h"
#include "config/model.h"
#include "storage/file_access.h"
#include "test_support.h"
#include "text/ascii_text.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::cp;
using test::TempDir;

// ---------------------------------------------------------------------------------------------------------
// Helpers

// The values a synchronizer section starts from, written out here rather than taken from the model.
TSyncCfgRec sectionStart() {
  // Every field is set by hand, so StartingValuesOfTheRecord compares TSyncCfgRec::sectionDefaults
  // against literal values. A changed default in the model then fails that test instead of moving
  // every expectation built from this record along with it.
  TSyncCfgRec r;
  r.Net = {0, 0, 0, 0};
  r.Card = {0, 0, 0, 0, 0, 0};
  r.Socket = "0000";
  r.Timer = 30000;
  r.InitTime = "01:30";
  r.Language = ' ';
  r.LoopDelay = 150;
  r.ErrorLogLimit = 150;
  return r;
}

// The record as the main window creates it.
TSyncCfgRec asCreated() {
  // All zeros, empty texts and a null language. This is what a model holds when no synchronizer
  // section was read, which sets it apart from sectionStart, the values a found section resets to.
  TSyncCfgRec r;
  r.Net = {0, 0, 0, 0};
  r.Card = {0, 0, 0, 0, 0, 0};
  r.Socket = "";
  r.Timer = 0;
  r.InitTime = "";
  r.Language = '\0';
  r.LoopDelay = 0;
  r.ErrorLogLimit = 0;
  return r;
}

// A template on the array size, so the same helper prints the four Net bytes and the six Card
// bytes. For {0x0A, 0xFF} it gives "0AFF".
template <std::size_t N>
std::string hexBytes(const std::array<std::uint8_t, N>& bytes) {
  std::string out;
  // Two hex digits and the terminating null fit in four bytes. snprintf is given sizeof buf, so it
  // cannot write past the end.
  char buf[4];
  for (auto b : bytes) {
    // The byte is cast to unsigned because %02X takes an unsigned int; uint8_t alone would arrive
    // promoted to int.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(b));
    out += buf;
  }
  return out;
}

// Puts the record on one line for failure messages. Language is printed as a number through
// unsigned char, so '\0' and bytes above 127 show as 0 or, for example, 232, not as raw or
// negative characters.
std::string show(const TSyncCfgRec& r) {
  return "Net=" + hexBytes(r.Net) + " Card=" + hexBytes(r.Card) + " Socket=" + r.Socket +
         " Timer=" + std::to_string(r.Timer) + " InitTime=" + r.InitTime +
         " Language=" + std::to_string(static_cast<unsigned char>(r.Language)) +
         " LoopDelay=" + std::to_string(r.LoopDelay) + " ErrorLogLimit=" + std::to_string(r.ErrorLogLimit);
}
// The show overloads exist only to make gtest failure messages readable. Each item is braced and
// its texts are separated by " | ".
std::string show(const TSyncCfgItem& f) {
  std::string s = "{" + f.Name + " | " + f.WorkingDir;
  for (const auto& e : f.PageEntries) s += " | " + e.Pages + " / " + e.Mask;
  return s + "}";
}
std::string show(const TImpCfgItem& i) {
  return "{" + i.Name + " | " + i.Source + " | " + i.Target + " | " + i.Mask + "}";
}
std::string show(const TTimerCfgItem& t) {
  return "{" + t.Name + " | " + t.Schedule + " | " + actionCode(t.Action) + " | " + t.Source + " | " + t.Target + "}";
}
std::string show(const TMftpCfgItem& m) {
  return "{" + m.Name + " | " + std::to_string(m.Page) + " | " + std::to_string(m.Interval) + "}";
}
// The vector overload calls the overload that fits the element type, so one template prints
// folders, jobs and entries alike.
template <typename T>
std::string show(const std::vector<T>& items) {
  std::string s = "[";
  for (const auto& i : items) s += show(i) + " ";
  return s + "]";
}
// Prints the whole model, one list per line. load uses it when the file path and the memory path
// disagree.
std::string show(const TCfgModel& m) {
  return show(m.Main) + "\nFolders " + show(m.Folders) + "\nTimer " + show(m.TimerJobs) + "\nImport " +
         show(m.ImportJobs) + "\nMftp " + show(m.MftpJobs);
}

// Compares field by field rather than with operator==, so a failure names the field that differs.
// The arrays are compared as hex text, and Language as an int taken through unsigned char, so a
// byte such as '\xE8' compares as 232 whether char is signed or not.
void expectRecord(const TSyncCfgRec& actual, const TSyncCfgRec& expected, const std::string& context) {
  EXPECT_EQ(hexBytes(actual.Net), hexBytes(expected.Net)) << context;
  EXPECT_EQ(hexBytes(actual.Card), hexBytes(expected.Card)) << context;
  EXPECT_EQ(actual.Socket, expected.Socket) << context;
  EXPECT_EQ(actual.Timer, expected.Timer) << context;
  EXPECT_EQ(actual.InitTime, expected.InitTime) << context;
  EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(actual.Language)),
            static_cast<int>(static_cast<unsigned char>(expected.Language)))
      << context;
  EXPECT_EQ(actual.LoopDelay, expected.LoopDelay) << context;
  EXPECT_EQ(actual.ErrorLogLimit, expected.ErrorLogLimit) << context;
}

// Lines given in UTF-8, written as code page 1250 with CR LF after each.
std::string cfg(const std::vector<std::string>& utf8Lines) {
  // cp converts each UTF-8 line to code page 1250. CR LF follows every line, the last one
  // included, so the reader sees no unfinished final line.
  std::string out;
  for (const auto& line : utf8Lines) out += cp(line) + "\r\n";
  return out;
}

// Joins the parts in order. Table tests use it to put a case's lines between the opening and
// closing marker lines.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The factories pass every text through cp, so expected items hold the same code-page bytes the
// reader stores. Numbers and the action pass through unchanged.
TSyncPages entry(std::string_view pages, std::string_view mask) { return {cp(pages), cp(mask)}; }
TSyncCfgItem folder(std::string_view name, std::string_view dir, std::vector<TSyncPages> entries) {
  return {cp(name), cp(dir), std::move(entries)};
}
TImpCfgItem importJob(std::string_view name, std::string_view source, std::string_view target, std::string_view mask) {
  return {cp(name), cp(source), cp(target), cp(mask)};
}
TTimerCfgItem timerJob(std::string_view name, std::string_view schedule, TTimerAction action, std::string_view source,
                       std::string_view target) {
  return {cp(name), cp(schedule), action, cp(source), cp(target)};
}
TMftpCfgItem mftpJob(std::string_view name, std::int32_t page, std::int32_t interval) {
  return {cp(name), page, interval};
}

// Editable starts false and only load sets it from LoadConfig. The result of readInPasses
// therefore always reports false, which is why load compares only Model and Findings between the
// two paths.
struct Loaded {
  TCfgModel Model;
  bool Editable = false;
  ReadFindings Findings;
};

// Declared ahead because load, defined above it, uses it in its comparison of findings.
std::string showFindings(const ReadFindings& findings);

// The four section passes over the bytes in memory.
Loaded readInPasses(const std::string& bytes, const TCfgModel& start) {
  // Does what LoadConfig does without a file or a lock: start from the given model, run the passes
  // in the order Sync, Import, Timer, Mftp over the same bytes, and collect everything in one
  // ReadFindings.
  Loaded r;
  r.Model = start;
  for (Section section : {Section::Sync, Section::Import, Section::Timer, Section::Mftp})
    readSection(section, bytes, r.Model, &r.Findings);
  // What a load adds when sections hide where the reader cannot see them.
  for (const UnseenMarker& unseen : findUnseenMarkers(bytes)) r.Findings.add(test::unseenFinding(unseen));
  // This has to come after all four passes: a line counts as ignored only when none of the passes
  // used it, and a section that runs through another one can use a line the other one did not.
  noteIgnoredLines(bytes, r.Findings);
  // Sorting removes any dependence on the order of the passes, so the description of these
  // findings can be compared as text with the sorted findings of the file load.
  r.Findings.sortByLine();
  return r;
}

// Writes the bytes to orv.cfg in a folder of its own and loads it as the editor does at start. Every
// test that loads this way also checks that the bytes read the same from memory.
Loaded load(const std::string& bytes, TCfgModel start = {}) {
  // The temporary folder and its orv.cfg are removed when load returns. The Loaded value it
  // returns holds copies only.
  TempDir dir;
  // The file is called orv.cfg in a fresh folder, so no other file of the test run stands next to
  // it.
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, bytes);
  Loaded r;
  r.Model = start;
  // The load adds the lines that no pass used itself.
  r.Editable = LoadConfig(path, r.Model, &r.Findings).editable();
  // Sorted so that its description matches the sorted findings of readInPasses.
  r.Findings.sortByLine();
  // Read from the same bytes and the same starting model. Together with the two checks that
  // follow, this makes every case that goes through load also a test that the file and memory
  // paths agree.
  const Loaded other = readInPasses(bytes, start);
  EXPECT_TRUE(other.Model == r.Model) << "from memory:\n" << show(other.Model) << "\nloaded:\n" << show(r.Model);
  // Compared through their text description, so a difference in kind, line or value appears in the
  // failure message.
  EXPECT_EQ(showFindings(other.Findings), showFindings(r.Findings));
  return r;
}

using test::dropsOrReplaces;

// Counts only warnings, the findings for which dropsOrReplaces holds. Notes such as missing
// sections or ignored lines are left out.
std::size_t warningCount(const ReadFindings& findings) {
  return static_cast<std::size_t>(std::count_if(findings.all().begin(), findings.all().end(),
                                                [](const Finding& f) { return dropsOrReplaces(f.Kind); }));
}

// Sorted so expectations can list lines in ascending order. Duplicates are kept, so two warnings
// on one line appear twice.
std::vector<std::size_t> warningLines(const ReadFindings& findings) {
  std::vector<std::size_t> lines;
  for (const auto& f : findings.all())
    if (dropsOrReplaces(f.Kind)) lines.push_back(f.Line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// True only for a finding on that line that is not a warning.
bool hasNoteAt(const ReadFindings& findings, std::size_t line) {
  return std::any_of(findings.all().begin(), findings.all().end(),
                     [&](const Finding& f) { return f.Line == line && !dropsOrReplaces(f.Kind); });
}

// Any finding at all on that line, warning or note. Tests use it to show that a used line carries
// nothing.
bool anyFindingAt(const ReadFindings& findings, std::size_t line) {
  return std::any_of(findings.all().begin(), findings.all().end(), [&](const Finding& f) { return f.Line == line; });
}

bool notesMissing(const ReadFindings& findings, Section section) {
  return std::any_of(findings.all().begin(), findings.all().end(), [&](const Finding& f) {
    return f.Kind == FindingKind::SectionMissing && f.In == section && f.Line == 1;
  });
}

std::string showFindings(const ReadFindings& findings) { return test::describe(findings); }

// The edit lock clears the owner's write bit. A path that is no longer read-only shows the lock
// was released.
bool ownerWritable(const std::string& path) { return !test::isReadOnly(path); }

// The lines of one case, for the failure message.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + " / ";
  return text;
}

// The list holds exactly the expected item, or nothing when none is expected.
template <typename Item>
void expectOnly(const std::vector<Item>& items, const std::optional<Item>& expected, const std::string& context) {
  // Comparing against a one-element vector also fails when the reader produced extra items, not
  // only when the expected one is missing.
  if (expected)
    EXPECT_EQ(items, std::vector<Item>{*expected}) << context << "\n" << show(items);
  else
    EXPECT_TRUE(items.empty()) << context << "\n" << show(items);
}

// ---------------------------------------------------------------------------------------------------------
// Model mappings the reader relies on

TEST(ConfigModel, StartingValuesOfTheRecord) {
  // The default constructor and created() give the all-zero record, while sectionDefaults() gives
  // the values a found synchronizer section starts from.
  expectRecord(TSyncCfgRec{}, asCreated(), "record as created");
  expectRecord(TSyncCfgRec::created(), asCreated(), "created()");
  expectRecord(TSyncCfgRec::sectionDefaults(), sectionStart(), "sectionDefaults()");
}

TEST(ConfigModel, LanguageCodesAndPositions) {
  // Position p in this string is the code for p, so the loop checks both directions for all nine
  // codes, including the space at position 8.
  const std::string_view codes = "QDFIZSCR ";
  for (int p = 0; p < 9; ++p) {
    EXPECT_EQ(languagePosition(codes[static_cast<std::size_t>(p)]), std::optional<int>(p)) << p;
    EXPECT_EQ(languageCode(p), codes[static_cast<std::size_t>(p)]) << p;
  }
  // The null byte, an unknown letter, a lower-case letter and a byte above 127 all have no
  // position.
  EXPECT_EQ(languagePosition('\0'), std::nullopt);
  EXPECT_EQ(languagePosition('X'), std::nullopt);
  EXPECT_EQ(languagePosition('c'), std::nullopt);  // codes are compared exactly
  EXPECT_EQ(languagePosition('\xE8'), std::nullopt);
}

TEST(ConfigModel, TimerActionsAndAutomaticNames) {
  // Only the upper-case letters C, D and M name an action. actionText gives the code-page text, so
  // it is compared through cp.
  EXPECT_EQ(actionFromCode('C'), TTimerAction::Copy);
  EXPECT_EQ(actionFromCode('D'), TTimerAction::Delete);
  EXPECT_EQ(actionFromCode('M'), TTimerAction::Move);
  EXPECT_EQ(actionFromCode('X'), std::nullopt);
  EXPECT_EQ(actionCode(TTimerAction::Copy), 'C');
  EXPECT_EQ(actionCode(TTimerAction::Delete), 'D');
  EXPECT_EQ(actionCode(TTimerAction::Move), 'M');
  EXPECT_EQ(actionText(TTimerAction::Copy), cp("Zkopírovat"));
  EXPECT_EQ(actionText(TTimerAction::Delete), cp("Vymazat"));
  EXPECT_EQ(actionText(TTimerAction::Move), cp("Přesunout"));
  // An automatic name is "#" followed by the number as given, with no padding: 12 gives "#12".
  EXPECT_EQ(automaticName(1), "#1");
  EXPECT_EQ(automaticName(12), "#12");
}

// ---------------------------------------------------------------------------------------------------------
// The lines of the edge-case table of the file format, one table per block

using RecordChange = void (*)(TSyncCfgRec&);

// Each case is wrapped in the synchronizer start marker, a [MAIN] block, [END] and the end marker,
// and the expected record is sectionStart with the case's change applied. A case whose change does
// nothing and whose first line is valid shows that a bad second line puts the field back to its
// starting value, not to the value of the first line.
TEST(ReaderMainBlock, EveryKeyAndItsReplacementValue) {
  struct Case {
    std::vector<std::string> Lines;  // inside one [MAIN] block, in UTF-8
    RecordChange Change;             // applied to the section's starting values
  };
  // The integer cases fix the accepted forms: an optional sign, decimal digits or "$" followed by
  // hex digits, with blanks around the value and a comment after it allowed. "$FFFFFFFF" wraps to
  // -1, while decimal 2147483648, "0x10", "5 000" and "5000ms" fail and give the starting value. A
  // language value takes its first character upper-cased, so "CZ" gives 'C', and a leading blank
  // or an empty value gives the starting ' '.
  const Case cases[] = {
      // Hex pairs. A preceding valid line shows that a bad value zeroes the field rather than being skipped.
      {{"KAVREN NET=0A0B0C0D"},
       [](TSyncCfgRec& r) {
         // Key and hex digits in upper case: the four pairs fill Net in order.
         r.Net = {0x0A, 0x0B, 0x0C, 0x0D};
       }},
      {{"kavren net=0a0b0c0d"},
       [](TSyncCfgRec& r) {
         // The line is upper-cased before it is read, so lower-case keys and hex digits give the
         // same bytes.
         r.Net = {0x0A, 0x0B, 0x0C, 0x0D};
       }},
      {{"KAVREN NET=01020304", "KAVREN NET= 0A0B0C0D"}, [](TSyncCfgRec&) {}},
      {{"KAVREN NET=01020304", "KAVREN NET=0A0B0G0D"}, [](TSyncCfgRec&) {}},
      {{"KAVREN CARD=010203040506", "KAVREN CARD=00:C0:DF:1A:2B:3C"}, [](TSyncCfgRec&) {}},
      {{"KAVREN NET=FFFFFFFF", "KAVREN NET=0A0B0C0"},
       [](TSyncCfgRec& r) {
         // "0A0B0C0" holds three full pairs. The lone last digit makes no byte, and the fourth
         // byte is zero rather than the FF of the line before.
         r.Net = {0x0A, 0x0B, 0x0C, 0x00};
       }},
      {{"KAVREN NET=FFFFFFFF", "KAVREN NET=0A"},
       [](TSyncCfgRec& r) {
         // A single pair fills the first byte, and the value replaces the whole field: the three
         // bytes after it are zero, not left from "FFFFFFFF".
         r.Net = {0x0A, 0, 0, 0};
       }},
      {{"KAVREN NET=01020304", "KAVREN NET="}, [](TSyncCfgRec&) {}},
      {{"KAVREN NET=0A0B0C0D   ; with a comment"},
       [](TSyncCfgRec& r) {
         // The comment after ";" is cut off with the blanks before it, so the value is the eight
         // digits alone.
         r.Net = {0x0A, 0x0B, 0x0C, 0x0D};
       }},
      {{"KAVREN NET=01020304", "KAVREN NET=0a0b0c0d ;@"}, [](TSyncCfgRec&) {}},  // keeps its lower case
      {{"KAVREN NET=01020304", "KAVREN NET=0a0b@x"}, [](TSyncCfgRec&) {}},
      {{"KAVREN NET=0A0B0C0D0E"},
       [](TSyncCfgRec& r) {
         // A fifth pair finds no room in a four-byte field and is dropped. ReaderFindings shows
         // that this gives a note, not a warning.
         r.Net = {0x0A, 0x0B, 0x0C, 0x0D};
       }},
      {{"KAVREN NET=0A0B0C0DZZ"},
       [](TSyncCfgRec& r) {
         // Characters after the last pair the field holds are not checked, so "ZZ" there spoils
         // nothing.
         r.Net = {0x0A, 0x0B, 0x0C, 0x0D};
       }},
      {{"KAVREN CARD=00C0DF1A2B3C"}, [](TSyncCfgRec& r) { r.Card = {0x00, 0xC0, 0xDF, 0x1A, 0x2B, 0x3C}; }},
      {{"KAVREN CARD=00C0DF1A2B3C4D5E"}, [](TSyncCfgRec& r) { r.Card = {0x00, 0xC0, 0xDF, 0x1A, 0x2B, 0x3C}; }},
      {{"KAVREN CARD=00C0DF1A2B3C:-"}, [](TSyncCfgRec& r) { r.Card = {0x00, 0xC0, 0xDF, 0x1A, 0x2B, 0x3C}; }},
      {{"kavren card=a1b2"}, [](TSyncCfgRec& r) { r.Card = {0xA1, 0xB2, 0, 0, 0, 0}; }},
      // Integers.
      {{"TIMER=5", "TIMER=abc"}, [](TSyncCfgRec& r) { r.Timer = 30000; }},
      {{"TIMER= 5000 ; five seconds"}, [](TSyncCfgRec& r) { r.Timer = 5000; }},
      {{"TIMER=-1"}, [](TSyncCfgRec& r) { r.Timer = -1; }},
      {{"TIMER=+7"}, [](TSyncCfgRec& r) { r.Timer = 7; }},
      {{"TIMER=\t5000\t"}, [](TSyncCfgRec& r) { r.Timer = 5000; }},
      {{"TIMER=$10"}, [](TSyncCfgRec& r) { r.Timer = 16; }},
      {{"timer=$ff"}, [](TSyncCfgRec& r) { r.Timer = 255; }},
      {{"TIMER=$FFFFFFFF"}, [](TSyncCfgRec& r) { r.Timer = -1; }},
      {{"TIMER=2147483647"}, [](TSyncCfgRec& r) { r.Timer = 2147483647; }},
      {{"TIMER=-2147483648"}, [](TSyncCfgRec& r) { r.Timer = -2147483647 - 1; }},
      {{"TIMER=5", "TIMER=2147483648"}, [](TSyncCfgRec& r) { r.Timer = 30000; }},
      {{"TIMER=5", "TIMER="}, [](TSyncCfgRec& r) { r.Timer = 30000; }},
      {{"TIMER=5", "TIMER=0x10"}, [](TSyncCfgRec& r) { r.Timer = 30000; }},
      {{"TIMER=5", "TIMER=5 000"}, [](TSyncCfgRec& r) { r.Timer = 30000; }},
      {{"TIMER=5", "TIMER=5000ms"}, [](TSyncCfgRec& r) { r.Timer = 30000; }},
      {{"TIMER=5000", "TIMER=6000"}, [](TSyncCfgRec& r) { r.Timer = 6000; }},
      {{"TIMER=5", "TIMER =5000"}, [](TSyncCfgRec& r) { r.Timer = 5; }},    // not a key
      {{"TIMER=5", "timer=5000 ;@"}, [](TSyncCfgRec& r) { r.Timer = 5; }},  // not a key: no upper case
      {{"timer=5000"}, [](TSyncCfgRec& r) { r.Timer = 5000; }},
      {{"LOOP DELAY=7", "LOOP DELAY=x"}, [](TSyncCfgRec& r) { r.LoopDelay = 150; }},
      {{"LOOP DELAY= -5"}, [](TSyncCfgRec& r) { r.LoopDelay = -5; }},
      {{"loop delay=0"}, [](TSyncCfgRec& r) { r.LoopDelay = 0; }},
      {{"LOOPDELAY=5"}, [](TSyncCfgRec&) {}},
      {{"ERROR LOG LIMIT=7", "ERROR LOG LIMIT=1.5"}, [](TSyncCfgRec& r) { r.ErrorLogLimit = 150; }},
      {{"error log limit=$400"}, [](TSyncCfgRec& r) { r.ErrorLogLimit = 1024; }},
      {{"ERROR LOG LIMIT=999999"}, [](TSyncCfgRec& r) { r.ErrorLogLimit = 999999; }},  // ranges are not checked
      // Texts.
      {{"KAVREN SOCKET=8060"}, [](TSyncCfgRec& r) { r.Socket = "8060"; }},
      {{"kavren socket= ab12 "}, [](TSyncCfgRec& r) { r.Socket = "AB12"; }},
      {{"KAVREN SOCKET="}, [](TSyncCfgRec& r) { r.Socket = ""; }},
      {{"KAVREN SOCKET=zz"}, [](TSyncCfgRec& r) { r.Socket = "ZZ"; }},
      {{"INIT TIME=23:59"}, [](TSyncCfgRec& r) { r.InitTime = "23:59"; }},
      {{"INIT TIME= 2:5 "}, [](TSyncCfgRec& r) { r.InitTime = "2:5"; }},
      {{"init time=ab:cd"}, [](TSyncCfgRec& r) { r.InitTime = "AB:CD"; }},
      {{"INIT TIME="}, [](TSyncCfgRec& r) { r.InitTime = ""; }},
      // Language codes.
      {{"LANGUAGE=c"}, [](TSyncCfgRec& r) { r.Language = 'C'; }},
      {{"LANGUAGE=Q"}, [](TSyncCfgRec& r) { r.Language = 'Q'; }},
      {{"LANGUAGE=C", "LANGUAGE= C"}, [](TSyncCfgRec& r) { r.Language = ' '; }},
      {{"LANGUAGE=C", "LANGUAGE="}, [](TSyncCfgRec& r) { r.Language = ' '; }},
      {{"LANGUAGE=C", "language=\tq"}, [](TSyncCfgRec& r) { r.Language = ' '; }},
      {{"LANGUAGE=X"}, [](TSyncCfgRec& r) { r.Language = 'X'; }},
      {{"LANGUAGE=CZ"}, [](TSyncCfgRec& r) { r.Language = 'C'; }},
      {{"LANGUAGE=č"}, [](TSyncCfgRec& r) { r.Language = '\xE8'; }},
      {{"LANGUAGE=c ;@"}, [](TSyncCfgRec& r) { r.Language = 'c'; }},  // the line keeps its case
      // Keys of other blocks and unknown lines change nothing.
      {{"WORKING DIR=c:\\x", "PAGES=100", "SOURCE=c:\\y", "TARGET=c:\\z", "PAGE=1", "INTERVAL=2", "NONSENSE"},
       [](TSyncCfgRec&) {}},
  };
  // Each case is a file of its own, so the cases cannot affect one another.
  for (const auto& c : cases) {
    const auto file = cfg(concat({{"[SYNC_START]", "[MAIN]"}, c.Lines, {"[END]", "[SYNC_END]"}}));
    const Loaded r = load(file);
    TSyncCfgRec expected = sectionStart();
    c.Change(expected);
    // The joined case lines serve as the failure context, naming the case that failed.
    expectRecord(r.Model.Main, expected, joined(c.Lines));
  }
}

// The labels show the rule: an entry with "MASK=" on its line gets "Rozsah : ", even with an empty
// mask, and one without it gets "Stránka: ", whatever its pages. Masks lose their surrounding
// blanks and only A-Z are lowered, so "ŽÁDOST*.PG" gives "ŽÁdost*.pg". The pages text ends one
// character before "MASK=", which is why "100MASK=" leaves "10".
TEST(ReaderFolderBlock, PageEntriesLabelsAndMasks) {
  struct Case {
    std::string Line;  // UTF-8
    std::vector<TSyncPages> Entries;
  };
  // A line that adds no entry is followed by one that does, so the folder is not dropped.
  const TSyncPages anchor = entry("Stránka: 555", "");
  const Case cases[] = {
      {"PAGES=100 MASK=*.PG", {entry("Rozsah : 100", "*.pg")}},
      {"PAGES=100..899", {entry("Stránka: 100..899", "")}},
      {"PAGES=100MASK=*.pg", {entry("Rozsah : 10", "*.pg")}},
      {"PAGES=7", {entry("Stránka: 7", "")}},
      {"PAGES=1..5", {}},
      {"PAGES=abc MASK=x", {}},
      {"PAGES= MASK=x", {}},
      {"PAGES=", {}},
      {"PAGES=10..199", {}},
      {"PAGES=100-199", {}},
      {"PAGES=100..199 MASK=", {entry("Rozsah : 100..199", "")}},
      {"pages=300 mask=*.PG", {entry("Rozsah : 300", "*.pg")}},
      {"  PAGES=250  ", {entry("Stránka: 250", "")}},
      {"PAGES=  250   MASK=  *.PG  ", {entry("Rozsah : 250", "*.pg")}},
      {"PAGES=100   MASK=Zprávy*.PG", {entry("Rozsah : 100", "zprávy*.pg")}},
      {"PAGES=300 MASK=ŽÁDOST*.PG", {entry("Rozsah : 300", "ŽÁdost*.pg")}},
      {"PAGES=100..199x", {entry("Stránka: 100..199X", "")}},
      {"PAGES=$ff", {entry("Stránka: $FF", "")}},
      {"PAGES=-5", {entry("Stránka: -5", "")}},
      {"PAGES=100 MASK=a;b", {entry("Rozsah : 100", "a")}},
      {"PAGES=100..199 MASK=A MASK=B", {entry("Rozsah : 100..199", "a mask=b")}},
      {"PAGES =100", {}},
      {"PAGE=100", {}},
  };
  // The working directory comes first and the anchor line PAGES=555 last, so the folder is kept in
  // every case and the case line alone decides what comes before the anchor.
  for (const auto& c : cases) {
    const auto file =
        cfg({"[SYNC_START]", "[FOLDER]    @F", "WORKING DIR=c:\\w", c.Line, "PAGES=555", "[END]", "[SYNC_END]"});
    const Loaded r = load(file);
    std::vector<TSyncPages> expected = c.Entries;
    // The anchor entry is always last, after the entries the case line added, if any.
    expected.push_back(anchor);
    // One folder named F whose working directory, already lower case, stays "c:\w".
    const std::vector<TSyncCfgItem> folders{folder("F", "c:\\w", expected)};
    EXPECT_EQ(r.Model.Folders, folders) << c.Line << "\n" << show(r.Model.Folders);
  }
}

// The name is what follows the first "@", without the blanks around it and without a comment after
// ";". Its case is kept, a later "@" stays part of it, and an empty name gives the automatic "#1".
TEST(ReaderFolderBlock, HeaderLinesAndNames) {
  struct Case {
    std::string Header;               // UTF-8
    std::optional<std::string> Name;  // UTF-8; nullopt: the line opens no folder block
  };
  const Case cases[] = {
      {"[folder]@Mixed Case", "Mixed Case"},
      {"[FOLDER]    @", "#1"},
      {"[FOLDER]", "#1"},
      {"[FOLDER]    @   ; just a comment", "#1"},
      {"[FOLDER]    @Spo;rt", "Spo"},
      {"[FOLDER] anything between @Name", "Name"},
      {"[FOLDER]@ \t Leading", "Leading"},
      {"[FOLDER]@Trailing   ", "Trailing"},
      {"[FOLDER]@a@b", "a@b"},
      {"[FOLDER]@Zprávy Šumava", "Zprávy Šumava"},
      {"[FOLDER]@ALL UPPER", "ALL UPPER"},
      {"  [folder]   @x  ", "x"},
      {"[FOLDER]S@Prefix", "Prefix"},  // only the first 8 characters are compared
      {"[FOLDERS]@x", std::nullopt},
      {"[FOLDE]@x", std::nullopt},
      {"FOLDER@x", std::nullopt},
      {"; [FOLDER]@x", std::nullopt},
  };
  // Each header is followed by a valid working directory and entry, so only the header decides
  // whether a folder block opens.
  for (const auto& c : cases) {
    const auto file = cfg({"[SYNC_START]", c.Header, "WORKING DIR=c:\\w", "PAGES=100", "[END]", "[SYNC_END]"});
    const Loaded r = load(file);
    // A header that opens no block leaves the body lines outside any block, so no folder appears.
    if (!c.Name) {
      EXPECT_TRUE(r.Model.Folders.empty()) << c.Header << "\n" << show(r.Model.Folders);
      continue;
    }
    // ASSERT stops the case before Folders[0] is read when the list does not hold exactly one
    // folder.
    ASSERT_EQ(r.Model.Folders.size(), 1u) << c.Header;
    EXPECT_EQ(r.Model.Folders[0].Name, cp(*c.Name)) << c.Header;
  }
}

// 1500 characters after the "@" give a name of 999. The file also lacks its end marker, so the
// section runs to the end of the file.
TEST(ReaderFolderBlock, NameKeepsAtMost999CharactersAfterTheAt) {
  const std::string longName(1500, 'N');
  const Loaded r = load(cfg({"[SYNC_START]", "[FOLDER]    @" + longName, "WORKING DIR=c:\\w", "PAGES=100", "[END]"}));
  ASSERT_EQ(r.Model.Folders.size(), 1u);
  EXPECT_EQ(r.Model.Folders[0].Name, std::string(999, 'N'));
}

// The working directory loses its surrounding blanks and only A-Z are lowered, so "ZPRÁVY" becomes
// "zprÁvy". The last WORKING DIR line decides, even when entries stand between them, and an empty
// one drops the folder as surely as a missing one. A folder with no accepted entry is dropped too,
// while keys of other blocks and unknown lines are passed over.
TEST(ReaderFolderBlock, WorkingDirectoryAndDroppedFolders) {
  struct Case {
    std::vector<std::string> Body;  // lines after "[FOLDER]@F", before "[END]"
    std::optional<TSyncCfgItem> Folder;
  };
  const Case cases[] = {
      {{"WORKING DIR=C:\\ORV\\ZPRÁVY", "PAGES=100"}, folder("F", "c:\\orv\\zprÁvy", {entry("Stránka: 100", "")})},
      {{"working dir=c:\\Orv\\Zprávy Šumava", "PAGES=100"},
       folder("F", "c:\\orv\\zprávy Šumava", {entry("Stránka: 100", "")})},
      {{"WORKING DIR=  c:\\a  ", "PAGES=100"}, folder("F", "c:\\a", {entry("Stránka: 100", "")})},
      {{"WORKING DIR=c:\\first", "PAGES=100", "WORKING DIR=c:\\second"},
       folder("F", "c:\\second", {entry("Stránka: 100", "")})},
      {{"PAGES=200", "PAGES=100 MASK=x", "PAGES=200", "WORKING DIR=c:\\a"},  // entries in line order, duplicates stay
       folder("F", "c:\\a", {entry("Stránka: 200", ""), entry("Rozsah : 100", "x"), entry("Stránka: 200", "")})},
      {{"PAGES=100"}, std::nullopt},  // no working directory
      {{"WORKING DIR=", "PAGES=100"}, std::nullopt},
      {{"WORKING DIR=c:\\a", "WORKING DIR=", "PAGES=100"}, std::nullopt},       // the last one counts
      {{"WORKING DIR=c:\\a"}, std::nullopt},                                    // no entry
      {{"WORKING DIR=c:\\a", "PAGES=1..5", "PAGES=abc MASK=x"}, std::nullopt},  // no accepted entry
      {{"WORKING DIR =c:\\a", "PAGES=100"}, std::nullopt},
      {{"SOURCE=c:\\a", "TARGET=c:\\b", "PAGES=100"}, std::nullopt},  // keys of an import job
      {{"WORKING DIR=c:\\a", "TIMER=5", "UNKNOWN", "PAGES=100"}, folder("F", "c:\\a", {entry("Stránka: 100", "")})},
  };
  // Each body gets its own file between the synchronizer markers and a "[FOLDER]@F" header.
  for (const auto& c : cases) {
    const Loaded r = load(cfg(concat({{"[SYNC_START]", "[FOLDER]@F"}, c.Body, {"[END]", "[SYNC_END]"}})));
    const std::string context = joined(c.Body);
    // expectOnly also fails when a dropped folder left anything behind in the list.
    expectOnly(r.Model.Folders, c.Folder, context);
    // A folder block never touches the main settings.
    expectRecord(r.Model.Main, sectionStart(), context);
  }
}

// A job line is five schedule fields, each separated by a single space, then an action token of
// which only the first letter counts ("COPY", "Cxyz"), then source and target. Delete needs only a
// source, while Copy and Move also need a target. Extra tokens after the target are ignored.
// Schedule fields are checked for their form only, not for ranges, and two blanks or a tab between
// fields make the line no job. Paths lower only A-Z, and the name is taken as in folder headers.
TEST(ReaderTimerBlock, JobLines) {
  struct Case {
    std::string Line;  // UTF-8
    std::optional<TTimerCfgItem> Job;
  };
  using A = TTimerAction;
  const Case cases[] = {
      {"0 2 * * * c c:\\a c:\\b    @x", timerJob("x", "0 2 * * *", A::Copy, "c:\\a", "c:\\b")},
      {"0 2 * * * COPY c:\\a c:\\b", timerJob("#1", "0 2 * * *", A::Copy, "c:\\a", "c:\\b")},
      {"0 2 * * * D c:\\tmp", timerJob("#1", "0 2 * * *", A::Delete, "c:\\tmp", "")},
      {"0 2 * * * M c:\\tmp", std::nullopt},
      {"0 2 * * * X c:\\a c:\\b", std::nullopt},
      {"0  2 * * * C c:\\a c:\\b", std::nullopt},
      {"*/15 * 1-5 * * d c:\\tmp     @Úklid", timerJob("Úklid", "*/15 * 1-5 * *", A::Delete, "c:\\tmp", "")},
      {"0 2 * * * m C:\\A C:\\B", timerJob("#1", "0 2 * * *", A::Move, "c:\\a", "c:\\b")},
      {"0 2 * * * D c:\\a c:\\b", timerJob("#1", "0 2 * * *", A::Delete, "c:\\a", "c:\\b")},
      {"0 2 * * * Cxyz c:\\a c:\\b", timerJob("#1", "0 2 * * *", A::Copy, "c:\\a", "c:\\b")},
      {"0 2 * * * C c:\\a c:\\b extra tokens", timerJob("#1", "0 2 * * *", A::Copy, "c:\\a", "c:\\b")},
      {"  0 2 * * * C c:\\a c:\\b  ", timerJob("#1", "0 2 * * *", A::Copy, "c:\\a", "c:\\b")},
      {"60 25 8 32 13 C a b", timerJob("#1", "60 25 8 32 13", A::Copy, "a", "b")},  // no bounds
      {"1,2 1-5 */3 20-10 5-5 C a b", timerJob("#1", "1,2 1-5 */3 20-10 5-5", A::Copy, "a", "b")},
      {"0 2 * * * C C:\\ORV\\ZPRÁVY c:\\Orv\\Zprávy",
       timerJob("#1", "0 2 * * *", A::Copy, "c:\\orv\\zprÁvy", "c:\\orv\\zprávy")},
      {"0 2 * * * C a b @x@y", timerJob("x@y", "0 2 * * *", A::Copy, "a", "b")},
      {"0 2 * * * C a b@  Name  ", timerJob("Name", "0 2 * * *", A::Copy, "a", "b")},
      {"0 2 * * * C a b @", timerJob("#1", "0 2 * * *", A::Copy, "a", "b")},
      {"0 2 * * * C a b ;@comment", timerJob("#1", "0 2 * * *", A::Copy, "a", "b")},
      {"0 2 * * * C a", std::nullopt},     // copy without target
      {"0 2 * * * C a  b", std::nullopt},  // the target is the empty token
      {"0 2 * * * D  b", std::nullopt},    // the source is the empty token
      {"0 2 * * * C", std::nullopt},
      {"0 2 * * *", std::nullopt},
      {"0 2 * * * @x", std::nullopt},
      {"0 2 * *", std::nullopt},
      {"a 2 * * * C a b", std::nullopt},
      {"*/x 2 * * * C a b", std::nullopt},
      {"1,,2 2 * * * C a b", std::nullopt},
      {"0\t2 * * * C a b", std::nullopt},
      {"0 2 * * *  C a b", std::nullopt},
      {"[FOLDER]@x", std::nullopt},
  };
  // Each line stands alone in a single [TIMER] block, so the list holds at most its one job.
  for (const auto& c : cases) {
    const Loaded r = load(cfg({"[TIMER_START]", "[TIMER]", c.Line, "[END]", "[TIMER_END]"}));
    if (c.Job)
      EXPECT_EQ(r.Model.TimerJobs, std::vector<TTimerCfgItem>{*c.Job}) << c.Line << "\n" << show(r.Model.TimerJobs);
    else
      EXPECT_TRUE(r.Model.TimerJobs.empty()) << c.Line << "\n" << show(r.Model.TimerJobs);
  }
}

// The lines "@Orphan" and "   @" hold no schedule, so they add no job and take no number: the one
// valid job after them is still "#1".
TEST(ReaderTimerBlock, LineWithOnlyANameIsNoJobAndTakesNoNumber) {
  const Loaded r =
      load(cfg({"[TIMER_START]", "[TIMER]", "@Orphan", "   @", "0 2 * * * C a b", "[END]", "[TIMER_END]"}));
  EXPECT_EQ(r.Model.TimerJobs, std::vector<TTimerCfgItem>{timerJob("#1", "0 2 * * *", TTimerAction::Copy, "a", "b")})
      << show(r.Model.TimerJobs);
}

// Source and target are required and the mask is optional. Keys may come in any order, and the
// last line of a key decides, so a final "MASK=" clears an earlier mask. Values lose their blanks
// and only A-Z are lowered. Keys of other blocks are passed over, and a target left empty after
// its comment is cut off drops the job.
TEST(ReaderImportBlock, KeysAndDroppedJobs) {
  struct Case {
    std::vector<std::string> Body;
    std::optional<TImpCfgItem> Job;
  };
  const Case cases[] = {
      {{"SOURCE=C:\\Import\\Sport", "TARGET=c:\\orv", "MASK=*.PG"},
       importJob("I", "c:\\import\\sport", "c:\\orv", "*.pg")},
      {{"SOURCE=a", "TARGET=b"}, importJob("I", "a", "b", "")},
      {{"MASK=*.pg", "TARGET=b", "SOURCE=a"}, importJob("I", "a", "b", "*.pg")},
      {{"source= a ", "target=\tb", "mask= *.pg"}, importJob("I", "a", "b", "*.pg")},
      {{"SOURCE=a", "SOURCE=c", "TARGET=b"}, importJob("I", "c", "b", "")},
      {{"MASK=x", "SOURCE=a", "TARGET=b", "MASK="}, importJob("I", "a", "b", "")},
      {{"SOURCE=C:\\ZPRÁVY", "TARGET=c:\\Zprávy", "MASK=Ž*.PG"}, importJob("I", "c:\\zprÁvy", "c:\\zprávy", "Ž*.pg")},
      {{"SOURCE=a", "TARGET=b", "WORKING DIR=x", "PAGES=100", "PAGE=1"}, importJob("I", "a", "b", "")},
      {{"SOURCE=a"}, std::nullopt},
      {{"TARGET=b"}, std::nullopt},
      {{"SOURCE=", "TARGET=b"}, std::nullopt},
      {{"SOURCE=a", "TARGET= ; nothing"}, std::nullopt},
      {{"SOURCE =a", "TARGET=b"}, std::nullopt},
      {{"MASK=*.pg"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const Loaded r = load(cfg(concat({{"[IMPORT_START]", "[FOLDER]    @I"}, c.Body, {"[END]", "[IMPORT_END]"}})));
    expectOnly(r.Model.ImportJobs, c.Job, joined(c.Body));
  }
}

// Both PAGE and INTERVAL are needed and neither may be negative. "$378" reads as hexadecimal:
// 3*256 + 7*16 + 8 = 888. One line whose value cannot be read spoils the job whatever stands
// before or after it, while several good lines leave the last value.
TEST(ReaderMftpBlock, KeysAndDroppedJobs) {
  struct Case {
    std::vector<std::string> Body;
    std::optional<TMftpCfgItem> Job;
  };
  const Case cases[] = {
      {{"PAGE=888", "INTERVAL=60"}, mftpJob("M", 888, 60)},
      {{"interval= +60", "page=$378"}, mftpJob("M", 888, 60)},
      {{"PAGE=888", "PAGE=100", "INTERVAL=60"}, mftpJob("M", 100, 60)},
      {{"PAGE=0", "INTERVAL=0"}, mftpJob("M", 0, 0)},
      {{"PAGE=-5", "INTERVAL=99999"}, mftpJob("M", -5, 99999)},  // no range check
      {{"PAGE=888 ; comment", "INTERVAL=  60  "}, mftpJob("M", 888, 60)},
      {{"PAGE=888"}, std::nullopt},
      {{"INTERVAL=60"}, std::nullopt},
      {{"PAGE=-1", "INTERVAL=60"}, std::nullopt},
      {{"PAGE=888", "INTERVAL=-1"}, std::nullopt},
      {{"PAGE=$FFFFFFFF", "INTERVAL=60"}, std::nullopt},        // -1 written in hexadecimal
      {{"PAGE=abc", "PAGE=888", "INTERVAL=60"}, std::nullopt},  // an unreadable value spoils the job
      {{"PAGE=888", "INTERVAL=60", "PAGE=abc"}, std::nullopt},
      {{"PAGE=", "INTERVAL=60"}, std::nullopt},
      {{"PAGE=888", "INTERVAL=2147483648"}, std::nullopt},
      {{"PAGES=888", "INTERVAL=60"}, std::nullopt},  // PAGES= is not PAGE=
      {{"PAGE =888", "INTERVAL=60"}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The header names the job M, so every kept job is expected as mftpJob("M", ...).
    const Loaded r = load(cfg(concat({{"[MFTP_START]", "[PAGE]    @M"}, c.Body, {"[END]", "[MFTP_END]"}})));
    expectOnly(r.Model.MftpJobs, c.Job, joined(c.Body));
  }
}

// As with folders, only the first characters of the header are compared, here the six of "[PAGE]":
// "[PAGE]S@Prefix" opens a block, while "[PAGES]@x" starts with "[PAGES", which is not "[PAGE]". A
// "[FOLDER]" header is no block in the MFTP section.
TEST(ReaderMftpBlock, HeaderLinesAndNames) {
  struct Case {
    std::string Header;
    std::optional<std::string> Name;
  };
  const Case cases[] = {
      {"[PAGE]    @Titulky", "Titulky"}, {"[page]@Mixed Case", "Mixed Case"}, {"[PAGE]", "#1"},
      {"[PAGE]    @  ", "#1"},           {"[PAGE]S@Prefix", "Prefix"},        {"[PAGE]@Šíp@2", "Šíp@2"},
      {"[PAG]@x", std::nullopt},         {"[PAGES]@x", std::nullopt},         {"[FOLDER]@x", std::nullopt},
  };
  for (const auto& c : cases) {
    // A valid body follows each header, so only the header decides.
    const Loaded r = load(cfg({"[MFTP_START]", c.Header, "PAGE=888", "INTERVAL=60", "[END]", "[MFTP_END]"}));
    if (!c.Name) {
      EXPECT_TRUE(r.Model.MftpJobs.empty()) << c.Header;
      continue;
    }
    // ASSERT keeps MftpJobs[0] from being read when the list is empty.
    ASSERT_EQ(r.Model.MftpJobs.size(), 1u) << c.Header;
    EXPECT_EQ(r.Model.MftpJobs[0].Name, cp(*c.Name)) << c.Header;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Automatic names count only the items kept in the same list

TEST(ReaderAutomaticNames, CountOnlyKeptItemsOfTheirOwnList) {
  // An automatic number is the position the item takes among the items kept in its own list. The
  // dropped folder without entries takes no number, so the third folder block is "#2". In the
  // timer list the job named "Named" counts, while the X line and the Move job without a target do
  // not, so the last job is "#3". Blocks in other sections do not move the count.
  const Loaded r = load(cfg({
      "[SYNC_START]",
      "[FOLDER]@A",
      "WORKING DIR=c:\\a",
      "PAGES=100",
      "[END]",
      "[FOLDER]",
      "WORKING DIR=c:\\dropped",
      "[END]",
      "[FOLDER]",
      "WORKING DIR=c:\\b",
      "PAGES=100",
      "[END]",
      "[SYNC_END]",
      "[TIMER_START]",
      "[TIMER]",
      "0 2 * * * X a b",
      "0 2 * * * C a b",
      "[END]",
      "[TIMER]",
      "0 3 * * * C a b @Named",
      "0 4 * * * M a",
      "0 5 * * * C a b",
      "[END]",
      "[TIMER_END]",
      "[IMPORT_START]",
      "[FOLDER]",
      "SOURCE=a",
      "TARGET=b",
      "[END]",
      "[FOLDER]",
      "SOURCE=dropped",
      "[END]",
      "[FOLDER]",
      "SOURCE=c",
      "TARGET=d",
      "[END]",
      "[IMPORT_END]",
      "[MFTP_START]",
      "[PAGE]",
      "PAGE=1",
      "INTERVAL=1",
      "[END]",
      "[PAGE]",
      "PAGE=abc",
      "INTERVAL=1",
      "[END]",
      "[PAGE]",
      "PAGE=3",
      "INTERVAL=3",
      "[END]",
      "[MFTP_END]",
  }));
  // The model is shown in full when the folder count is wrong, since every list can explain such a
  // failure.
  const auto& m = r.Model;
  ASSERT_EQ(m.Folders.size(), 2u) << show(m);
  EXPECT_EQ(m.Folders[0].Name, "A");
  EXPECT_EQ(m.Folders[1].Name, "#2");
  EXPECT_EQ(m.Folders[1].WorkingDir, "c:\\b");
  EXPECT_EQ(m.TimerJobs, (std::vector<TTimerCfgItem>{
                             timerJob("#1", "0 2 * * *", TTimerAction::Copy, "a", "b"),
                             timerJob("Named", "0 3 * * *", TTimerAction::Copy, "a", "b"),
                             timerJob("#3", "0 5 * * *", TTimerAction::Copy, "a", "b"),
                         }))
      << show(m.TimerJobs);
  EXPECT_EQ(m.ImportJobs, (std::vector<TImpCfgItem>{importJob("#1", "a", "b", ""), importJob("#2", "c", "d", "")}))
      << show(m.ImportJobs);
  EXPECT_EQ(m.MftpJobs, (std::vector<TMftpCfgItem>{mftpJob("#1", 1, 1), mftpJob("#2", 3, 3)})) << show(m.MftpJobs);
}

// The starting model already holds one timer job and two import jobs. The new items take the
// numbers that follow, "#2" and "#3", so the count includes items that were there before the load.
TEST(ReaderAutomaticNames, CountItemsAlreadyInTheList) {
  TCfgModel start;
  start.TimerJobs.push_back(timerJob("Old", "* * * * *", TTimerAction::Delete, "x", ""));
  start.ImportJobs.push_back(importJob("Old1", "x", "y", ""));
  start.ImportJobs.push_back(importJob("Old2", "x", "y", ""));
  const Loaded r = load(cfg({"[TIMER_START]", "[TIMER]", "0 2 * * * C a b", "[END]", "[TIMER_END]", "[IMPORT_START]",
                             "[FOLDER]", "SOURCE=a", "TARGET=b", "[END]", "[IMPORT_END]"}),
                        start);
  ASSERT_EQ(r.Model.TimerJobs.size(), 2u) << show(r.Model);
  EXPECT_EQ(r.Model.TimerJobs[0].Name, "Old");
  EXPECT_EQ(r.Model.TimerJobs[1].Name, "#2");
  ASSERT_EQ(r.Model.ImportJobs.size(), 3u) << show(r.Model);
  EXPECT_EQ(r.Model.ImportJobs[2].Name, "#3");
}

// ---------------------------------------------------------------------------------------------------------
// Sections and blocks

TEST(ReaderSections, AnyOrderWithTextAroundAndMarkersInAnyCase) {
  // Markers match in any case, with blanks around them and a comment after them. The sections may
  // stand in any order, with text before, between and after them. Lines that stand in a section
  // but outside its blocks change nothing, which is why the Timer of 1 and the working directory
  // before [MAIN] are not read.
  const Loaded r = load(cfg({
      "Some text before",
      "[mftp_start]   ; comment after the marker",
      "[page]@M",
      "page=1",
      "interval=2",
      "[end]",
      "[mftp_end] ; end",
      "between",
      "  [Import_Start]",
      "[folder]@I",
      "source=a",
      "target=b",
      "[END]",
      "\t[IMPORT_END]\t",
      "[TIMER_START]",
      "0 9 * * * C outside a block",  // a line of the section outside a [TIMER] block
      "[timer]",
      "0 2 * * * C a b @T",
      "[END]",
      "[TIMER_END]",
      "[SYNC_START]",
      "TIMER=1",  // outside the [MAIN] block
      "WORKING DIR=c:\\outside",
      "[main]",
      "timer=5000",
      "[end]",
      "[FOLDER]@F",
      "WORKING DIR=c:\\f",
      "PAGES=100",
      "[END]",
      "[SYNC_END]",
      "text after",
  }));
  // Only the [MAIN] value 5000 changes the starting values; the TIMER=1 outside the block has no
  // effect.
  TSyncCfgRec main = sectionStart();
  main.Timer = 5000;
  expectRecord(r.Model.Main, main, "any order");
  EXPECT_EQ(r.Model.Folders, std::vector<TSyncCfgItem>{folder("F", "c:\\f", {entry("Stránka: 100", "")})})
      << show(r.Model);
  EXPECT_EQ(r.Model.TimerJobs, std::vector<TTimerCfgItem>{timerJob("T", "0 2 * * *", TTimerAction::Copy, "a", "b")})
      << show(r.Model);
  EXPECT_EQ(r.Model.ImportJobs, std::vector<TImpCfgItem>{importJob("I", "a", "b", "")}) << show(r.Model);
  EXPECT_EQ(r.Model.MftpJobs, std::vector<TMftpCfgItem>{mftpJob("M", 1, 2)}) << show(r.Model);
  // A load that found all four sections is editable.
  EXPECT_TRUE(r.Editable);
}

// No line here normalises to a start marker, so no section opens: Main keeps the all-zero record,
// not sectionStart, and no timer job is read.
TEST(ReaderSections, MarkerMustBeTheWholeNormalisedLine) {
  const Loaded r = load(cfg({"[SYNC_START] x", "[SYNC_START", "SYNC_START", "[MAIN]", "TIMER=5", "[END]", "[SYNC_END]",
                             "[TIMER_START]x", "[TIMER]", "0 2 * * * C a b", "[END]", "[TIMER_END]"}));
  expectRecord(r.Model.Main, asCreated(), "no synchronizer section");
  EXPECT_TRUE(r.Model.TimerJobs.empty()) << show(r.Model);
}

// Called without findings. The return value tells only whether the section's start marker was
// found.
TEST(ReaderSections, ReadSectionTellsWhetherTheStartMarkerWasFound) {
  const std::string bytes = cfg({"[TIMER_START]", "[TIMER]", "0 2 * * * C a b", "[END]", "[TIMER_END]"});
  TCfgModel model;
  EXPECT_FALSE(readSection(Section::Sync, bytes, model));
  EXPECT_FALSE(readSection(Section::Import, bytes, model));
  EXPECT_FALSE(readSection(Section::Mftp, bytes, model));
  // The three passes that found no marker left the model equal to a default one.
  EXPECT_EQ(model, TCfgModel{}) << "a missing section leaves its part as it was";
  EXPECT_TRUE(readSection(Section::Timer, bytes, model));
  EXPECT_EQ(model.TimerJobs.size(), 1u);
}

TEST(ReaderSections, StartIsTheFirstLineThatIsItsMarkerOnceNormalised) {
  struct Case {
    std::string_view Content;
    std::size_t Line;  // 0: none
  };
  const Case cases[] = {
      {"[SYNC_START]\r\n", 1},
      {"a\r\nb\r\n  \t[sync_START] ; c\r\n", 3},
      {"x [SYNC_START]\r\n[SYNC_START]\r\n", 2},  // not first on its line
      {"[SYNC\r\n_START]\r\n", 0},              // cut by a line end
      {"[SYNC_STAR\r\n", 0},
      {"[END]\r\n[FOLDER]\r\n[SYNC_START]ED\r\n", 0},
      {"a\nb [x\n[SYNC_START]\r\n", 0},  // an LF ends no line
      {"\n \n[SYNC_START]\r\n", 1},      // but counts as a blank
      {"a\r\n\n[SYNC_START]\r\n", 2},   // an LF after CR LF is a blank
      {"a\r\r\n[SYNC_START]", 3},
      {"a\r\n\x1A[SYNC_START]\r\n", 0},  // after the end of the file
      {"", 0},
      {"[[[[SYNC_START]\r\n[[SYNC_START]\r\n", 0},
      {"[sync_start] ; a@b\r\n[SYNC_START]\r\n", 2},  // an "@" in the comment keeps the case
  };
  for (const auto& c : cases) {
    TCfgModel model;
    ReadFindings findings;
    // PrintToString shows the control bytes of the content, so a failure names the case.
    EXPECT_EQ(readSection(Section::Sync, c.Content, model, &findings), c.Line != 0) << testing::PrintToString(c.Content);
    if (c.Line != 0) {
      // The line of the marker itself counts as used by the pass that found it.
      EXPECT_TRUE(findings.used(c.Line)) << testing::PrintToString(c.Content);
    }
  }
}

// Each raw line is checked against both start markers. readSection must find the section exactly
// when normalizeLine turns the line into the marker, so this pins the pass to normalizeLine rather
// than to a hand-written list of outcomes.
TEST(ReaderSections, StartMarkerIsComparedAsTheNormalisedLine) {
  const std::string_view lines[] = {
      "[SYNC_START]", "[sync_start]", "  [Sync_Start]  ", "\t\x01[SYNC_START]\x1F", "[SYNC_START];",
      "[SYNC_START] ; comment", "[sync_start] ; a@b", "[SYNC_START] ; a@b", "[SYNC_START]@x", "[SYNC_START] @",
      "[SYNC_START]x", "[SYNC_START] x", "x[SYNC_START]", "[SYNC_STAR", "[SYNC_STAR]", "[SYNC START]", "",
      "   ", ";[SYNC_START]", "[SYNC_START]\n", "[SYNC_START];;", "@[SYNC_START]", "[SYNC_START]\xA0",
      "[šync_start]", "[MFTP_START]", "[sync_startt]"};
  for (const auto& [section, marker] :
       {std::pair{Section::Sync, marker::SyncStart}, std::pair{Section::Mftp, marker::MftpStart}})
    for (std::string_view raw : lines) {
      const std::string bytes = cp(raw);
      TCfgModel model;
      // CR LF is added after the converted line, so the test line is a whole line of its own.
      EXPECT_EQ(readSection(section, bytes + "\r\n", model), normalizeLine(bytes) == marker)
          << testing::PrintToString(bytes) << " against " << marker;
    }
}

#ifdef __GLIBC__
// A file that gives the first `Limit` bytes and then fails, as a disk that breaks part of the way.
struct BreakingSource {
  // Bytes are served from Pos up to Limit. Once Pos reaches Limit before the end of Bytes, reads
  // fail.
  std::string Bytes;
  std::size_t Limit = 0;
  std::size_t Pos = 0;
};

FileHandle breakingFile(BreakingSource& source) {
  cookie_io_functions_t io{};
  // Returns 0 at the end of Bytes, which the stream reads as end of file. At Limit, short of the
  // end, it sets errno to EIO and returns -1. Otherwise it copies at most up to Limit. With Limit
  // equal to the size, the whole file is read and then end of file follows, with no error.
  io.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
    auto& s = *static_cast<BreakingSource*>(cookie);
    if (s.Pos >= s.Bytes.size()) return 0;
    if (s.Pos >= s.Limit) {
      errno = EIO;
      return -1;
    }
    const std::size_t n = std::min(size, s.Limit - s.Pos);
    std::memcpy(buffer, s.Bytes.data() + s.Pos, n);
    s.Pos += n;
    return static_cast<ssize_t>(n);
  };
  // fopencookie is a glibc extension, hence the __GLIBC__ guard. The stream keeps a pointer to
  // source, so the BreakingSource must outlive the handle, as it does in each test.
  return FileHandle(fopencookie(&source, "r", io));
}

// The break points are the first byte, the second folder header and the last byte. Even a file
// missing only its last byte reports EIO and no content, so the read gives all or nothing.
TEST(ReaderSections, FileThatBreaksOffIsNotReadAtAll) {
  const std::string bytes = cfg({"[SYNC_START]", "[MAIN]", "TIMER=5", "[END]", "[FOLDER]@a", "WORKING DIR=c:\\a",
                                 "PAGES=100", "[END]", "[FOLDER]@b", "WORKING DIR=c:\\b", "PAGES=x", "[END]",
                                 "[SYNC_END]"});
  // A pass reads the whole file before it reads its section: a read that breaks off gives no bytes to read.
  for (std::size_t breakAt : {std::size_t{0}, bytes.find("[FOLDER]@b"), bytes.size() - 1}) {
    BreakingSource source{bytes, breakAt};
    const FileHandle file = breakingFile(source);
    ASSERT_TRUE(file);
    const FileContent content = readToEnd(file.get());
    EXPECT_FALSE(content.ok()) << breakAt;
    EXPECT_EQ(content.Error.Code, EIO) << breakAt;
  }
  // The same bytes that do not break off: the pass adds both its folders' worth and a warning.
  BreakingSource whole{bytes, bytes.size()};
  const FileHandle file = breakingFile(whole);
  const FileContent content = readToEnd(file.get());
  ASSERT_TRUE(content.ok()) << content.Error.Message;
  EXPECT_EQ(content.Bytes, bytes);
  TCfgModel model;
  // The model already holds one folder. The pass adds folder a to it, drops folder b and keeps
  // "kept", so two folders remain.
  model.Folders = {folder("kept", "c:\\k", {entry("Stránka: 1", "")})};
  ReadFindings findings;
  EXPECT_TRUE(readSection(Section::Sync, content.Bytes, model, &findings));
  // TIMER=5 from the [MAIN] block replaces the starting Timer.
  EXPECT_EQ(model.Main.Timer, 5);
  EXPECT_EQ(model.Folders.size(), 2u) << show(model);
  EXPECT_EQ(warningLines(findings).size(), 2u) << showFindings(findings);  // bad page entry, dropped folder
}
#endif

// Calls LoadConfig directly, without load, so the lock state of the very file just read can be
// checked afterwards.
TEST(ReaderSections, OnlyATimerSection) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, cfg({"[TIMER_START]", "[TIMER]", "0 2 * * * C a b", "[END]", "[TIMER_END]"}));
  TCfgModel model;
  EXPECT_TRUE(LoadConfig(path, model).editable());
  expectRecord(model.Main, asCreated(), "no synchronizer section");
  EXPECT_TRUE(model.Folders.empty());
  EXPECT_TRUE(model.ImportJobs.empty());
  EXPECT_TRUE(model.MftpJobs.empty());
  EXPECT_EQ(model.TimerJobs.size(), 1u);
  EXPECT_TRUE(ownerWritable(path)) << "the lock is released after every section, found or not";
}

// A second section with the same start marker is not read: the second synchronizer section's timer
// and folder, and the second import section's job, are all absent.
TEST(ReaderSections, SecondSectionWithTheSameMarkerIsNeverRead) {
  const Loaded r = load(cfg({
      "[SYNC_START]",   "[MAIN]",   "TIMER=1",      "[END]",          "[SYNC_END]",      "[IMPORT_START]",
      "[FOLDER]@First", "SOURCE=a", "TARGET=b",     "[END]",          "[IMPORT_END]",    "[SYNC_START]",
      "[MAIN]",         "TIMER=2",  "LOOP DELAY=3", "[END]",          "[FOLDER]@Second", "WORKING DIR=c:\\x",
      "PAGES=100",      "[END]",    "[SYNC_END]",   "[IMPORT_START]", "[FOLDER]@Second", "SOURCE=c",
      "TARGET=d",       "[END]",    "[IMPORT_END]",
  }));
  TSyncCfgRec main = sectionStart();
  main.Timer = 1;
  expectRecord(r.Model.Main, main, "first synchronizer section");
  // The one folder of the file stands in the second synchronizer section, so no folder is read.
  EXPECT_TRUE(r.Model.Folders.empty()) << show(r.Model);
  EXPECT_EQ(r.Model.ImportJobs, std::vector<TImpCfgItem>{importJob("First", "a", "b", "")}) << show(r.Model);
}

// Sections may overlap: one without its end marker, or whose block lacks its "[END]", runs through the
// others. Every section reads the lines it stands in, and a line is used when any of them uses it, once:
// only a line that none of them used is noted as ignored, and only once.
TEST(ReaderSections, ALineIsUsedOnceWhicheverSectionsHoldIt) {
  // Each line is marked with the sections that read it. Only the lines no pass used are expected
  // as LineIgnored or SecondSection findings, and each of them once.
  const struct {
    const char* What;
    std::vector<std::string> Lines;
    std::vector<std::size_t> Ignored;  // the lines noted as ignored
  } cases[] = {
      {"a synchronizer section without its end marker runs through the import section",
       {"[SYNC_START]",       // 1  sync
        "[FOLDER]@a",         // 2  sync
        "WORKING DIR=c:\\a",  // 3  sync
        "PAGES=100",          // 4  sync
        "[END]",              // 5  sync
        "[IMPORT_START]",     // 6  import; nothing to sync
        "[FOLDER]@i",         // 7  a block of both
        "SOURCE=c:\\s",       // 8  import
        "TARGET=c:\\t",       // 9  import
        "WORKING DIR=c:\\b",  // 10 sync
        "PAGES=200",          // 11 sync
        "OWNER=jan",          // 12 neither
        "[END]",              // 13 both
        "[IMPORT_END]",       // 14 import
        "stray"},             // 15 neither
       {12, 15}},
      {"a timer section inside a watched folder that lacks its end",
       {"[SYNC_START]",           // 1  sync
        "[FOLDER]@a",             // 2  sync
        "WORKING DIR=c:\\a",      // 3  sync
        "[TIMER_START]",          // 4  timer; nothing to the folder
        "[TIMER]",                // 5  timer
        "0 1 * * * C c:\\x c:\\y",  // 6  timer
        "PAGES=100",              // 7  sync, and a job the timer drops
        "[END]",                  // 8  both
        "[TIMER_END]",            // 9  timer
        "[SYNC_END]",             // 10 sync
        "[SYNC_START]",           // 11 neither: a second synchronizer section
        "[TIMER]"},               // 12 neither: outside the timer section now
       {11, 12}},
      {"all four sections without end markers, one inside the other",
       {"[MFTP_START]",    // 1  mftp
        "[PAGE]@m",        // 2  mftp
        "PAGE=1",          // 3  mftp
        "INTERVAL=2",      // 4  mftp
        "[END]",           // 5  mftp
        "[IMPORT_START]",  // 6  import
        "[TIMER_START]",   // 7  timer
        "[SYNC_START]",    // 8  sync
        "[FOLDER]@f",      // 9  sync and import
        "OWNER=jan",       // 10 neither
        "[PAGE]@n",        // 11 mftp: a block inside the blocks of sync and import
        "SOURCE=c:\\s",    // 12 import
        "[END]",           // 13 sync, import and mftp
        "[TIMER]",         // 14 timer
        "[MAIN]",          // 15 timer (a job line it drops) and sync
        "[END]",           // 16 timer and sync
        "[IMPORT_END]"},   // 17 import
       {10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const Loaded r = load(cfg(c.Lines));
    std::vector<std::size_t> ignored;
    for (const Finding& f : r.Findings.all())
      if (f.Kind == FindingKind::LineIgnored || f.Kind == FindingKind::SecondSection) ignored.push_back(f.Line);
    EXPECT_EQ(ignored, c.Ignored) << showFindings(r.Findings);
    // The converse check: every line not listed as ignored must be marked used by some pass.
    for (std::size_t line = 1; line <= c.Lines.size(); ++line)
      EXPECT_EQ(r.Findings.used(line), std::find(c.Ignored.begin(), c.Ignored.end(), line) == c.Ignored.end())
          << "line " << line;
  }
}

// r is reassigned for each load, which the const Loaded of other tests does not allow.
TEST(ReaderSections, SynchronizerSectionStartingValues) {
  // Without a [MAIN] block all eight starting values; a [MAIN] block without a socket keeps "0000".
  Loaded r = load(cfg({"[SYNC_START]", "[FOLDER]@F", "WORKING DIR=c:\\f", "PAGES=100", "[END]", "[SYNC_END]"}));
  expectRecord(r.Model.Main, sectionStart(), "no [MAIN] block");
  r = load(cfg({"[SYNC_START]", "[SYNC_END]"}));
  expectRecord(r.Model.Main, sectionStart(), "empty section");
  r = load(cfg({"[SYNC_START]"}));
  expectRecord(r.Model.Main, sectionStart(), "start marker on the last line");
  r = load(cfg({"[SYNC_START]", "[MAIN]", "TIMER=7", "[END]", "[SYNC_END]"}));
  TSyncCfgRec main = sectionStart();
  main.Timer = 7;
  expectRecord(r.Model.Main, main, "[MAIN] without socket");
  EXPECT_EQ(r.Model.Main.Socket, "0000");
}

// The [MAIN] blocks are read in turn into the same record. TIMER of the second block replaces 1,
// LOOP DELAY keeps the 2 of the first block, and NET "0A" replaces the whole field, leaving {0x0A,
// 0, 0, 0}.
TEST(ReaderSections, SeveralMainBlocksAreReadInTurn) {
  const Loaded r = load(cfg({
      "[SYNC_START]",
      "[MAIN]",
      "TIMER=1",
      "LOOP DELAY=2",
      "KAVREN NET=01020304",
      "[END]",
      "[FOLDER]@F",
      "WORKING DIR=c:\\f",
      "PAGES=100",
      "[END]",
      "[MAIN]",
      "TIMER=3",
      "KAVREN NET=0A",
      "[END]",
      "[SYNC_END]",
  }));
  TSyncCfgRec main = sectionStart();
  main.Timer = 3;
  main.LoopDelay = 2;
  main.Net = {0x0A, 0, 0, 0};
  expectRecord(r.Model.Main, main, "two [MAIN] blocks");
  EXPECT_EQ(r.Model.Folders.size(), 1u);
}

// Jobs come in block order. Lines between blocks, the job text on the "[TIMER]" header line and
// the lines under "[TIMERS]" give no job.
TEST(ReaderSections, SeveralTimerBlocksAddTheirJobsInOrder) {
  const Loaded r = load(cfg({"[TIMER_START]", "[TIMER]", "0 1 * * * C a b @One", "[END]", "garbage between blocks",
                             "0 9 * * * C x y @NotInABlock", "[TIMER]", "0 2 * * * C a b @Two", "[END]",
                             "[TIMER] 0 5 * * * C a b @OnTheHeader", "0 3 * * * C a b @Three", "[END]", "[TIMERS]",
                             "0 4 * * * C a b @NotABlock", "[END]", "[TIMER_END]"}));
  ASSERT_EQ(r.Model.TimerJobs.size(), 3u) << show(r.Model.TimerJobs);
  EXPECT_EQ(r.Model.TimerJobs[0].Name, "One");
  EXPECT_EQ(r.Model.TimerJobs[1].Name, "Two");
  EXPECT_EQ(r.Model.TimerJobs[2].Name, "Three");
}

// Empty lines, blank lines and lines that are only a comment are passed over everywhere, so
// ";[END]" does not close the folder block and the commented job line adds nothing.
TEST(ReaderSections, EmptyAndCommentLinesAreIgnoredEverywhere) {
  const Loaded r = load(cfg({"",
                             "   ",
                             "; comment",
                             "[SYNC_START]",
                             "",
                             "; c",
                             "[FOLDER]@F",
                             "",
                             "  ;x",
                             "WORKING DIR=c:\\f",
                             "\t",
                             "PAGES=100",
                             ";[END]",
                             "",
                             "[END]",
                             "",
                             "[SYNC_END]",
                             "[TIMER_START]",
                             "[TIMER]",
                             "",
                             "; 0 2 * * * C a b",
                             "   ",
                             "[END]",
                             "[TIMER_END]"}));
  EXPECT_EQ(r.Model.Folders, std::vector<TSyncCfgItem>{folder("F", "c:\\f", {entry("Stránka: 100", "")})})
      << show(r.Model);
  EXPECT_TRUE(r.Model.TimerJobs.empty()) << show(r.Model);
  // Passing over these lines gives no warning.
  EXPECT_TRUE(warningLines(r.Findings).empty()) << showFindings(r.Findings);
}

TEST(ReaderSections, EndLineMustBeExactlyEnd) {
  // "[END] x" and "[END]@x" do not end a block; "[end] ;comment" does.
  const Loaded r = load(cfg({"[SYNC_START]", "[FOLDER]@F", "WORKING DIR=c:\\f", "PAGES=100", "[END] x", "PAGES=200",
                             "[END]@x", "PAGES=300", "[end] ;comment", "PAGES=400", "[END]", "[SYNC_END]"}));
  // PAGES=400 comes after the block was closed by "[end] ;comment", so only the first three
  // entries are read.
  EXPECT_EQ(r.Model.Folders,
            std::vector<TSyncCfgItem>{folder(
                "F", "c:\\f", {entry("Stránka: 100", ""), entry("Stránka: 200", ""), entry("Stránka: 300", "")})})
      << show(r.Model);
}

// The folder block has no [END] of its own, so [MAIN] and its keys are unknown lines inside it and
// the record keeps its starting values. The later [END] closes the folder.
TEST(ReaderSections, FolderWithoutEndSwallowsTheFollowingMainBlock) {
  const Loaded r = load(cfg({"[SYNC_START]", "[FOLDER]@A", "WORKING DIR=c:\\a", "PAGES=100", "[MAIN]", "TIMER=5000",
                             "LANGUAGE=C", "[END]", "[SYNC_END]"}));
  expectRecord(r.Model.Main, sectionStart(), "swallowed [MAIN]");
  EXPECT_EQ(r.Model.Folders, std::vector<TSyncCfgItem>{folder("A", "c:\\a", {entry("Stránka: 100", "")})})
      << show(r.Model);
}

TEST(ReaderSections, EndMarkerInsideABlockHasNoMeaning) {
  // The folder block runs past [SYNC_END] until the [END] of the MFTP job; the synchronizer section is then
  // still open and reads the [MAIN] and [FOLDER] blocks that follow, while the MFTP pass reads its own job.
  const Loaded r = load(cfg({
      "[SYNC_START]",
      "[MAIN]",
      "TIMER=5000",
      "[END]",
      "[FOLDER]@A",
      "WORKING DIR=c:\\a",
      "PAGES=100",
      "[SYNC_END]",
      "[MFTP_START]",
      "[PAGE]@M",
      "PAGE=888",
      "INTERVAL=60",
      "[END]",
      "[MFTP_END]",
      "[MAIN]",
      "TIMER=7000",
      "[END]",
      "[FOLDER]@B",
      "WORKING DIR=c:\\b",
      "PAGES=200",
      "[END]",
  }));
  // 7000 from the second [MAIN] block replaces the 5000 of the first, since the section stays open
  // to the end of the file.
  TSyncCfgRec main = sectionStart();
  main.Timer = 7000;
  expectRecord(r.Model.Main, main, "section ran on to the end of the file");
  EXPECT_EQ(r.Model.Folders, (std::vector<TSyncCfgItem>{folder("A", "c:\\a", {entry("Stránka: 100", "")}),
                                                        folder("B", "c:\\b", {entry("Stránka: 200", "")})}))
      << show(r.Model);
  EXPECT_EQ(r.Model.MftpJobs, std::vector<TMftpCfgItem>{mftpJob("M", 888, 60)}) << show(r.Model);
}

TEST(ReaderSections, TimerBlockWithoutEndTakesTheRestOfTheSection) {
  const Loaded r = load(cfg({
      "[TIMER_START]", "[TIMER]", "0 2 * * * C a b @One",
      "[TIMER_END]",           // a job line inside the block (not valid)
      "0 3 * * * C c d @Two",  // still inside the block
      "[IMPORT_START]", "[FOLDER]@I", "SOURCE=s", "TARGET=t",
      "[END]",                   // ends the timer block too
      "0 4 * * * C e f @Three",  // in the timer section, but outside any block
  }));
  // "Three" stands in the timer section after its block closed, so it is no job; the import pass
  // reads its own job in between.
  EXPECT_EQ(r.Model.TimerJobs, (std::vector<TTimerCfgItem>{timerJob("One", "0 2 * * *", TTimerAction::Copy, "a", "b"),
                                                           timerJob("Two", "0 3 * * *", TTimerAction::Copy, "c", "d")}))
      << show(r.Model);
  EXPECT_EQ(r.Model.ImportJobs, std::vector<TImpCfgItem>{importJob("I", "s", "t", "")}) << show(r.Model);
}

// Blocks and sections left open at the end of the file still give their items, in each of the
// three kinds of section tried.
TEST(ReaderSections, LastBlockWithoutEndAndWithoutEndMarker) {
  const Loaded r =
      load(cfg({"[SYNC_START]", "[MAIN]", "TIMER=5", "[END]", "[FOLDER]@Last", "WORKING DIR=c:\\l", "PAGES=100"}));
  TSyncCfgRec main = sectionStart();
  main.Timer = 5;
  expectRecord(r.Model.Main, main, "no end marker");
  EXPECT_EQ(r.Model.Folders, std::vector<TSyncCfgItem>{folder("Last", "c:\\l", {entry("Stránka: 100", "")})})
      << show(r.Model);

  const Loaded m = load(cfg({"[MFTP_START]", "[PAGE]@P", "PAGE=1", "INTERVAL=2"}));
  EXPECT_EQ(m.Model.MftpJobs, std::vector<TMftpCfgItem>{mftpJob("P", 1, 2)}) << show(m.Model);
  const Loaded t = load(cfg({"[TIMER_START]", "[TIMER]", "0 2 * * * C a b"}));
  EXPECT_EQ(t.Model.TimerJobs.size(), 1u);
}

TEST(ReaderSections, BlockMarkersBelongToTheirSection) {
  // A [MAIN] block in the import section and a [PAGE] block in the synchronizer section are no blocks.
  const Loaded r = load(cfg({
      "[SYNC_START]",
      "[PAGE]@P",
      "PAGE=1",
      "INTERVAL=2",
      "[END]",
      "[TIMER]",
      "0 2 * * * C a b",
      "[END]",
      "[SYNC_END]",
      "[IMPORT_START]",
      "[MAIN]",
      "TIMER=5",
      "[END]",
      "[IMPORT_END]",
      "[MFTP_START]",
      "[FOLDER]@F",
      "SOURCE=a",
      "TARGET=b",
      "[END]",
      "[MFTP_END]",
      "[TIMER_START]",
      "[FOLDER]@F",
      "WORKING DIR=c:\\f",
      "PAGES=100",
      "[END]",
      "[TIMER_END]",
  }));
  expectRecord(r.Model.Main, sectionStart(), "keys outside their blocks");
  EXPECT_TRUE(r.Model.Folders.empty()) << show(r.Model);
  EXPECT_TRUE(r.Model.TimerJobs.empty()) << show(r.Model);
  EXPECT_TRUE(r.Model.ImportJobs.empty()) << show(r.Model);
  EXPECT_TRUE(r.Model.MftpJobs.empty()) << show(r.Model);
}

// ---------------------------------------------------------------------------------------------------------
// Line ends as the reader sees them

std::vector<std::string> allSectionsLines() {
  // One item in every section and a [MAIN] block, so expectAllSectionsRead can tell whether all
  // four sections were read.
  return {"[SYNC_START]", "[MAIN]",       "TIMER=5000",     "[END]",         "[FOLDER]@F", "WORKING DIR=c:\\f",
          "PAGES=100",    "[END]",        "[SYNC_END]",     "[TIMER_START]", "[TIMER]",    "0 2 * * * C a b",
          "[END]",        "[TIMER_END]",  "[IMPORT_START]", "[FOLDER]@I",    "SOURCE=a",   "TARGET=b",
          "[END]",        "[IMPORT_END]", "[MFTP_START]",   "[PAGE]@M",      "PAGE=1",     "INTERVAL=2",
          "[END]",        "[MFTP_END]"};
}

// The end is added after every line, the last one included.
std::string joinWith(const std::vector<std::string>& lines, std::string_view end) {
  std::string out;
  for (const auto& l : lines) out += l + std::string(end);
  return out;
}

// Checks the Timer value and one item in each list, which is enough to show each section was
// found.
void expectAllSectionsRead(const TCfgModel& m, const std::string& context) {
  EXPECT_EQ(m.Main.Timer, 5000) << context;
  EXPECT_EQ(m.Folders.size(), 1u) << context;
  EXPECT_EQ(m.TimerJobs.size(), 1u) << context;
  EXPECT_EQ(m.ImportJobs.size(), 1u) << context;
  EXPECT_EQ(m.MftpJobs.size(), 1u) << context;
}

TEST(ReaderLineEnds, CrAndCrLfEndLinesLfAloneDoesNot) {
  const auto lines = allSectionsLines();
  expectAllSectionsRead(load(joinWith(lines, "\r\n")).Model, "CR LF");
  expectAllSectionsRead(load(joinWith(lines, "\r")).Model, "CR");
  // Mixed line ends, and no line end after the last line.
  std::string mixed;
  // Odd positions get CR and even ones CR LF, and the last line gets no end, so one file holds
  // both endings and an unfinished final line.
  for (std::size_t i = 0; i < lines.size(); ++i)
    mixed += lines[i] + (i + 1 == lines.size() ? "" : i % 2 ? "\r" : "\r\n");
  expectAllSectionsRead(load(mixed).Model, "mixed, no final line end");

  // With LF alone the whole file is one line that normalises to no marker, so nothing is read.
  const Loaded lf = load(joinWith(lines, "\n"));
  EXPECT_EQ(lf.Model, TCfgModel{}) << "LF alone: one long line, no section\n" << show(lf.Model);
  // The sections are there for anyone who ends lines at LF too: a save of the empty model would drop them.
  EXPECT_FALSE(lf.Editable);
}

// The file is cut at the first 0x1A: the head's Timer is read and the full copy after the byte is
// unseen.
TEST(ReaderLineEnds, ByteOneAEndsTheFile) {
  auto lines = allSectionsLines();
  // Everything after the first 0x1A is unseen, even in the middle of a line.
  const std::string head = joinWith({"[SYNC_START]", "[MAIN]", "TIMER=5000", "[END]", "[SYNC_END]"}, "\r\n");
  const Loaded r = load(head + "\x1A" + joinWith(lines, "\r\n"));
  EXPECT_EQ(r.Model.Main.Timer, 5000);
  EXPECT_TRUE(r.Model.Folders.empty() && r.Model.TimerJobs.empty() && r.Model.ImportJobs.empty() &&
              r.Model.MftpJobs.empty())
      << show(r.Model);

  // The 0x1A stands inside a line, so "INTERVAL=3" is read without the "4" after the byte, and
  // "PAGE=-1" never reaches the reader to spoil the job.
  const Loaded mid = load(joinWith({"[MFTP_START]", "[PAGE]@M", "PAGE=1", "INTERVAL=2"}, "\r\n") + "INTERVAL=3\x1A" +
                          "4\r\nPAGE=-1\r\n[END]\r\n");
  EXPECT_EQ(mid.Model.MftpJobs, std::vector<TMftpCfgItem>{mftpJob("M", 1, 3)}) << show(mid.Model);
}

// A working directory of 20000 characters is kept whole, unlike a folder name, which stops at 999.
TEST(ReaderLineEnds, AnyLineLengthIsRead) {
  const std::string longDir(20000, 'd');
  const Loaded r = load(cfg({"[SYNC_START]", "[FOLDER]@F", "WORKING DIR=" + longDir, "PAGES=100", "[END]"}));
  ASSERT_EQ(r.Model.Folders.size(), 1u);
  EXPECT_EQ(r.Model.Folders[0].WorkingDir, longDir);
}

// ---------------------------------------------------------------------------------------------------------
// Fixtures

TEST(ReaderFixtures, CanonicalExampleReadsCompletelyAndSilently) {
  // The record is built field by field, since these values differ from sectionStart in several
  // fields.
  const Loaded r = load(test::readBytes(test::dataFile("reader_example.cfg")));
  TSyncCfgRec main;
  main.Net = {0x00, 0x00, 0xA1, 0xB2};
  main.Card = {0x00, 0xC0, 0xDF, 0x1A, 0x2B, 0x3C};
  main.Socket = "8060";
  main.Timer = 30000;
  main.InitTime = "01:30";
  main.Language = 'C';
  main.LoopDelay = 140;
  main.ErrorLogLimit = 150;
  expectRecord(r.Model.Main, main, "canonical example");
  EXPECT_EQ(r.Model.Folders,
            std::vector<TSyncCfgItem>{
                folder("Zprávy", "c:\\orv\\zpravy", {entry("Rozsah : 100..199", "*.pg"), entry("Rozsah : 300", "")})})
      << show(r.Model);
  EXPECT_EQ(r.Model.TimerJobs,
            (std::vector<TTimerCfgItem>{
                timerJob("Archiv", "0 2 * * *", TTimerAction::Copy, "c:\\orv\\zpravy", "c:\\orv\\archiv"),
                timerJob("Úklid", "*/15 * 1-5 * *", TTimerAction::Delete, "c:\\orv\\tmp", ""),
            }))
      << show(r.Model);
  EXPECT_EQ(r.Model.ImportJobs,
            std::vector<TImpCfgItem>{importJob("Sport", "c:\\import\\sport", "c:\\orv\\zpravy", "*.pg")})
      << show(r.Model);
  EXPECT_EQ(r.Model.MftpJobs, std::vector<TMftpCfgItem>{mftpJob("Titulky", 888, 60)}) << show(r.Model);
  EXPECT_TRUE(r.Editable);
  // A file the reader reads in full gives no finding at all, not even a note.
  EXPECT_TRUE(r.Findings.all().empty()) << showFindings(r.Findings);
}

// Every section of the fixture is checked on its own, and the findings by line: warnings for
// losses, notes for lines no pass used, and nothing on lines that were used.
TEST(ReaderFixtures, TangledFileReadsEverySectionOnItsOwn) {
  const Loaded r = load(test::readBytes(test::dataFile("reader_tangled.cfg")));
  TSyncCfgRec main = sectionStart();
  main.Net = {0x0A, 0x0B, 0x0C, 0x0D};
  main.Language = 'C';
  expectRecord(r.Model.Main, main, "tangled");
  EXPECT_EQ(r.Model.Folders,
            std::vector<TSyncCfgItem>{folder("Zprávy Šumava", "c:\\orv\\zprÁvy",
                                             {entry("Rozsah : 100..199", "*.pg"), entry("Stránka: 300", "")})})
      << show(r.Model);
  EXPECT_EQ(r.Model.TimerJobs,
            (std::vector<TTimerCfgItem>{
                timerJob("Archiv", "0 2 * * *", TTimerAction::Copy, "c:\\orv\\zprávy", "c:\\orv\\archiv"),
                timerJob("Úklid", "*/15 * 1-5 * *", TTimerAction::Delete, "c:\\tmp", ""),
                timerJob("#3", "30 4 * * *", TTimerAction::Copy, "c:\\a", "c:\\b"),
            }))
      << show(r.Model);
  EXPECT_EQ(r.Model.ImportJobs,
            (std::vector<TImpCfgItem>{importJob("Sport", "c:\\import\\sport", "c:\\orv\\zpravy", "*.pg"),
                                      importJob("#2", "c:\\a", "c:\\b", "")}))
      << show(r.Model);
  EXPECT_EQ(r.Model.MftpJobs, (std::vector<TMftpCfgItem>{mftpJob("Titulky", 888, 60), mftpJob("#2", 888, 7)}))
      << show(r.Model);

  // Dropped items, skipped entries and replaced values, each on its own line.
  EXPECT_EQ(warningLines(r.Findings), (std::vector<std::size_t>{12, 25, 29, 37, 40, 42, 46, 47, 63}))
      << showFindings(r.Findings);
  EXPECT_TRUE(hasNoteAt(r.Findings, 45)) << "extra pair\n" << showFindings(r.Findings);
  // Lines that no pass used: outside the sections, unknown keys, the whole second synchronizer section.
  for (std::size_t line : {1, 2, 3, 4, 5, 21, 49, 52, 53, 54, 55, 56})
    EXPECT_TRUE(hasNoteAt(r.Findings, line)) << "line " << line << "\n" << showFindings(r.Findings);
  // Lines that some pass used carry nothing; empty lines never do.
  for (std::size_t line : {6,  7,  8,  9,  10, 11, 20, 22, 23, 24, 26, 27, 33, 34, 35, 36,
                           38, 39, 44, 48, 50, 51, 57, 58, 59, 60, 61, 62, 64, 65, 67, 68})
    EXPECT_FALSE(anyFindingAt(r.Findings, line)) << "line " << line << "\n" << showFindings(r.Findings);
}

// ---------------------------------------------------------------------------------------------------------
// Edit lock around the reading

std::string exampleBytes() { return test::readBytes(test::dataFile("reader_example.cfg")); }

// A model with one timer job, so a load that reads nothing can be told from one that reads the
// file.
TCfgModel prefilled() {
  TCfgModel m;
  m.TimerJobs.push_back(timerJob("Kept", "* * * * *", TTimerAction::Delete, "x", ""));
  return m;
}

// An empty path reads nothing and still counts as editable.
TEST(ReaderEditLock, EmptyPathIsEditableAndReadsNothing) {
  TCfgModel model = prefilled();
  EXPECT_TRUE(LoadConfig("", model).editable());
  EXPECT_EQ(model, prefilled());
}

// A missing file is editable and leaves the model at its defaults with no warning; the checks on
// the folder show that the load created nothing there.
TEST(ReaderEditLock, MissingFileIsEditableAndNothingIsTouched) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  TCfgModel model;
  ReadFindings findings;
  EXPECT_TRUE(LoadConfig(path, model, &findings).editable());
  expectRecord(model.Main, asCreated(), "no file");
  EXPECT_EQ(model, TCfgModel{});
  EXPECT_FALSE(fs::exists(path)) << "loading never creates the file";
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(warningCount(findings), 0u);
}

// All three modes have the owner's write bit clear. The load must then be view-only, read nothing
// and leave both the mode and the bytes as they were.
TEST(ReaderEditLock, ReadOnlyFileIsNotReadAndStaysReadOnly) {
  const test::ShortLockWait wait;  // a lock that stays held
  for (unsigned mode : {0444u, 0464u, 0555u}) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    const std::string bytes = exampleBytes();
    test::writeBytes(path, bytes);
    test::setMode(path, mode);
    TCfgModel model = prefilled();
    ReadFindings findings;
    EXPECT_FALSE(LoadConfig(path, model, &findings).editable()) << "view-only";
    EXPECT_EQ(model, prefilled()) << "nothing read\n" << show(model);
    // test::keptMode gives the mode expected after setMode for the mode asked for, and the file
    // must still have it.
    EXPECT_EQ(test::modeOf(path), test::keptMode(mode)) << "the attribute of a locked file is never touched";
    EXPECT_EQ(test::readBytes(path), bytes);
    EXPECT_EQ(warningCount(findings), 0u);
  }
}

// All four modes have the owner's write bit set. The file is read and its mode and bytes are the
// same afterwards.
TEST(ReaderEditLock, WritableFileIsReadAndLeftWritable) {
  for (unsigned mode : {0644u, 0600u, 0640u, 0755u}) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    const std::string bytes = exampleBytes();
    test::writeBytes(path, bytes);
    test::setMode(path, mode);
    TCfgModel model;
    EXPECT_TRUE(LoadConfig(path, model).editable());  // also without findings
    EXPECT_EQ(model.MftpJobs.size(), 1u);
    EXPECT_EQ(model.Main.Socket, "8060");
    EXPECT_EQ(test::modeOf(path), test::keptMode(mode))
        << "only the owner's write bit is the lock, and it is clear again";
    EXPECT_EQ(test::readBytes(path), bytes) << "reading never writes";
  }
}

// An empty file, one with text only and one with a start marker alone: none of them blocks
// editing, and the lock is released in each.
TEST(ReaderEditLock, FileWithoutSectionsIsEditableAndLeftWritable) {
  for (std::string bytes : {std::string(), std::string("just text\r\n"), cfg({"[SYNC_START]"})}) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    test::writeBytes(path, bytes);
    TCfgModel model;
    EXPECT_TRUE(LoadConfig(path, model).editable()) << testing::PrintToString(bytes);
    EXPECT_TRUE(ownerWritable(path)) << testing::PrintToString(bytes);
  }
}

// A folder is no file to read, and no file that a save could replace: view-only, and left as it is.
TEST(ReaderEditLock, DirectoryIsNotEditable) {
  for (unsigned mode : {0755u, 0555u}) {
    TempDir dir;
    const std::string path = dir.file("orv.cfg");
    fs::create_directory(path);
    // Windows may keep no read-only attribute on a folder; what it kept must stay.
    const unsigned kept = test::setMode(path, mode);
    TCfgModel model = prefilled();
    // Neither mode makes a folder editable: the status and the kind say why.
    const LoadResult result = LoadConfig(path, model);
    EXPECT_FALSE(result.editable());
    EXPECT_EQ(result.Status, LoadStatus::NotRegularFile);
    EXPECT_EQ(result.Kind, FileKind::Folder);
    EXPECT_EQ(model, prefilled());
    EXPECT_EQ(test::modeOf(path), kept);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Findings for the command-line check

TEST(ReaderFindings, WarningLinesForEveryLossOrReplacement) {
  // Each case lists the lines that carry a warning. A dropped item is reported on its header line,
  // a skipped entry or a replaced value on its own line. Empty values of LANGUAGE, KAVREN SOCKET
  // and INIT TIME give no warning, unlike the integer and hex values that cannot be read.
  struct Case {
    const char* What;
    std::vector<std::string> Lines;
    std::vector<std::size_t> Warnings;
  };
  const Case cases[] = {
      {"synchronizer",
       {"[SYNC_START]",  // 1
        "[FOLDER]@NoDir",
        "PAGES=100",
        "[END]",  // 2-4
        "[FOLDER]@NoPages",
        "WORKING DIR=c:\\a",
        "PAGES=1..5",
        "[END]",  // 5-8
        "[FOLDER]@Ok",
        "WORKING DIR=c:\\a",
        "PAGES=abc",
        "PAGES=100",
        "[END]",   // 9-13
        "[MAIN]",  // 14
        "TIMER=x",
        "LOOP DELAY=x",
        "ERROR LOG LIMIT=x",  // 15-17
        "KAVREN NET=0G",
        "KAVREN CARD=0:",  // 18-19
        "KAVREN NET=0A0B0C0D",
        "TIMER=5",
        "LANGUAGE=",
        "KAVREN SOCKET=",
        "INIT TIME=",  // 20-24: fine
        "[END]",
        "[SYNC_END]"},
       {2, 5, 7, 11, 15, 16, 17, 18, 19}},
      {"import",
       {"[IMPORT_START]", "[FOLDER]@NoSource", "TARGET=b", "[END]", "[FOLDER]@NoTarget", "SOURCE=a", "[END]",
        "[FOLDER]@Ok", "SOURCE=a", "TARGET=b", "[END]", "[IMPORT_END]"},
       {2, 5}},
      {"timer",
       {"[TIMER_START]", "[TIMER]", "0 2 * * * M c:\\tmp", "0 2 * * * X a b", "0  2 * * * C a b", "0 2 * * * C a b @ok",
        "99x 2 * * * C a b", "0 2 * * *", "0 2 * * * C", "[END]", "[TIMER_END]"},
       {3, 4, 5, 7, 8, 9}},
      {"MFTP",
       {"[MFTP_START]", "[PAGE]@NoInterval", "PAGE=1", "[END]", "[PAGE]@Bad", "PAGE=abc", "INTERVAL=5", "[END]",
        "[PAGE]@Minus", "PAGE=-1", "INTERVAL=5", "[END]", "[PAGE]@Ok", "PAGE=1", "INTERVAL=2", "[END]", "[MFTP_END]"},
       {2, 5, 9}},
  };
  // The warning lines are compared as a sorted list, so a missing or an extra warning fails the
  // case.
  for (const auto& c : cases) {
    const Loaded r = load(cfg(c.Lines));
    EXPECT_EQ(warningLines(r.Findings), c.Warnings) << c.What << "\n" << showFindings(r.Findings);
  }
}

TEST(ReaderFindings, LineNumbersFollowTheReadersLineEnds) {
  // CR alone ends a line, an LF alone does not: the warnings move with the lines as the reader counts them.
  const std::string body = joinWith({"[MFTP_START]", "[PAGE]@NoInterval", "PAGE=1", "[END]", "[MFTP_END]"}, "\r");
  EXPECT_EQ(warningLines(load(body).Findings), std::vector<std::size_t>{2});
  EXPECT_EQ(warningLines(load("first\nstill first\r\n" + body).Findings), std::vector<std::size_t>{3});
  EXPECT_EQ(warningLines(load("a\r\r\n" + body).Findings), std::vector<std::size_t>{4});
}

TEST(ReaderFindings, NotesForMissingSectionsAndExtraPairs) {
  const Loaded r = load(cfg({"[TIMER_START]", "[TIMER]", "0 2 * * * C a b", "[END]", "[TIMER_END]"}));
  EXPECT_EQ(warningCount(r.Findings), 0u) << showFindings(r.Findings);
  for (Section section : {Section::Sync, Section::Import, Section::Mftp})
    EXPECT_TRUE(notesMissing(r.Findings, section)) << static_cast<int>(section) << "\n" << showFindings(r.Findings);
  EXPECT_FALSE(notesMissing(r.Findings, Section::Timer)) << showFindings(r.Findings);

  const Loaded extra = load(cfg({"[SYNC_START]", "[MAIN]", "KAVREN NET=0A0B0C0D0E", "KAVREN CARD=00C0DF1A2B3C4D5E6F",
                                 "KAVREN NET=0A0B0C0D0", "[END]", "[SYNC_END]"}));
  EXPECT_EQ(warningCount(extra.Findings), 0u) << showFindings(extra.Findings);
  EXPECT_TRUE(hasNoteAt(extra.Findings, 3)) << showFindings(extra.Findings);
  EXPECT_TRUE(hasNoteAt(extra.Findings, 4)) << showFindings(extra.Findings);
  EXPECT_FALSE(anyFindingAt(extra.Findings, 5)) << "a last single character is no pair\n"
                                                << showFindings(extra.Findings);
}

// keyLine gives the last line on which the key was read, across [MAIN] blocks, and 0 for a key
// never read.
TEST(ReaderFindings, KeyLineIsTheLastOccurrence) {
  const Loaded r = load(cfg({"[SYNC_START]", "[MAIN]", "TIMER=1", "LANGUAGE=C", "TIMER=2", "[END]", "[MAIN]",
                             "LANGUAGE=D", "[END]", "[SYNC_END]"}));
  EXPECT_EQ(r.Findings.keyLine("TIMER="), 5u);
  EXPECT_EQ(r.Findings.keyLine("LANGUAGE="), 8u);
  EXPECT_EQ(r.Findings.keyLine("LOOP DELAY="), 0u);
}

TEST(ReaderFindings, IgnoredLinesAreNotedOnce) {
  const std::string bytes = cfg({
      "before",          // 1 ignored
      "; comment",       // 2 empty once normalised
      "[SYNC_START]",    // 3
      "stray",           // 4 ignored: in the section, outside blocks
      "[MAIN]",          // 5
      "TIMER=5",         // 6
      "NOT A KEY=1",     // 7 ignored
      "[END]",           // 8
      "[SYNC_END]",      // 9
      "",                // 10
      "[SYNC_START]",    // 11 second section: ignored
      "[IMPORT_START]",  // 12
      "[FOLDER]@I",
      "SOURCE=a",
      "TARGET=b",
      "WORKING DIR=x",
      "[END]",         // 13-17; 16 ignored
      "[IMPORT_END]",  // 18
      "after",         // 19 ignored
  });
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  test::writeBytes(path, bytes);
  TCfgModel model;
  ReadFindings findings;
  LoadConfig(path, model, &findings);
  std::vector<std::size_t> noted;
  for (const auto& f : findings.all())
    if (!dropsOrReplaces(f.Kind) && f.Line > 1) noted.push_back(f.Line);
  std::sort(noted.begin(), noted.end());
  EXPECT_EQ(noted, (std::vector<std::size_t>{4, 7, 11, 16, 19})) << showFindings(findings);
  EXPECT_TRUE(hasNoteAt(findings, 1)) << showFindings(findings);
  EXPECT_EQ(warningCount(findings), 0u) << showFindings(findings);
  // A second copy of a section is named as such; every line is quoted as it stands in the file.
  for (const Finding& f : findings.all()) {
    if (f.Line == 11) {
      EXPECT_EQ(f.Kind, FindingKind::SecondSection);
      EXPECT_EQ(f.Value, "[SYNC_START]");
    } else if (f.Line == 1 && f.Kind != FindingKind::SectionMissing) {
      EXPECT_EQ(f.Kind, FindingKind::LineIgnored);
      // Value holds the line as the reader read it, upper-cased, while LineText holds it as it
      // stands in the file.
      EXPECT_EQ(f.Value, "BEFORE");
      EXPECT_EQ(f.LineText, "before");
    }
  }
}

// What the findings quote of a line: the line as it stands, without its comment and the blanks around it,
// at most a thousand characters of it; what they read, as the reader read it.
TEST(ReaderFindings, QuoteTheLineAsItStands) {
  // A line of 5001 characters: LineText keeps its first 1000, while Value keeps all of it
  // upper-cased.
  const std::string longLine = "x" + std::string(5000, 'y');
  const Loaded r = load(cfg({"[SYNC_START]", "[MAIN]", "\ttimer= abc  ; typed by hand", "kavren net=0a0b0c0d0e",
                             "[END]", "[FOLDER] @Zpravy", "working dir=c:\\a", "Pages=1..5 mask=*.pg", "owner=jan",
                             "[END]", "[SYNC_END]", longLine}));
  const auto at = [&](std::size_t line) -> const Finding* {
    for (const Finding& f : r.Findings.all())
      if (f.Line == line) return &f;
    return nullptr;
  };
  const struct {
    std::size_t Line;
    FindingKind Kind;
    std::string Value;
    std::string LineText;
  } cases[] = {
      {3, FindingKind::NotAnInteger, "ABC", "timer= abc"},
      {4, FindingKind::HexPairsBeyondField, "0A0B0C0D0E", "kavren net=0a0b0c0d0e"},
      {8, FindingKind::PageEntrySkipped, "1..5", "Pages=1..5 mask=*.pg"},
      {9, FindingKind::LineIgnored, "OWNER=JAN", "owner=jan"},
      {12, FindingKind::LineIgnored, asciiUpper(longLine), longLine.substr(0, 1000)},
  };
  for (const auto& c : cases) {
    const Finding* f = at(c.Line);
    ASSERT_NE(f, nullptr) << c.Line << "\n" << showFindings(r.Findings);
    EXPECT_EQ(f->Kind, c.Kind) << c.Line;
    EXPECT_EQ(f->Value, c.Value) << c.Line;
    EXPECT_EQ(f->LineText, c.LineText) << c.Line;
    EXPECT_TRUE(isLostOnSave(f->Kind)) << c.Line;
  }
  // The replacement for an unreadable TIMER is its section starting value.
  EXPECT_EQ(at(3)->Replacement, 30000);
  // One pair beyond the four bytes of Net.
  EXPECT_EQ(at(4)->Count, 1u);
}

// What a save would not write back, and what it would: automatic names and missing sections lose nothing.
TEST(ReaderFindings, SayWhichAreLostOnSave) {
  const Loaded r = load(cfg({"; a comment", "[IMPORT_START]", "[FOLDER]", "SOURCE=a", "TARGET=b", "[END]",
                             "[FOLDER] @Ztracena", "SOURCE=a", "[END]", "[IMPORT_END]"}));
  std::vector<std::string> lost;
  for (const Finding& f : r.Findings.lostOnSave()) lost.push_back(test::describe(f));
  EXPECT_EQ(lost, std::vector<std::string>{"7 ItemDropped (warning) import \"Ztracena\" NoTarget"})
      << showFindings(r.Findings);
  EXPECT_EQ(r.Findings.all().size(), 5u) << "three missing sections, one automatic name\n" << showFindings(r.Findings);
}

}  // namespace
}  // namespace orv
