// Generated models that keep within what the file can carry (non-empty names without blanks at their
// ends or ";", lower-case paths and masks without ";", timer paths without blanks or "@", ranges that
// start with three digits, two hex digits per pair field, a language selected) survive a save and a read
// unchanged, and a second save writes the same bytes.
#include <gtest/gtest.h>

#include <random>

#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "test_support.h"
#include "text/texts.h"
#include "timer/schedule.h"

namespace orv {
namespace {

// Builds a random TCfgModel from a seed. Every draw comes from the one mt19937 in a fixed order,
// so the same seed always gives the same model. Each generator keeps its values within the limits
// that the test's header comment lists.
class ModelGenerator {
public:
  explicit ModelGenerator(unsigned seed) : m_random(seed) {}

  TCfgModel model() {
    TCfgModel m;
    // Every byte value from 0 to 255 can be drawn, so the pair fields cover both ends of the byte
    // range.
    for (auto& b : m.Main.Net) b = static_cast<std::uint8_t>(number(0, 255));
    for (auto& b : m.Main.Card) b = static_cast<std::uint8_t>(number(0, 255));
    m.Main.Socket = hex(number(1, 4));
    m.Main.Timer = number(3000, 60000);
    m.Main.InitTime = twoDigits(number(0, 23)) + ":" + twoDigits(number(0, 59));
    // Picks one of the first nine language codes, so a language is always selected.
    m.Main.Language = LanguageCodes[static_cast<std::size_t>(number(0, 8))];
    m.Main.LoopDelay = number(0, 500);
    m.Main.ErrorLogLimit = number(0, 1024);
    // A count of zero is possible for each list, so models with empty sections are tried too.
    for (int i = number(0, 4); i > 0; --i) m.Folders.push_back(folder());
    for (int i = number(0, 6); i > 0; --i) m.TimerJobs.push_back(timerJob());
    for (int i = number(0, 4); i > 0; --i) m.ImportJobs.push_back({name(), path(true), path(true), mask()});
    for (int i = number(0, 4); i > 0; --i) m.MftpJobs.push_back({name(), nonMissing(), nonMissing()});
    return m;
  }

private:
  int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  // Returns a uniformly chosen character of `from`. Every caller passes a non-empty literal, so
  // the range 0..size-1 is never empty.
  char pick(std::string_view from) { return from[static_cast<std::size_t>(number(0, static_cast<int>(from.size()) - 1))]; }
  // Pads 0..9 with a leading zero: 7 gives "07" and 23 stays "23".
  static std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
  std::string hex(int digits) {
    std::string s;
    for (int i = 0; i < digits; ++i) s += pick("0123456789ABCDEF");
    return s;
  }

  // Names keep their case and may hold "@", blanks inside, and letters of code page 1250.
  std::string name() {
    // The first character comes from "AbCdEf" and the last from "xyz7", so a name is never empty
    // and never has a blank at either end; no letter is ";".
    static const std::string letters = "abcXYZ019 @-.#" + test::cp("čšžČŠŽáéíůř");
    std::string s(1, pick("AbCdEf"));
    for (int i = number(0, 12); i > 0; --i) s += pick(letters);
    s += pick("xyz7");
    return s;
  }
  // The result starts with "/" and ends with a, b or c, and it has no upper-case letters and no
  // ";". Timer paths pass false, which leaves out the blank.
  std::string path(bool blanksAllowed) {
    static const std::string plain = "abcdefxyz0123456789_-./\\:" + test::cp("čšžáí");
    static const std::string withBlank = plain + " ";
    std::string s = "/";
    for (int i = number(1, 20); i > 0; --i) s += pick(blanksAllowed ? withBlank : plain);
    s += pick("abc");
    return s;
  }
  std::string mask() {
    // One draw in four gives an empty mask.
    if (number(0, 3) == 0) return "";
    std::string s;
    for (int i = number(1, 8); i > 0; --i) s += pick("abc*?.0123");
    return s + pick("gp*");
  }
  // Draws from -5..100000 but never returns -1; that draw becomes 0.
  std::int32_t nonMissing() {
    const int v = number(-5, 100000);
    return v == -1 ? 0 : v;
  }
  std::string expression(ScheduleField field) {
    const FieldBounds b = fieldBounds(field);
    switch (number(0, 3)) {
      case 0: return "*";
      case 1: return "*/" + std::to_string(number(b.Min, b.Max));
      case 2: return std::to_string(number(b.Min, b.Max));
      default: {
        std::string list;
        for (int i = number(1, 4); i > 0; --i) {
          if (!list.empty()) list += ",";
          // The start stops at Max-1, so the range end number(start+1, Max) always has at least
          // one value.
          const int start = number(b.Min, b.Max - 1);
          list += number(0, 1) ? std::to_string(start) : std::to_string(start) + "-" + std::to_string(number(start + 1, b.Max));
        }
        return list;
      }
    }
  }
  TTimerCfgItem timerJob() {
    ScheduleFields fields;
    for (int f = 0; f < ScheduleFieldCount; ++f) fields[static_cast<std::size_t>(f)] = expression(static_cast<ScheduleField>(f));
    const auto action = static_cast<TTimerAction>(number(0, 2));
    // Only Delete jobs can have an empty target, on half of their draws. Copy and Move jobs always
    // get a path.
    std::string target = action == TTimerAction::Delete && number(0, 1) ? "" : path(false);
    return {name(), joinSchedule(fields), action, path(false), target};
  }
  TSyncCfgItem folder() {
    TSyncCfgItem f{name(), path(true), {}};
    for (int i = number(1, 4); i > 0; --i) {
      const int first = number(100, 899);
      // Both numbers have three digits, but the second can be lower than the first, for example
      // "500..120".
      const std::string pages = number(0, 1) ? std::to_string(first) : std::to_string(first) + ".." + std::to_string(number(100, 899));
      f.PageEntries.push_back({text(2) + " " + pages, mask()});
    }
    return f;
  }

  std::mt19937 m_random;
};

// For each of 300 seeds, the test checks the generated page fields, writes the model to text, and
// reads it back section by section. It then formats the read model again and needs the same bytes.
TEST(WriteReadProperty, GeneratedModelsSurviveSaveAndRead) {
  // One fixed time serves both formats, so their time stamp lines match.
  std::tm time{};
  time.tm_year = 126;
  time.tm_mday = 16;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const TCfgModel model = ModelGenerator(seed).model();
    TSyncFields fields = LoadSyncControls(model.Main);
    // Generated models must pass the page check; without it, the comparisons below would test
    // invalid input.
    ASSERT_FALSE(ValidateSyncFields(fields).has_value()) << "seed " << seed;
    const std::string written = formatConfig(model, fields, time);

    TCfgModel back;
    readConfigContent(written, back);
    EXPECT_EQ(back.Main, model.Main) << "seed " << seed;
    EXPECT_EQ(back.Folders, model.Folders) << "seed " << seed;
    EXPECT_EQ(back.TimerJobs, model.TimerJobs) << "seed " << seed;
    EXPECT_EQ(back.ImportJobs, model.ImportJobs) << "seed " << seed;
    EXPECT_EQ(back.MftpJobs, model.MftpJobs) << "seed " << seed;

    TSyncFields again = LoadSyncControls(back.Main);
    ASSERT_FALSE(ValidateSyncFields(again).has_value());
    EXPECT_EQ(formatConfig(back, again, time), written) << "seed " << seed;
    // Stops at the first failing seed so the report names only that seed.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace orv
