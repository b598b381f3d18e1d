// Writing a configuration and reading it back: what survives unchanged, and what changes in a known way.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "config/model.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "test_support.h"
#include "text/texts.h"

namespace orv {
namespace {

using test::cp;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Fills a std::tm from calendar values: tm_year counts from 1900 and tm_mon from 0. Nothing
// normalises it and all other fields stay zero.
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

// Two different times, so two saves differ in their time stamp line.
const std::tm ExampleTime = localTimeOf(2001, 3, 14, 8, 5, 9);
const std::tm LaterTime = localTimeOf(2024, 11, 30, 17, 45, 1);

// Splits on CRLF. A final CRLF gives no empty last line, so "a\r\nb\r\n" gives {"a", "b"}. A lone
// LF stays inside its line.
std::vector<std::string> linesOf(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < content.size()) {
    auto end = content.find("\r\n", begin);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

// Puts `line` in place of line `number` (1-based); the header's line 2 (maker's notice) and line 6 (time
// stamp) are the lines that may differ between two saves.
std::string withLine(const std::string& content, std::size_t number, std::string_view line) {
  std::size_t begin = 0;
  // Skips number-1 line breaks. `number` must not exceed the count of lines that end in CRLF.
  for (std::size_t n = 1; n < number; ++n) begin = content.find("\r\n", begin) + 2;
  const auto end = content.find("\r\n", begin);
  // substr(end) starts at the replaced line's CRLF, so the line break is kept.
  return content.substr(0, begin) + std::string(line) + content.substr(end);
}

// Builds a page entry with the range label text(2). single() below uses text(1), which comes back
// as the range label after a load.
TSyncPages range(std::string_view pageText, std::string_view mask) {
  return {text(2) + " " + std::string(pageText), std::string(mask)};
}
TSyncPages single(std::string_view pageText, std::string_view mask) {
  return {text(1) + " " + std::string(pageText), std::string(mask)};
}

// One save and one load, as the editor does them: the model and the page's fields go to the file, the
// file comes back into a model, and the page is filled from the model's record.
struct Reloaded {
  // The model as read back from the saved file.
  TCfgModel Model;
  // The page fields as filled from the read model's main record.
  TSyncFields Fields;
  std::string Bytes;  // what the save wrote
};

// Saves into a fresh temporary folder, then loads from it. The helper returns a value, so it uses
// EXPECT rather than ASSERT. A failed save or a load that is not editable is recorded, and the
// test goes on with whatever was read.
Reloaded saveAndLoad(const TCfgModel& model, const TSyncFields& fields, const std::tm& time) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  Reloaded r;
  EXPECT_TRUE(SaveConfig(path, model, fields, time).ok());
  r.Bytes = readBytes(path);
  EXPECT_TRUE(LoadConfig(path, r.Model).editable());
  r.Fields = LoadSyncControls(r.Model.Main);
  return r;
}

// Uses the upper ends of the page ranges (Timer 60000, LoopDelay 500, ErrorLogLimit 1024, InitTime
// 23:59) and bytes 0x00 and 0xFF. The first test checks that 'Q' selects language index 0.
TSyncCfgRec mainRecord() {
  TSyncCfgRec rec;
  rec.Net = {0x0A, 0xFF, 0x00, 0x12};
  rec.Card = {0x00, 0xC0, 0xDF, 0x1A, 0x2B, 0x3C};
  rec.Socket = "8060";
  rec.Timer = 60000;
  rec.InitTime = "23:59";
  rec.Language = 'Q';
  rec.LoopDelay = 500;
  rec.ErrorLogLimit = 1024;
  return rec;
}

// A configuration that keeps every condition of a lossless round trip: non-empty names without blanks at
// their ends, no ";", timer paths without blanks or "@", paths and masks in lower case, ranges that start
// with three digits, two characters in every pair field, and a language selected.
TCfgModel richModel() {
  TCfgModel m;
  m.Main = mainRecord();
  m.Folders.push_back(
      {cp("Zprávy"),
       cp("c:\\orv\\zprávy"),
       {range("100..199", "*.pg"), range("300", ""), range("7", "x.pg"), range("100..1999", "a b.pg")}});
  // An "@" in a folder name and blanks in a folder path are allowed.
  m.Folders.push_back({"Name@With@Ats", cp("c:\\Úklid\\dir with blanks"), {range("899", cp("*.žž"))}});
  m.Folders.push_back({cp("Sport a počasí"), "\\\\server\\share", {range("100..899", "*.*"), range("150..150", "")}});
  m.TimerJobs.push_back({"Archiv", "0 2 * * *", TTimerAction::Copy, "c:\\orv\\zpravy", "c:\\orv\\archiv"});
  // A Delete job with an empty target is kept.
  m.TimerJobs.push_back({cp("Úklid"), "*/15 * 1-5 * *", TTimerAction::Delete, "c:\\orv\\tmp", ""});
  m.TimerJobs.push_back({cp("Noční přesun"), "0,30 8-17 * 1,15 1-12", TTimerAction::Move, cp("c:\\Ř"), "d:\\b"});
  // A Delete job may also carry a target, and a timer name may hold "@".
  m.TimerJobs.push_back({"D@target", "5 * * * *", TTimerAction::Delete, "c:\\a", "c:\\b"});
  m.ImportJobs.push_back({"Sport", "c:\\import\\sport", "c:\\orv\\zpravy", "*.pg"});
  m.ImportJobs.push_back({"Bez masky", "c:\\import with blanks", "c:\\orv", ""});
  // Mftp numbers include zero, negatives and both int32 extremes.
  m.MftpJobs.push_back({"Titulky", 888, 60});
  m.MftpJobs.push_back({"Nula", 0, -5});
  m.MftpJobs.push_back({"Velké", 2147483647, -2147483647 - 1});
  return m;
}

// ---------------------------------------------------------------------------------------------------------

TEST(RoundTrip, UnderTheConditionsBytesAndModelSurvive) {
  const TCfgModel original = richModel();
  const TSyncFields fields = LoadSyncControls(original.Main);
  ASSERT_EQ(fields.LangVer, 0);

  const Reloaded first = saveAndLoad(original, fields, ExampleTime);
  EXPECT_EQ(first.Model, original);
  EXPECT_EQ(first.Fields, fields);

  // The second save starts from what the first load gave, with a later time.
  const Reloaded second = saveAndLoad(first.Model, first.Fields, LaterTime);
  EXPECT_EQ(second.Model, original);
  EXPECT_EQ(linesOf(second.Bytes).at(5), "; Configuration created at 30.11.2024 17:45:01");
  EXPECT_EQ(withLine(second.Bytes, 6, linesOf(first.Bytes).at(5)), first.Bytes);
}

// A file that the writer laid out is read and written again unchanged.
TEST(RoundTrip, CanonicalExampleIsRewrittenUnchanged) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  const std::string golden = readBytes(test::dataFile("canonical_example.cfg"));
  writeBytes(path, golden);

