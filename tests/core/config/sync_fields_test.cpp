/*
 * Tests for the sync-fields page. LoadSyncControls turns a TSyncCfgRec into the page's texts: hex
 * pairs, socket, language position, hour and minute, and clamped spin values. checkSyncField and
 * ValidateSyncFields then check those texts before saving, and savedLanguageCode picks the
 * character written back. ValidateSyncFields pads fields in place as it walks them in a fixed
 * order and stops at the first failure, so several tests assert the state it leaves behind as well
 * as its result. validFields supplies a passing baseline that each case edits.
 */
#include "config/sync_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "config/model.h"
#include "test_support.h"
#include "text/texts.h"

namespace orv {
namespace {

using test::cp;

// Listed in the order ValidateSyncFields checks them. EveryFieldIsCheckedInOrder expects the
// earlier of two bad fields in this array to be reported, so this order must match the check
// order.
constexpr SyncField AllFields[] = {SyncField::Pn1,    SyncField::Pn2, SyncField::Pn3, SyncField::Pn4, SyncField::Pc1,
                                   SyncField::Pc2,    SyncField::Pc3, SyncField::Pc4, SyncField::Pc5, SyncField::Pc6,
                                   SyncField::Socket, SyncField::Ck1, SyncField::Ck2};

// Turns both a result and an expectation into text, so a mismatch prints field names and "(none)"
// rather than raw optionals.
std::string nameOf(std::optional<SyncField> field) { return field ? syncFieldName(*field) : "(none)"; }

// ---------------------------------------------------------------------------------------------------------
// LoadSyncControls

TEST(LoadSyncControls, EmptyRecord) {
  // 3000 is the timer's lower bound, so a stored timer below it reads as 3000. LangVer -1 means no
  // language entry is selected.
  const TSyncFields f = LoadSyncControls(TSyncCfgRec::created());
  for (const auto& pair : f.Pn) EXPECT_EQ(pair, "00");
  for (const auto& pair : f.Pc) EXPECT_EQ(pair, "00");
  EXPECT_EQ(f.Socket, "");
  EXPECT_EQ(f.TimerValue, "3000");
  EXPECT_EQ(f.Ck1, "");
  EXPECT_EQ(f.Ck2, "");
  EXPECT_EQ(f.LangVer, -1);
  EXPECT_EQ(f.DelayLoopSpin, "0");
  EXPECT_EQ(f.ErrorLogLimitSpin, "0");
}

TEST(LoadSyncControls, SectionStartingValues) {
  // LangVer 8 is the position of the blank language code in the table tested below.
  const TSyncFields f = LoadSyncControls(TSyncCfgRec::sectionDefaults());
  for (const auto& pair : f.Pn) EXPECT_EQ(pair, "00");
  for (const auto& pair : f.Pc) EXPECT_EQ(pair, "00");
  EXPECT_EQ(f.Socket, "0000");
  EXPECT_EQ(f.TimerValue, "30000");
  EXPECT_EQ(f.Ck1, "01");
  EXPECT_EQ(f.Ck2, "30");
  EXPECT_EQ(f.LangVer, 8);
  EXPECT_EQ(f.DelayLoopSpin, "150");
  EXPECT_EQ(f.ErrorLogLimitSpin, "150");
}

// Card fills Pc and Net fills Pn, index for index. Each byte gives exactly two upper-case digits,
// so 0x0A becomes "0A", not "A" or "0a".
TEST(LoadSyncControls, BytesBecomeUpperCaseHexPairsInOrder) {
  TSyncCfgRec rec;
  rec.Card = {0x00, 0xC0, 0xDF, 0x1A, 0x2B, 0x3C};
  rec.Net = {0x0A, 0xFF, 0x01, 0xB2};
  const TSyncFields f = LoadSyncControls(rec);
  EXPECT_EQ(f.Pc, (std::array<std::string, 6>{"00", "C0", "DF", "1A", "2B", "3C"}));
  EXPECT_EQ(f.Pn, (std::array<std::string, 4>{"0A", "FF", "01", "B2"}));
}

TEST(LoadSyncControls, SocketTextIsTakenUnchanged) {
  // The socket is copied even when blank, non-hex or 15 characters long; such text is only refused
  // later by checkSyncField.
  for (std::string_view socket : {"8060", "", "0000", "ffff", " 80 6x ", "123456789ABCDEF"}) {
    TSyncCfgRec rec;
    rec.Socket = std::string(socket);
    EXPECT_EQ(LoadSyncControls(rec).Socket, socket);
  }
}

TEST(LoadSyncControls, LanguageCodeSelectsItsEntry) {
  struct Case {
    char Code;
    int LangVer;
  };
  // The position in this table becomes LangVer. The lookup is exact, so lower-case 'c' and 'q'
  // select nothing even though 'C' and 'Q' do.
  const Case cases[] = {
      {'Q', 0},
      {'D', 1},
      {'F', 2},
      {'I', 3},
      {'Z', 4},
      {'S', 5},
      {'C', 6},
      {'R', 7},
      {' ', 8},
      // Codes outside the table select nothing; the table is not searched case-insensitively.
      {'\0', -1},
      {'X', -1},
      {'c', -1},
      {'q', -1},
      {'\t', -1},
      {'\xC8', -1},
  };
  for (const auto& c : cases) {
    TSyncCfgRec rec;
    rec.Language = c.Code;
    EXPECT_EQ(LoadSyncControls(rec).LangVer, c.LangVer) << static_cast<int>(static_cast<unsigned char>(c.Code));
  }
  // The entry at a position is text 3 + position.
  EXPECT_EQ(text(3 + 4), cp("francouzština"));
  // So position 8, the blank code, shows text 11.
  EXPECT_EQ(text(3 + 8), cp("nevyužito"));
}

TEST(LoadSyncControls, ReconfigurationTimeIntoHourAndMinute) {
  struct Case {
    std::string_view Time;
    std::string_view Ck1;
    std::string_view Ck2;
  };
  // Worked cuts: longMinute has 24 digits after ":", and the first 20 are kept. blanksBeforeMinute
  // keeps 18 blanks plus "ab", which trims to "ab". longWithoutColon keeps 3 blanks plus 17
  // letters, which trims to "abcdefghijklmnopq".
  const std::string longMinute = "01:123456789012345678901234";
  const std::string blanksBeforeMinute = "01:" + std::string(18, ' ') + "abcd";
  const std::string longWithoutColon = "   " + std::string("abcdefghijklmnopqrstuvwxyz");
  const std::string longHour = "123456789012345678901234:00";
  const Case cases[] = {
      {"01:30", "01", "30"},
      {"7:5", "7", "5"},
      {" 07 : 05 ", "07", "05"},
      {"\t23:\t59\t", "23", "59"},
      {"12:", "12", ""},
      {":45", "", "45"},
      {":", "", ""},
      {"1:2:3", "1", "2:3"},
      // Without ":" the hour stays empty and the minute takes the first 20 characters, trimmed.
      {"", "", ""},
      {"0130", "", "0130"},
      {"  abc  ", "", "abc"},
      {longWithoutColon, "", "abcdefghijklmnopq"},
      // The minute takes at most 20 characters after the ":", and is trimmed after that.
      {longMinute, "01", "12345678901234567890"},
      {blanksBeforeMinute, "01", "ab"},
      // The hour part is not cut.
      {longHour, "123456789012345678901234", "00"},
  };
  // The split is at the first ":", so in "1:2:3" the minute keeps "2:3".
  for (const auto& c : cases) {
    TSyncCfgRec rec;
    rec.InitTime = std::string(c.Time);
    const TSyncFields f = LoadSyncControls(rec);
    EXPECT_EQ(f.Ck1, c.Ck1) << testing::PrintToString(c.Time);
    EXPECT_EQ(f.Ck2, c.Ck2) << testing::PrintToString(c.Time);
  }
}

TEST(LoadSyncControls, SpinValuesAreBroughtIntoTheirRanges) {
  struct Case {
    std::int32_t Value;
    std::string_view Timer;       // 3000 to 60000
    std::string_view LoopDelay;   // 0 to 500
    std::string_view ErrorLimit;  // 0 to 1024
  };
  // One value goes into all three spins, so each row shows three clamps at once. For example, 501
  // gives timer 3000 (below its floor), loop delay 500 (at its ceiling) and error limit 501 (in
  // range).
  const Case cases[] = {
      {INT_MIN, "3000", "0", "0"},     {-1, "3000", "0", "0"},          {0, "3000", "0", "0"},
      {140, "3000", "140", "140"},     {500, "3000", "500", "500"},     {501, "3000", "500", "501"},
      {1024, "3000", "500", "1024"},   {1025, "3000", "500", "1024"},   {2999, "3000", "500", "1024"},
      {3000, "3000", "500", "1024"},   {5000, "5000", "500", "1024"},   {12345, "12345", "500", "1024"},
      {60000, "60000", "500", "1024"}, {60001, "60000", "500", "1024"}, {INT_MAX, "60000", "500", "1024"},
  };
  for (const auto& c : cases) {
    TSyncCfgRec rec;
    rec.Timer = c.Value;
    rec.LoopDelay = c.Value;
    rec.ErrorLogLimit = c.Value;
    const TSyncFields f = LoadSyncControls(rec);
    EXPECT_EQ(f.TimerValue, c.Timer) << c.Value;
    EXPECT_EQ(f.DelayLoopSpin, c.LoopDelay) << c.Value;
    EXPECT_EQ(f.ErrorLogLimitSpin, c.ErrorLimit) << c.Value;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Checks before saving

TEST(CheckSyncField, OneFieldsTextAndWhatTheCheckMakesOfIt) {
  struct Case {
    SyncField Field;
    std::string_view Text;
    bool Passes;
    std::string_view TextAfter;
  };
  // The padding happens before the digit check and stays even when the check fails: "-" becomes
  // "0-". A two-character text is never padded, so "G1" stays as it is.
  const Case cases[] = {
      // Pair fields: hex digits 0-9 and upper-case A-F; shorter texts get leading zeros up to two.
      {SyncField::Pn1, "00", true, "00"},
      {SyncField::Pn1, "A1", true, "A1"},
      {SyncField::Pn2, "FF", true, "FF"},
      {SyncField::Pn3, "", true, "00"},
      {SyncField::Pn4, "7", true, "07"},
      {SyncField::Pc1, "B", true, "0B"},
      {SyncField::Pc6, "9F", true, "9F"},
      {SyncField::Pn3, "G1", false, "G1"},
      {SyncField::Pn3, "-", false, "0-"},
      {SyncField::Pn3, "Z", false, "0Z"},
      {SyncField::Pn1, "ab", false, "ab"},
      {SyncField::Pc5, "XY", false, "XY"},
      {SyncField::Pc2, " 1", false, " 1"},
      {SyncField::Pc2, "1 ", false, "1 "},
      {SyncField::Pc3,
       "\xC1"
       "1",
       false,
       "\xC1"
       "1"},
      // Socket: the same digits, any length, no padding.
      {SyncField::Socket, "8060", true, "8060"},
      {SyncField::Socket, "", true, ""},
      {SyncField::Socket, "1", true, "1"},
      {SyncField::Socket, "123456789ABCDEF0", true, "123456789ABCDEF0"},
      {SyncField::Socket, "806g", false, "806g"},
      {SyncField::Socket, "80 6", false, "80 6"},
      {SyncField::Socket, "$806", false, "$806"},
      // Hour: one leading "0" when shorter than two characters, then a whole number 0 to 23.
      {SyncField::Ck1, "7", true, "07"},
      {SyncField::Ck1, "", true, "0"},
      {SyncField::Ck1, "0", true, "00"},
      {SyncField::Ck1, "00", true, "00"},
      {SyncField::Ck1, "23", true, "23"},
      {SyncField::Ck1, " 5", true, " 5"},
      {SyncField::Ck1, "+5", true, "+5"},
      {SyncField::Ck1, "-0", true, "-0"},
      {SyncField::Ck1, "24", false, "24"},
      {SyncField::Ck1, "-1", false, "-1"},
      {SyncField::Ck1, "a", false, "0a"},
      {SyncField::Ck1, "-", false, "0-"},
      {SyncField::Ck1, "5 ", false, "5 "},
      {SyncField::Ck1, "1a", false, "1a"},
      // Minute: the same, 0 to 59.
      {SyncField::Ck2, "5", true, "05"},
      {SyncField::Ck2, "", true, "0"},
      {SyncField::Ck2, "59", true, "59"},
      {SyncField::Ck2, "30", true, "30"},
      {SyncField::Ck2, "60", false, "60"},
      {SyncField::Ck2, "-1", false, "-1"},
      {SyncField::Ck2, "x", false, "0x"},
  };
  // A copy is checked so the padding that checkSyncField writes through its argument can be
  // compared with TextAfter.
  for (const auto& c : cases) {
    std::string t(c.Text);
    EXPECT_EQ(checkSyncField(c.Field, t), c.Passes) << syncFieldName(c.Field) << " " << testing::PrintToString(c.Text);
    EXPECT_EQ(t, c.TextAfter) << syncFieldName(c.Field) << " " << testing::PrintToString(c.Text);
  }
}

// Every field here already passes without padding, so in each case only that case's edit decides
// the outcome.
TSyncFields validFields() {
  TSyncFields f;
  f.Pn = {"00", "00", "A1", "B2"};
  f.Pc = {"00", "C0", "DF", "1A", "2B", "3C"};
  f.Socket = "8060";
  f.Ck1 = "01";
  f.Ck2 = "30";
  return f;
}

TEST(ValidateSyncFields, ReportsTheFirstFieldThatFails) {
  struct Case {
    const char* What;
    void (*Edit)(TSyncFields&);
    std::optional<SyncField> Failing;
  };
  // Cases holding two bad fields show which one wins. All Pn fields come before the Pc fields, the
  // socket comes after them, and the hour comes before the minute.
  const Case cases[] = {
      {"all valid", [](TSyncFields&) {}, std::nullopt},
      {"fresh page", [](TSyncFields& f) { f = TSyncFields{}; }, std::nullopt},
      {"empty texts everywhere pass",
       [](TSyncFields& f) {
         // Empty pair texts pad to "00" and empty hour and minute pad to "0", so a fully cleared
         // page still passes.
         for (auto& p : f.Pn) p.clear();
         for (auto& p : f.Pc) p.clear();
         f.Socket.clear();
         f.Ck1.clear();
         f.Ck2.clear();
       },
       std::nullopt},
      {"Pn3 holds G", [](TSyncFields& f) { f.Pn[2] = "G0"; }, SyncField::Pn3},
      {"Pn3 holds a punctuation mark", [](TSyncFields& f) { f.Pn[2] = "1."; }, SyncField::Pn3},
      {"Pc5 holds XY after valid Pc3 and Pc4",
       [](TSyncFields& f) {
         f.Pc[2] = "A1";
         f.Pc[3] = "FF";
         f.Pc[4] = "XY";
       },
       SyncField::Pc5},
      {"network number before card address",
       [](TSyncFields& f) {
         // Pc1 and Pn4 are both bad, and Pn4 is reported because the network pairs are checked
         // first.
         f.Pc[0] = "ZZ";
         f.Pn[3] = "ZZ";
       },
       SyncField::Pn4},
      {"card address before socket",
       [](TSyncFields& f) {
         f.Socket = "X";
         f.Pc[5] = "X";
       },
       SyncField::Pc6},
      {"socket before hour",
       [](TSyncFields& f) {
         f.Socket = "80G0";
         f.Ck1 = "99";
       },
       SyncField::Socket},
      {"hour before minute",
       [](TSyncFields& f) {
         f.Ck1 = "24";
         f.Ck2 = "60";
       },
       SyncField::Ck1},
      {"hour 7 passes", [](TSyncFields& f) { f.Ck1 = "7"; }, std::nullopt},
      {"empty hour passes", [](TSyncFields& f) { f.Ck1 = ""; }, std::nullopt},
      {"hour -1", [](TSyncFields& f) { f.Ck1 = "-1"; }, SyncField::Ck1},
      {"hour a single letter", [](TSyncFields& f) { f.Ck1 = "h"; }, SyncField::Ck1},
      {"minute 60", [](TSyncFields& f) { f.Ck2 = "60"; }, SyncField::Ck2},
      {"lower-case hex digits", [](TSyncFields& f) { f.Pc[0] = "c0"; }, SyncField::Pc1},
      {"single digits are padded and pass",
       [](TSyncFields& f) {
         // "1" and "F" pad to "01" and "0F", and both pass.
         f.Pn[0] = "1";
         f.Pc[5] = "F";
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    TSyncFields f = validFields();
    c.Edit(f);
    EXPECT_EQ(nameOf(ValidateSyncFields(f)), nameOf(c.Failing)) << c.What;
  }
}

// Every field is checked, and in the order Pn1-Pn4, Pc1-Pc6, Socket, Ck1, Ck2: of two bad fields, the
// earlier one is reported.
TEST(ValidateSyncFields, EveryFieldIsCheckedInOrder) {
  // With 13 fields this makes 13 single-field runs and 78 pair runs. A single bad field must be
  // named, which proves every field is checked. In a pair i before j, field i must be named.
  for (std::size_t i = 0; i < std::size(AllFields); ++i) {
    TSyncFields alone = validFields();
    fieldText(alone, AllFields[i]) = "ZZ";
    EXPECT_EQ(nameOf(ValidateSyncFields(alone)), syncFieldName(AllFields[i]));
    for (std::size_t j = i + 1; j < std::size(AllFields); ++j) {
      TSyncFields both = validFields();
      fieldText(both, AllFields[i]) = "ZZ";
      fieldText(both, AllFields[j]) = "ZZ";
      EXPECT_EQ(nameOf(ValidateSyncFields(both)), syncFieldName(AllFields[i]))
          << syncFieldName(AllFields[i]) << " and " << syncFieldName(AllFields[j]);
    }
  }
}

// Success also writes the padding back. "A" becomes "0A" and hour "7" becomes "07", but the empty
// minute gets a single zero, "0".
TEST(ValidateSyncFields, FieldsKeepTheirLeadingZeros) {
  TSyncFields f = validFields();
  f.Pn = {"", "1", "A", "12"};
  f.Pc = {"3", "", "C0", "D", "", "F"};
  f.Socket = "";
  f.Ck1 = "7";
  f.Ck2 = "";
  EXPECT_EQ(ValidateSyncFields(f), std::nullopt);
  EXPECT_EQ(f.Pn, (std::array<std::string, 4>{"00", "01", "0A", "12"}));
  EXPECT_EQ(f.Pc, (std::array<std::string, 6>{"03", "00", "C0", "0D", "00", "0F"}));
  EXPECT_EQ(f.Socket, "");
  EXPECT_EQ(f.Ck1, "07");
  EXPECT_EQ(f.Ck2, "0");
}

// Fields before the failure are padded ("1" becomes "01"). The failing Pn3 "G" is padded to "0G"
// before it fails. Pn4 and every field after it keep their text.
TEST(ValidateSyncFields, StopsAtTheFailingFieldAndLeavesTheRestUntouched) {
  TSyncFields f = validFields();
  f.Pn = {"1", "2", "G", "3"};
  f.Pc = {"4", "", "", "", "", ""};
  f.Ck1 = "7";
  f.Ck2 = "";
  EXPECT_EQ(ValidateSyncFields(f), SyncField::Pn3);
  EXPECT_EQ(f.Pn, (std::array<std::string, 4>{"01", "02", "0G", "3"}));
  EXPECT_EQ(f.Pc, (std::array<std::string, 6>{"4", "", "", "", "", ""}));
  EXPECT_EQ(f.Ck1, "7");
  EXPECT_EQ(f.Ck2, "");

  // Ck1 comes before Ck2, so it is padded to "07" before Ck2 "x" becomes "0x" and fails.
  TSyncFields g = validFields();
  g.Ck1 = "7";
  g.Ck2 = "x";
  EXPECT_EQ(ValidateSyncFields(g), SyncField::Ck2);
  EXPECT_EQ(g.Ck1, "07");
  EXPECT_EQ(g.Ck2, "0x");
}

// A page filled from any record passes the check unchanged, except that empty time fields get their
// leading zero.
TEST(ValidateSyncFields, PageFilledFromARecord) {
  // The created record gives empty hour and minute, which the check turns into "0".
  TSyncFields fromEmpty = LoadSyncControls(TSyncCfgRec::created());
  EXPECT_EQ(ValidateSyncFields(fromEmpty), std::nullopt);
  EXPECT_EQ(fromEmpty.Ck1, "0");
  EXPECT_EQ(fromEmpty.Ck2, "0");

  TSyncFields fromDefaults = LoadSyncControls(TSyncCfgRec::sectionDefaults());
  // The section defaults already hold two-character texts within range, so the check leaves the
  // whole page equal to this copy.
  const TSyncFields before = fromDefaults;
  EXPECT_EQ(ValidateSyncFields(fromDefaults), std::nullopt);
  EXPECT_EQ(fromDefaults, before);
}

// ---------------------------------------------------------------------------------------------------------
// Language code that is saved

TEST(SavedLanguageCode, SelectionOrTheRecordsOwnCode) {
  struct Case {
    int LangVer;
    char RecordCode;
    char Saved;
  };
  // A LangVer from 0 to 8 wins over the record's own code. With -1 the record's code is kept,
  // including high bytes, but the control codes in these cases ('\0', tab, 0x1F, CR) are saved as
  // a blank.
  const Case cases[] = {
      {0, '\0', 'Q'},
      {1, '\0', 'D'},
      {2, '\0', 'F'},
      {3, '\0', 'I'},
      {4, '\0', 'Z'},
      {5, '\0', 'S'},
      {6, '\0', 'C'},
      {7, '\0', 'R'},
      {8, '\0', ' '},
      {6, 'X', 'C'},
      {8, 'Q', ' '},
      {0, ' ', 'Q'},
      // No entry selected.
      {-1, 'X', 'X'},
      {-1, 'c', 'c'},
      {-1, '!', '!'},
      {-1, '\xE1', '\xE1'},
      {-1, '\xFF', '\xFF'},
      {-1, ' ', ' '},
      {-1, '\0', ' '},
      {-1, '\t', ' '},
      {-1, '\x1F', ' '},
      {-1, '\r', ' '},
  };
  // A fresh TSyncFields for each case, so only LangVer and the passed record code vary.
  for (const auto& c : cases) {
    TSyncFields f;
    f.LangVer = c.LangVer;
    EXPECT_EQ(savedLanguageCode(f, c.RecordCode), c.Saved)
        << "LangVer " << c.LangVer << ", record code " << static_cast<int>(static_cast<unsigned char>(c.RecordCode));
  }
}

}  // namespace
}  // namespace orv
