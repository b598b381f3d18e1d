// Which values the file carries unchanged: survivesSave against the writer and the reader themselves, byte
// by byte, and the rule it names for the values that do not come back.

#include "config/save_survival.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/model.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "test_support.h"
#include "text/ascii_text.h"
#include "text/texts.h"

namespace orv {
namespace {

using test::cp;

// One place in the file where a value of a kind is written, and where the next read puts it back.
struct Place {
  const char* Name;
  StoredValue Kind;
  std::function<void(TCfgModel&, const std::string&)> Put;
  // The value as read back; nullopt when its item or entry did not come back at all.
  std::function<std::optional<std::string>(const TCfgModel&)> Take;
  std::vector<std::string> Bases;  // values to put the bytes into
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.Name; }

TSyncPages rangeEntry(const std::string& pageText, const std::string& mask) { return {text(2) + " " + pageText, mask}; }

template <typename T>
std::optional<std::string> first(const std::vector<T>& items, std::string T::*field) {
  if (items.size() != 1) return std::nullopt;
  return items.front().*field;
}

const std::vector<Place>& places() {
  static const std::vector<Place> all = {
      {"folder name",
       StoredValue::ItemName,
       [](TCfgModel& m, const std::string& v) {
         m.Folders.push_back({v, "c:\\d", {rangeEntry("100", "")}});
       },
       [](const TCfgModel& m) { return first(m.Folders, &TSyncCfgItem::Name); },
       {cp("Zprávy dne")}},
      {"timer job name",
       StoredValue::ItemName,
       [](TCfgModel& m, const std::string& v) {
         m.TimerJobs.push_back({v, "0 2 * * *", TTimerAction::Copy, "c:\\a", "c:\\b"});
       },
       [](const TCfgModel& m) { return first(m.TimerJobs, &TTimerCfgItem::Name); },
       {"Archiv"}},
      {"import job name",
       StoredValue::ItemName,
       [](TCfgModel& m, const std::string& v) {
         m.ImportJobs.push_back({v, "c:\\a", "c:\\b", ""});
       },
       [](const TCfgModel& m) { return first(m.ImportJobs, &TImpCfgItem::Name); },
       {"Sport"}},
      {"MFTP job name",
       StoredValue::ItemName,
       [](TCfgModel& m, const std::string& v) {
         m.MftpJobs.push_back({v, 888, 60});
       },
       [](const TCfgModel& m) { return first(m.MftpJobs, &TMftpCfgItem::Name); },
       {"Titulky"}},
      {"folder path",
       StoredValue::FolderPath,
       [](TCfgModel& m, const std::string& v) {
         m.Folders.push_back({"f", v, {rangeEntry("100", "")}});
       },
       [](const TCfgModel& m) { return first(m.Folders, &TSyncCfgItem::WorkingDir); },
       {cp("c:\\orv\\zprávy"), "/srv/a@b"}},
      {"page text",
       StoredValue::PageText,
       [](TCfgModel& m, const std::string& v) {
         m.Folders.push_back({"f", "c:\\d", {rangeEntry(v, "*.pg")}});
       },
       [](const TCfgModel& m) -> std::optional<std::string> {
         if (m.Folders.size() != 1 || m.Folders[0].PageEntries.size() != 1) return std::nullopt;
         return m.Folders[0].PageEntries[0].pageText();
       },
       {"100..199", "150"}},
      {"page entry mask",
       StoredValue::Mask,
       [](TCfgModel& m, const std::string& v) {
         m.Folders.push_back({"f", "c:\\d", {rangeEntry("100", v)}});
       },
       [](const TCfgModel& m) -> std::optional<std::string> {
         if (m.Folders.size() != 1 || m.Folders[0].PageEntries.size() != 1) return std::nullopt;
         return m.Folders[0].PageEntries[0].Mask;
       },
       {"*.pg", "c:\\x@y\\*.pg"}},
      {"import mask",
       StoredValue::Mask,
       [](TCfgModel& m, const std::string& v) {
         m.ImportJobs.push_back({"i", "c:\\a", "c:\\b", v});
       },
       [](const TCfgModel& m) { return first(m.ImportJobs, &TImpCfgItem::Mask); },
       {"*.pg"}},
      {"timer source",
       StoredValue::TimerSource,
       [](TCfgModel& m, const std::string& v) {
         m.TimerJobs.push_back({"t", "0 2 * * *", TTimerAction::Copy, v, "c:\\b"});
       },
       [](const TCfgModel& m) { return first(m.TimerJobs, &TTimerCfgItem::Source); },
       {"c:\\orv\\in"}},
      {"timer target",
       StoredValue::TimerTarget,
       [](TCfgModel& m, const std::string& v) {
         m.TimerJobs.push_back({"t", "0 2 * * *", TTimerAction::Copy, "c:\\a", v});
       },
       [](const TCfgModel& m) { return first(m.TimerJobs, &TTimerCfgItem::Target); },
       {"c:\\orv\\out"}},
      {"import source",
       StoredValue::ImportSource,
       [](TCfgModel& m, const std::string& v) {
         m.ImportJobs.push_back({"i", v, "c:\\b", ""});
       },
       [](const TCfgModel& m) { return first(m.ImportJobs, &TImpCfgItem::Source); },
       {"c:\\import\\sport"}},
      {"import target",
       StoredValue::ImportTarget,
       [](TCfgModel& m, const std::string& v) {
         m.ImportJobs.push_back({"i", "c:\\a", v, ""});
       },
       [](const TCfgModel& m) { return first(m.ImportJobs, &TImpCfgItem::Target); },
       {"c:\\orv\\zpravy"}},
  };
  return all;
}

bool lowerCased(StoredValue kind) { return kind != StoredValue::ItemName && kind != StoredValue::PageText; }

// What the file does to every value on purpose: paths and masks in lower case, codes 0 to 32 trimmed from
// both ends. Anything else is a loss.
bool unchangedButForTheFileRules(StoredValue kind, const std::string& typed, const std::string& read) {
  const std::string asTyped = lowerCased(kind) ? asciiLower(typed) : typed;
  return read == asTyped || read == trimBlanks(asTyped);
}

// The value written into a whole file by the writer and read back by the reader.
std::optional<std::string> writtenAndRead(const Place& place, const std::string& value) {
  TCfgModel model;
  place.Put(model, value);
  std::tm time{};
  time.tm_year = 124;
  time.tm_mday = 1;
  TCfgModel read;
  readConfigContent(formatConfig(model, TSyncFields{}, time), read);
  return place.Take(read);
}

class SurvivesSaveAt : public testing::TestWithParam<Place> {};

TEST_P(SurvivesSaveAt, EveryByteAtStartMiddleAndEndAgreesWithWriterAndReader) {
  const Place& place = GetParam();
  for (const std::string& base : place.Bases) {
    for (std::size_t position : {std::size_t{0}, base.size() / 2, base.size()}) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string value = base;
        value.insert(position, 1, static_cast<char>(byte));
        const SaveSurvival verdict = survivesSave(place.Kind, value);
        const std::optional<std::string> read = writtenAndRead(place, value);
        const bool unchanged = read && unchangedButForTheFileRules(place.Kind, value, *read);
        SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(position) + " of \"" + base + "\"");
        ASSERT_EQ(verdict.survives(), unchanged) << (read ? "read back \"" + *read + "\"" : "dropped");
        if (verdict.survives())
          EXPECT_EQ(verdict.ComesBack, *read);
        else
          EXPECT_NE(verdict.Break, SaveBreak::Changed) << "a loss that no rule names";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Places, SurvivesSaveAt, testing::ValuesIn(places()),
                         [](const testing::TestParamInfo<Place>& info) {
                           std::string name = info.param.Name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

// Values beyond one byte: lengths, the "@" rules and the page rules, each against the file as well.
struct Case {
  StoredValue Kind;
  std::string Value;
  SaveBreak Break;
  std::size_t Position;
  std::string ComesBack;  // when it survives
};

const Place& placeOf(StoredValue kind) {
  for (const Place& place : places())
    if (place.Kind == kind) return place;
  return places().front();
}

TEST(SurvivesSave, NamesTheRuleThatBreaksTheValue) {
  const std::string name999(999, 'n');
  const std::string tail999 = "a@" + std::string(999, 'x');
  const Case cases[] = {
      // The issue's own examples: a name with ";" is cut, a timer path with a blank is split.
      {StoredValue::ItemName, "Job;one", SaveBreak::Semicolon, 3, ""},
      {StoredValue::TimerSource, "/data/my pages/p100.pg", SaveBreak::Blank, 8, ""},
      {StoredValue::TimerTarget, "c:\\a@b", SaveBreak::At, 4, ""},
      {StoredValue::FolderPath, "c:\\a;b", SaveBreak::Semicolon, 4, ""},
      {StoredValue::Mask, "*.pg;x", SaveBreak::Semicolon, 4, ""},
      // The file's own changes are no refusal.
      {StoredValue::ItemName, "Job ", SaveBreak::None, 0, "Job"},
      {StoredValue::ItemName, " Job@2", SaveBreak::None, 0, "Job@2"},
      {StoredValue::FolderPath, "C:\\Data", SaveBreak::None, 0, "c:\\data"},
      {StoredValue::TimerTarget, "C:\\Out ", SaveBreak::None, 0, "c:\\out"},
      {StoredValue::Mask, "", SaveBreak::None, 0, ""},
      // A blank at the end of a source meets the target's blank: an empty token.
      {StoredValue::TimerSource, "c:\\in ", SaveBreak::Blank, 5, ""},
      // Control characters other than CR and 0x1A stand in a line like any other.
      {StoredValue::ItemName, "a\nb", SaveBreak::None, 0, "a\nb"},
      {StoredValue::TimerSource, "\tc:\\in", SaveBreak::None, 0, "\tc:\\in"},
      {StoredValue::ItemName, "a\rb", SaveBreak::LineEnd, 1, ""},
      {StoredValue::ImportSource, "c:\\a\x1A", SaveBreak::None, 0, "c:\\a"},
      // Nothing left: an automatic name, a dropped item.
      {StoredValue::ItemName, "   ", SaveBreak::Empty, 0, ""},
      {StoredValue::ImportSource, "", SaveBreak::Empty, 0, ""},
      // The line keeps 1000 characters from its first "@" on.
      {StoredValue::ItemName, name999, SaveBreak::None, 0, name999},
      {StoredValue::ItemName, name999 + "n", SaveBreak::TooLong, 999, ""},
      {StoredValue::ItemName, name999 + "  ", SaveBreak::None, 0, name999},
      {StoredValue::FolderPath, tail999, SaveBreak::None, 0, tail999},
      {StoredValue::FolderPath, tail999 + "x", SaveBreak::TooLong, 1001, ""},
      // Before the line's first "@" the blanks at its end are trimmed.
      {StoredValue::FolderPath, "c:\\a b @x", SaveBreak::BlankBeforeAt, 6, ""},
      {StoredValue::FolderPath, "  @x", SaveBreak::None, 0, "@x"},
      {StoredValue::ImportTarget, "c:\\a@B", SaveBreak::None, 0, "c:\\a@b"},
      // Page texts: a range needs a number in its first three characters and in characters 6 to 8.
      {StoredValue::PageText, "100..1000000", SaveBreak::None, 0, "100..1000000"},
      {StoredValue::PageText, "-10..200", SaveBreak::None, 0, "-10..200"},
      {StoredValue::PageText, "10..199", SaveBreak::RangeStart, 0, ""},
      {StoredValue::PageText, "1000..2000", SaveBreak::RangeEnd, 0, ""},
      {StoredValue::PageText, "100..", SaveBreak::RangeEnd, 0, ""},
      {StoredValue::PageText, "1 5", SaveBreak::NotAPage, 0, ""},
      {StoredValue::PageText, "$ff", SaveBreak::LowerCase, 1, ""},
      {StoredValue::PageText, "100..199mask=", SaveBreak::MaskKey, 8, ""},
      {StoredValue::PageText, "100..199 @x", SaveBreak::BlankBeforeAt, 8, ""},
      {StoredValue::PageText, "100..199@x", SaveBreak::None, 0, "100..199@x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.Value.substr(0, 40) + "\"");
    const SaveSurvival verdict = survivesSave(c.Kind, c.Value);
    EXPECT_EQ(verdict.Break, c.Break);
    EXPECT_EQ(verdict.Position, c.Position);
    EXPECT_EQ(verdict.ComesBack, c.ComesBack);
    // The file agrees.
    const std::optional<std::string> read = writtenAndRead(placeOf(c.Kind), c.Value);
    EXPECT_EQ(verdict.survives(), read && unchangedButForTheFileRules(c.Kind, c.Value, *read));
  }
}

// Whatever the reader took from a file survives the next save: loaded values are never refused.
TEST(SurvivesSave, EveryValueReadFromAFileSurvives) {
  for (const char* fixture :
       {"reader_example.cfg", "reader_tangled.cfg", "roundtrip_hand_edited.cfg", "canonical_example.cfg",
        "gui_lists.cfg", "gui_odd_values.cfg", "cli_dump_all_kinds.cfg"}) {
    SCOPED_TRACE(fixture);
    TCfgModel model;
    readConfigContent(test::readBytes(test::dataFile(fixture)), model);
    std::size_t checked = 0;
    auto expectSurvives = [&checked](StoredValue kind, const std::string& value) {
      if (value.empty() && (kind == StoredValue::Mask || kind == StoredValue::TimerTarget)) return;
      EXPECT_TRUE(survivesSave(kind, value).survives()) << "\"" << value << "\"";
      ++checked;
    };
    for (const TSyncCfgItem& folder : model.Folders) {
      expectSurvives(StoredValue::ItemName, folder.Name);
      expectSurvives(StoredValue::FolderPath, folder.WorkingDir);
      for (const TSyncPages& entry : folder.PageEntries) {
        expectSurvives(StoredValue::PageText, entry.pageText());
        expectSurvives(StoredValue::Mask, entry.Mask);
      }
    }
    for (const TTimerCfgItem& job : model.TimerJobs) {
      expectSurvives(StoredValue::ItemName, job.Name);
      expectSurvives(StoredValue::TimerSource, job.Source);
      expectSurvives(StoredValue::TimerTarget, job.Target);
    }
    for (const TImpCfgItem& job : model.ImportJobs) {
      expectSurvives(StoredValue::ItemName, job.Name);
      expectSurvives(StoredValue::ImportSource, job.Source);
      expectSurvives(StoredValue::ImportTarget, job.Target);
      expectSurvives(StoredValue::Mask, job.Mask);
    }
    for (const TMftpCfgItem& job : model.MftpJobs) expectSurvives(StoredValue::ItemName, job.Name);
    EXPECT_GT(checked, 0u);
  }
}

}  // namespace
}  // namespace orv