  TCfgModel model;
  ASSERT_TRUE(LoadConfig(path, model).editable());
  ASSERT_TRUE(SaveConfig(path, model, LoadSyncControls(model.Main), ExampleTime).ok());
  const std::string rewritten = readBytes(path);
  EXPECT_EQ(withLine(rewritten, 2, linesOf(golden).at(1)), golden);
}

// A save never patches the file it read: comments, blank lines, ignored keys, dropped items, the order of
// the sections and the case of keys are all gone, and the file is in the canonical layout.
TEST(RoundTrip, HandEditedFileIsRewrittenInTheCanonicalLayout) {
  TempDir dir;
  const std::string path = dir.file("orv.cfg");
  writeBytes(path, readBytes(test::dataFile("roundtrip_hand_edited.cfg")));

  TCfgModel model;
  ASSERT_TRUE(LoadConfig(path, model).editable());
  ASSERT_TRUE(SaveConfig(path, model, LoadSyncControls(model.Main), ExampleTime).ok());
  const std::string golden = readBytes(test::dataFile("canonical_example.cfg"));
  // The hand-edited file is compared with the same canonical file, so both must load into equal
  // models.
  EXPECT_EQ(withLine(readBytes(path), 2, linesOf(golden).at(1)), golden);
}

// ---------------------------------------------------------------------------------------------------------
// Outside the conditions: what a write and a read change in the model.

TEST(RoundTrip, ChangesOutsideTheConditions) {
  // Each case starts two models from mainRecord(). Written builds the one that is saved, and
  // ReadBack builds what the load must give.
  struct Case {
    const char* What;
    std::function<void(TCfgModel&)> Written;
    std::function<void(TCfgModel&)> ReadBack;
  };
  using F = TSyncCfgItem;
  using T = TTimerCfgItem;
  using I = TImpCfgItem;
  using M = TMftpCfgItem;
  const auto Copy = TTimerAction::Copy;
  const auto Delete = TTimerAction::Delete;
  const Case cases[] = {
      {"every page entry comes back with the range label",
       [](TCfgModel& m) {
         m.Folders = {F{"A", "c:\\a", {single("300", ""), single("100..199", "*.pg"), range("7", "")}}};
       },
       [](TCfgModel& m) {
         m.Folders = {F{"A", "c:\\a", {range("300", ""), range("100..199", "*.pg"), range("7", "")}}};
       }},
      {"empty names become automatic names by position",
       [](TCfgModel& m) {
         m.Folders = {F{"A", "c:\\a", {range("100", "")}}, F{"", "c:\\b", {range("200", "")}}};
         m.TimerJobs = {T{"", "* * * * *", Copy, "c:\\a", "c:\\b"}};
         m.ImportJobs = {I{"X", "c:\\a", "c:\\b", ""}, I{"Y", "c:\\a", "c:\\b", ""}, I{"", "c:\\a", "c:\\b", ""}};
         m.MftpJobs = {M{"", 100, 10}, M{"", 200, 20}};
       },
       [](TCfgModel& m) {
         // An automatic name is "#" followed by the item's position in its own list. The second
         // folder is "#2" and the third import job is "#3".
         m.Folders = {F{"A", "c:\\a", {range("100", "")}}, F{"#2", "c:\\b", {range("200", "")}}};
         m.TimerJobs = {T{"#1", "* * * * *", Copy, "c:\\a", "c:\\b"}};
         m.ImportJobs = {I{"X", "c:\\a", "c:\\b", ""}, I{"Y", "c:\\a", "c:\\b", ""}, I{"#3", "c:\\a", "c:\\b", ""}};
         m.MftpJobs = {M{"#1", 100, 10}, M{"#2", 200, 20}};
       }},
      {"blanks at the ends of names are lost",
       [](TCfgModel& m) {
         m.Folders = {F{" Zprávy  ", "c:\\a", {range("100", "")}}};
         m.TimerJobs = {T{"  Archiv ", "* * * * *", Copy, "c:\\a", "c:\\b"}};
         m.ImportJobs = {I{"\tSport\t", "c:\\a", "c:\\b", ""}};
         m.MftpJobs = {M{" Titulky ", 100, 10}};
       },
       [](TCfgModel& m) {
         m.Folders = {F{"Zprávy", "c:\\a", {range("100", "")}}};
         m.TimerJobs = {T{"Archiv", "* * * * *", Copy, "c:\\a", "c:\\b"}};
         m.ImportJobs = {I{"Sport", "c:\\a", "c:\\b", ""}};
         m.MftpJobs = {M{"Titulky", 100, 10}};
       }},
      {"names, paths and masks are cut at the first ;",
       [](TCfgModel& m) {
         m.Folders = {F{"Zpr;ávy", "c:\\orv;x", {range("100", "*.p;g"), range("200", ";")}}};
         m.TimerJobs = {T{"Arch;iv", "* * * * *", Copy, "c:\\a", "c:\\b"}};
         m.ImportJobs = {I{"Sp;ort", "c:\\imp;ort", "c:\\t", "*.p;g"}};
         m.MftpJobs = {M{"Tit;ulky", 100, 10}};
       },
       [](TCfgModel& m) {
         // "*.p;g" is cut to "*.p", and a mask that is only ";" becomes empty.
         m.Folders = {F{"Zpr", "c:\\orv", {range("100", "*.p"), range("200", "")}}};
         m.TimerJobs = {T{"Arch", "* * * * *", Copy, "c:\\a", "c:\\b"}};
         m.ImportJobs = {I{"Sp", "c:\\imp", "c:\\t", "*.p"}};
         m.MftpJobs = {M{"Tit", 100, 10}};
       }},
      {"a ; in a timer path cuts the rest of the line, its name included",
       [](TCfgModel& m) {
         m.TimerJobs = {T{"Úklid", "* * * * *", Delete, "c:\\tmp;x", ""}};
       },
       [](TCfgModel& m) {
         // The cut removes the name too, so the job gets the automatic name "#1".
         m.TimerJobs = {T{"#1", "* * * * *", Delete, "c:\\tmp", ""}};
       }},
      {"paths and masks come back in lower case, names keep theirs",
       [](TCfgModel& m) {
         m.Folders = {F{"ZPRÁVY", "C:\\ORV\\ZPRÁVY", {range("100", "*.PG")}}};
         m.TimerJobs = {T{"ARCHIV", "* * * * *", Copy, "C:\\A", "C:\\ÚKLID"}};
         m.ImportJobs = {I{"SPORT", "C:\\IMPORT", "D:\\Orv", "*.PG"}};
       },
       [](TCfgModel& m) {
         // Only ASCII letters are lowered: "C:\\ORV\\ZPRÁVY" becomes "c:\\orv\\zprÁvy" and
         // "C:\\ÚKLID" becomes "c:\\Úklid".
         m.Folders = {F{"ZPRÁVY", "c:\\orv\\zprÁvy", {range("100", "*.pg")}}};
         m.TimerJobs = {T{"ARCHIV", "* * * * *", Copy, "c:\\a", "c:\\Úklid"}};
         m.ImportJobs = {I{"SPORT", "c:\\import", "d:\\orv", "*.pg"}};
       }},
      {"a range whose first number does not have three digits is dropped",
       [](TCfgModel& m) {
         m.Folders = {F{"A", "c:\\a", {range("10..199", "x"), range("300", "y"), range("1000..1999", "z")}}};
       },
       [](TCfgModel& m) {
         // "10..199" has two digits and "1000..1999" has four, so both are dropped; "300" stays.
         m.Folders = {F{"A", "c:\\a", {range("300", "y")}}};
       }},
      {"a folder whose only entry is dropped is dropped itself",
       [](TCfgModel& m) {
         m.Folders = {F{"A", "c:\\a", {range("99..199", "")}}, F{"B", "c:\\b", {range("100", "")}}};
       },
       [](TCfgModel& m) {
         m.Folders = {F{"B", "c:\\b", {range("100", "")}}};
       }},
      {"a watched folder with no page entries is dropped; automatic names count the kept ones",
       [](TCfgModel& m) {
         m.Folders = {F{"Leer", "c:\\leer", {}}, F{"", "c:\\b", {range("100", "")}}};
       },
       [](TCfgModel& m) {
         // The empty folder is not counted, so the remaining folder is numbered "#1", not "#2".
         m.Folders = {F{"#1", "c:\\b", {range("100", "")}}};
       }},
      {"a blank in a timer source shifts the tokens",
       [](TCfgModel& m) {
         m.TimerJobs = {T{"J", "* * * * *", Copy, "c:\\my dir", "c:\\b"}};
       },
       [](TCfgModel& m) {
         // "dir" takes the target's place and "c:\\b" is lost.
         m.TimerJobs = {T{"J", "* * * * *", Copy, "c:\\my", "dir"}};
       }},
      {"a blank in a timer target cuts it",
       [](TCfgModel& m) {
         m.TimerJobs = {T{"J", "* * * * *", Copy, "c:\\a", "c:\\my dir"}};
       },
       [](TCfgModel& m) {
         m.TimerJobs = {T{"J", "* * * * *", Copy, "c:\\a", "c:\\my"}};
       }},
      {"a blank in the source of a delete job without target makes a target",
       [](TCfgModel& m) {
         m.TimerJobs = {T{"J", "* * * * *", Delete, "c:\\my dir", ""}};
       },
       [](TCfgModel& m) {
         m.TimerJobs = {T{"J", "* * * * *", Delete, "c:\\my", "dir"}};
       }},
      {"an @ in a timer source leaves a copy job without target, which is dropped",
       [](TCfgModel& m) {
         m.TimerJobs = {T{"J", "* * * * *", Copy, "c:\\a@b", "c:\\t"}, T{"K", "0 * * * *", Copy, "c:\\a", "c:\\b"}};
       },
       [](TCfgModel& m) {
         // Only job K survives.
         m.TimerJobs = {T{"K", "0 * * * *", Copy, "c:\\a", "c:\\b"}};
       }},
      {"an @ in a timer target starts the name",
       [](TCfgModel& m) {
         m.TimerJobs = {T{"n", "* * * * *", Copy, "c:\\a", "c:\\b@x"}};
       },
       [](TCfgModel& m) {
         // Target "c:\\b@x" reads back as "c:\\b", and the text after "@" joins the name as shown.
         m.TimerJobs = {T{"x    @n", "* * * * *", Copy, "c:\\a", "c:\\b"}};
       }},
      {"a timer source that starts with a blank leaves an empty token, and the job is dropped",
       [](TCfgModel& m) {
         m.TimerJobs = {T{"J", "* * * * *", Copy, " c:\\a", "c:\\b"}};
       },
       [](TCfgModel& m) { m.TimerJobs = {}; }},
  };
  for (const auto& c : cases) {
    TCfgModel written;
    written.Main = mainRecord();
    c.Written(written);
    TCfgModel expected;
    expected.Main = mainRecord();
    c.ReadBack(expected);
    // Czech literals of the table are UTF-8; the model holds code page 1250.
    for (TCfgModel* m : {&written, &expected}) {
      for (auto& f : m->Folders) {
        f.Name = cp(f.Name);
        f.WorkingDir = cp(f.WorkingDir);
      }
      for (auto& t : m->TimerJobs) {
        t.Name = cp(t.Name);
        t.Target = cp(t.Target);
      }
    }
    // All cases share mainRecord(), so the page fields are the same for each save.
    const Reloaded r = saveAndLoad(written, LoadSyncControls(written.Main), ExampleTime);
    EXPECT_EQ(r.Model, expected) << c.What;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Main settings

TEST(RoundTrip, LanguageWithoutASelection) {
  // RecordCode goes into the record, ReadBack is the code after one save and load, and
  // LangVerAfter is the page's selection after that load.
  struct Case {
    char RecordCode;
    char ReadBack;
    int LangVerAfter;
  };
  const Case cases[] = {
      // A freshly created record has no code; the blank that is saved reads back as "nevyužito".
      {'\0', ' ', 8},
      // A code outside the table is kept through any number of saves.
      {'X', 'X', -1},
      {'\xE1', '\xE1', -1},
      {'\t', ' ', 8},
  };
  for (const auto& c : cases) {
    TCfgModel model;
    model.Main = mainRecord();
    model.Main.Language = c.RecordCode;
    const TSyncFields fields = LoadSyncControls(model.Main);
    // In every case the page starts with no language selected.
    ASSERT_EQ(fields.LangVer, -1);

    const Reloaded first = saveAndLoad(model, fields, ExampleTime);
    EXPECT_EQ(first.Model.Main.Language, c.ReadBack) << static_cast<int>(c.RecordCode);
    EXPECT_EQ(first.Fields.LangVer, c.LangVerAfter) << static_cast<int>(c.RecordCode);
    // A second save writes the same bytes, so the first read-back is stable.
    const Reloaded second = saveAndLoad(first.Model, first.Fields, ExampleTime);
    EXPECT_EQ(second.Bytes, first.Bytes) << static_cast<int>(c.RecordCode);
    EXPECT_EQ(second.Model, first.Model) << static_cast<int>(c.RecordCode);
  }
}

// Pair fields are joined without separators, so one that holds a single character shifts every later
// byte; the check before saving brings each to two characters first.
TEST(RoundTrip, PairFieldsOfOneCharacter) {
  TCfgModel model;
  model.Main = mainRecord();
  TSyncFields fields = LoadSyncControls(model.Main);
  // Saved unchecked, the pairs join to "1020304" and are read in pairs: 10, 20, 30, then a lone
  // "4" that comes back as 0x00. Card joins to "A0B0C0D0EF", which reads as A0, B0, C0, D0, EF and
  // 0x00.
  fields.Pn = {"1", "02", "03", "04"};
  fields.Pc = {"A", "0B", "0C", "0D", "0E", "F"};

  const Reloaded unchecked = saveAndLoad(model, fields, ExampleTime);
  EXPECT_EQ(unchecked.Model.Main.Net, (std::array<std::uint8_t, 4>{0x10, 0x20, 0x30, 0x00}));
  EXPECT_EQ(unchecked.Model.Main.Card, (std::array<std::uint8_t, 6>{0xA0, 0xB0, 0xC0, 0xD0, 0xEF, 0x00}));

  // The check returns nullopt here and pads each one-character field with a leading zero. The same
  // fields then give bytes 01..04 and 0A..0F.
  ASSERT_EQ(ValidateSyncFields(fields), std::nullopt);
  const Reloaded checked = saveAndLoad(model, fields, ExampleTime);
  EXPECT_EQ(checked.Model.Main.Net, (std::array<std::uint8_t, 4>{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(checked.Model.Main.Card, (std::array<std::uint8_t, 6>{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}));
  EXPECT_EQ(checked.Fields.Pn, fields.Pn);
  EXPECT_EQ(checked.Fields.Pc, fields.Pc);
}

// Values that the page cannot show are saved as the page shows them.
TEST(RoundTrip, RecordValuesOutsideThePagesRangesAreSavedAsShown) {
  TCfgModel model;
  model.Main = mainRecord();
  // Timer and LoopDelay are below the page's range and ErrorLogLimit is above it. The save writes
  // them as 3000, 0 and 1024, and " 7 : 5 " is written as "07:05".
  model.Main.Timer = 100;
  model.Main.LoopDelay = -7;
  model.Main.ErrorLogLimit = 5000;
  model.Main.InitTime = " 7 : 5 ";

  TSyncFields fields = LoadSyncControls(model.Main);
  ASSERT_EQ(ValidateSyncFields(fields), std::nullopt);
  const Reloaded r = saveAndLoad(model, fields, ExampleTime);
  const auto lines = linesOf(r.Bytes);
  for (std::string_view line : {"TIMER=3000", "LOOP DELAY=0", "ERROR LOG LIMIT=1024", "INIT TIME=07:05"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  EXPECT_EQ(r.Model.Main.Timer, 3000);
  EXPECT_EQ(r.Model.Main.LoopDelay, 0);
  EXPECT_EQ(r.Model.Main.ErrorLogLimit, 1024);
  EXPECT_EQ(r.Model.Main.InitTime, "07:05");
}

// Nothing was read (no file): the page shows the empty record; once checked, it saves a file that reads
// back with the values the page showed.
TEST(RoundTrip, EmptyRecordSavedFromAFreshPage) {
  // Even a default record passes the check. It reads back with InitTime "0:0", which is not
  // padded, and a blank language.
  TCfgModel model;
  TSyncFields fields = LoadSyncControls(model.Main);
  ASSERT_EQ(ValidateSyncFields(fields), std::nullopt);
  const Reloaded r = saveAndLoad(model, fields, ExampleTime);
  TSyncCfgRec expected;
  expected.Socket = "";
  expected.Timer = 3000;
  expected.InitTime = "0:0";
  expected.Language = ' ';
  expected.LoopDelay = 0;
  expected.ErrorLogLimit = 0;
  EXPECT_EQ(r.Model.Main, expected);
  EXPECT_TRUE(r.Model.Folders.empty());
  EXPECT_TRUE(r.Model.TimerJobs.empty());
  EXPECT_TRUE(r.Model.ImportJobs.empty());
  EXPECT_TRUE(r.Model.MftpJobs.empty());
}

}  // namespace
}  // namespace orv
