/*
 * Checks how one field of a five-field schedule becomes the caption shown to the user and is read
 * back. ScheduleFieldDisplay gives Kdykoliv for *, Každých: plus the number for a repeat, and Když
 * nastane: plus the expression for values and lists. It gives an empty string for anything
 * invalid. readDisplayText takes such a caption back to a form and an expression, and the
 * round-trip tests chain the two. fieldBounds gives each field's range, and splitSchedule and
 * joinSchedule move between one schedule string and its five fields.
 */
#include "timer/schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_support.h"

namespace orv {
namespace {

using test::cp;

struct DisplayCase {
  std::string_view Expression;
  std::string_view Display;  // UTF-8; empty for an invalid expression
};

// Prints the expression on a failure so the failing case can be told apart.
void expectDisplays(std::initializer_list<DisplayCase> cases) {
  for (const auto& c : cases)
    EXPECT_EQ(ScheduleFieldDisplay(c.Expression), cp(c.Display)) << testing::PrintToString(c.Expression);
}

// Only the single character * is accepted; anything added before or after it makes the field
// invalid.
TEST(ScheduleFieldDisplay, Any) {
  expectDisplays({
      {"*", "Kdykoliv"},
      {"**", ""},
      {"*,5", ""},
      {"5,*", ""},
      {" *", ""},
  });
}

// The part after the first two characters must be a decimal number with an optional sign that fits
// a signed 32-bit int: 2147483647 passes, 2147483648 fails. Worked example: 1/23 shows 23, while
// 12/3 leaves /3, which is no number.
TEST(ScheduleFieldDisplay, Repeat) {
  expectDisplays({
      {"*/15", "Každých: 15"},
      {"*/0", "Každých: 0"},
      {"*/-3", "Každých: -3"},
      {"*/+7", "Každých: +7"},
      {"*/2147483647", "Každých: 2147483647"},
      {"*/-2147483648", "Každých: -2147483648"},
      {"*/2147483648", ""},
      {"*/-2147483649", ""},
      {"*/", ""},
      {"/", ""},
      {"/5", ""},
      {"*/5/6", ""},
      {"*/1,2", ""},  // a slash makes it a repeat, never a list
      {"*/1 5", ""},
      {"*/x", ""},
      {"*/0x10", ""},  // decimal only
      {"*/$10", ""},
      // The first two characters are not looked at.
      {"x/5", "Každých: 5"},
      {"1/23", "Každých: 23"},
      {"12/3", ""},
      // Blanks and control characters around the number pass the check and are shown as they are.
      {"*/\t15 ", "Každých: \t15 "},
      {"*/ 15\x01", "Každých:  15\x01"},
  });
}

TEST(ScheduleFieldDisplay, OnlyCodesBelow33AreTrimmed) {
  // 0xA0 is the no-break space of the code page; it is not a blank for the check.
  EXPECT_EQ(ScheduleFieldDisplay("*/5\xA0"), "");
  EXPECT_EQ(ScheduleFieldDisplay("1-5\xA0"), "");
  // 0x1F is below 33, so the check trims it, yet the caption keeps it.
  EXPECT_EQ(ScheduleFieldDisplay("1-5\x1F"), cp("Když nastane: 1-5\x1F"));
}

// A list splits at commas, and each element splits at its first dash. Every side must be a
// non-empty number in int range, so an empty element, a trailing comma, -5, 5- and 1-2-3 (end 2-3)
// all fail. Order, direction and repeats are not checked.
TEST(ScheduleFieldDisplay, ValuesAndLists) {
  expectDisplays({
      {"30", "Když nastane: 30"},
      {"75", "Když nastane: 75"},  // bounds are the field editor's business
      {"5", "Když nastane: 5"},
      {"0", "Když nastane: 0"},
      {"+5", "Když nastane: +5"},
      {"1,5,10-20", "Když nastane: 1,5,10-20"},
      {"20-10", "Když nastane: 20-10"},
      {"5-5", "Když nastane: 5-5"},
      {"1,1,1-3,2", "Když nastane: 1,1,1-3,2"},
      {"5--3", "Když nastane: 5--3"},  // the end is "-3"
      {"2147483647", "Když nastane: 2147483647"},
      {"2147483648", ""},
      {"1-2147483648", ""},
      {"1,,2", ""},
      {",1", ""},
      {"1,", ""},
      {"1,2,", ""},
      {"", ""},
      {",", ""},
      {"-5", ""},
      {"5-", ""},
      {"1-2-3", ""},
      {"a", ""},
      {"1,a", ""},
      {"1-a", ""},
      {"0x1F", ""},
      {"$1F", ""},
  });
}

// Leading blanks pass as part of the number, but trailing ones pass only at the end of a range, so
// a blank before the dash fails.
TEST(ScheduleFieldDisplay, BlanksInListElements) {
  expectDisplays({
      {" 5", "Když nastane:  5"},  // leading blanks belong to the number syntax
      {"5 ", ""},                  // a plain value is not trimmed
      {"\t5", ""},
      {" 1-5", "Když nastane:  1-5"},
      {"1 -5", ""},                        // the start is not trimmed
      {"1- 5\t", "Když nastane: 1- 5\t"},  // the end is
  });
}

// Display is passed through cp before reading; Expression is what must come back.
struct ReadCase {
  std::string_view Display;  // UTF-8
  ScheduleForm Form;
  std::string_view Expression;
};

TEST(ReadDisplayText, FormsAndExpressions) {
  const ReadCase cases[] = {
      {"Kdykoliv", ScheduleForm::Any, "*"},
      {"Každých: 15", ScheduleForm::Repeat, "*/15"},
      {"Každých: -3", ScheduleForm::Repeat, "*/-3"},
      {"Když nastane: 7", ScheduleForm::OneValue, "7"},
      {"Když nastane: 5-5", ScheduleForm::SeveralValues, "5-5"},
      {"Když nastane: 1,2", ScheduleForm::SeveralValues, "1,2"},
      {"Když nastane: 20-10", ScheduleForm::SeveralValues, "20-10"},
      // The two characters after the word are skipped unexamined.
      {"KaždýchXY15", ScheduleForm::Repeat, "*/15"},
      {"Když nastaneXY7", ScheduleForm::OneValue, "7"},
      {"Každých", ScheduleForm::Repeat, "*/"},
      {"Každých:", ScheduleForm::Repeat, "*/"},
      {"Když nastane", ScheduleForm::OneValue, ""},
      // No form: only an exact, case-sensitive match counts.
      {"", ScheduleForm::None, ""},
      {"Kdykoliv ", ScheduleForm::None, ""},
      {"kdykoliv", ScheduleForm::None, ""},
      {"Každ", ScheduleForm::None, ""},
      {"každých: 5", ScheduleForm::None, ""},
      {" Když nastane: 5", ScheduleForm::None, ""},
      {"*/15", ScheduleForm::None, ""},
  };
  for (const auto& c : cases) {
    const DisplayReading reading = readDisplayText(cp(c.Display));
    EXPECT_EQ(reading.Form, c.Form) << c.Display;
    EXPECT_EQ(reading.Expression, c.Expression) << c.Display;
  }
}

TEST(ReadDisplayText, ComparesCodePageBytes) {
  // The same words in UTF-8 are different bytes and have no form.
  EXPECT_EQ(readDisplayText("Každých: 15").Form, ScheduleForm::None);
  EXPECT_EQ(readDisplayText("Když nastane: 7").Form, ScheduleForm::None);
}

// Every caption made from a valid expression reads back to that same expression, with the form
// that fits it.
TEST(ReadDisplayText, ComposedExpressionsComeBackUnchanged) {
  struct Case {
    std::string_view Expression;
    ScheduleForm Form;
  };
  const Case cases[] = {
      {"*", ScheduleForm::Any},
      {"*/15", ScheduleForm::Repeat},
      {"*/0", ScheduleForm::Repeat},
      {"30", ScheduleForm::OneValue},
      {"5", ScheduleForm::OneValue},  // also a list of the single value 5
      {"10-20", ScheduleForm::SeveralValues},
      {"1,5,10-20", ScheduleForm::SeveralValues},
      {"3,3,1", ScheduleForm::SeveralValues},
  };
  for (const auto& c : cases) {
    const DisplayReading reading = readDisplayText(ScheduleFieldDisplay(c.Expression));
    EXPECT_EQ(reading.Form, c.Form) << c.Expression;
    EXPECT_EQ(reading.Expression, c.Expression) << c.Expression;
  }
}

TEST(ReadDisplayText, RepeatWithOtherPrefixBecomesCanonical) {
  const std::string display = ScheduleFieldDisplay("x/5");
  EXPECT_EQ(display, cp("Každých: 5"));
  const DisplayReading reading = readDisplayText(display);
  EXPECT_EQ(reading.Form, ScheduleForm::Repeat);
  EXPECT_EQ(reading.Expression, "*/5");
}

TEST(FieldBounds, PerField) {
  struct Case {
    ScheduleField Field;
    int Min;
    int Max;
  };
  const Case cases[] = {
      {ScheduleField::Minutes, 0, 59}, {ScheduleField::Hours, 0, 23},  {ScheduleField::Weekdays, 1, 7},
      {ScheduleField::Days, 1, 31},    {ScheduleField::Months, 1, 12},
  };
  for (const auto& c : cases) {
    const FieldBounds bounds = fieldBounds(c.Field);
    EXPECT_EQ(bounds.Min, c.Min) << static_cast<int>(c.Field);
    EXPECT_EQ(bounds.Max, c.Max) << static_cast<int>(c.Field);
  }
}

// The schedule splits at each single blank into at most five fields. Missing fields are empty and
// a sixth or later one is dropped. Two blanks in a row, or a leading blank, make an empty field.
TEST(ScheduleText, Split) {
  struct Case {
    std::string_view Schedule;
    ScheduleFields Fields;
  };
  const Case cases[] = {
      {"0 */2 * 1,15 *", {"0", "*/2", "*", "1,15", "*"}},
      {"0 1 2", {"0", "1", "2", "", ""}},
      {"0 1 2 3 4 5", {"0", "1", "2", "3", "4"}},
      {"0 1 2 3 4 ", {"0", "1", "2", "3", "4"}},
      {"0  1 2 3", {"0", "", "1", "2", "3"}},
      {" 0 1 2 3", {"", "0", "1", "2", "3"}},
      {"0\t1 2 3 4", {"0\t1", "2", "3", "4", ""}},  // only the blank separates
      {"", {"", "", "", "", ""}},
      {"*", {"*", "", "", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitSchedule(c.Schedule), c.Fields) << c.Schedule;
}

// Fields are joined by one blank each, so an empty field leaves two blanks together and a trailing
// empty field leaves a blank at the end.
TEST(ScheduleText, Join) {
  EXPECT_EQ(joinSchedule({"0", "*/2", "*", "1,15", "*"}), "0 */2 * 1,15 *");
  EXPECT_EQ(joinSchedule({"*", "*", "*", "*", "*"}), "* * * * *");
  EXPECT_EQ(joinSchedule({"*", "", "*", "*", ""}), "*  * * ");
}

// Join followed by split gives back the same five fields when none of them holds a blank.
TEST(ScheduleText, JoinedFieldsSplitBack) {
  const ScheduleFields fields = {"*/15", "8-17", "1-5", "1,15", "*"};
  EXPECT_EQ(splitSchedule(joinSchedule(fields)), fields);
}

}  // namespace
}  // namespace orv
