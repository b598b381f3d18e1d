/*
 * Tests two numeric text conversions. HexToInt reads upper-case hexadecimal digits into 16 bits,
 * keeps only the last four digits, gives 0 for an empty text and throws EConvertError on any other
 * character. StrToInt returns an optional 32-bit integer. It reads a decimal with an optional sign
 * after leading spaces, or hexadecimal after a "$" taken as a raw 32-bit pattern. It returns
 * nullopt for any text it cannot read in full.
 */
#include "config/value_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "test_support.h"

namespace orv {
namespace {

using test::cp;

// ---------------------------------------------------------------------------------------------------------
// HexToInt

TEST(HexToInt, DigitsAndWeights) {
  struct Case {
    std::string_view Text;
    std::uint16_t Value;
  };
  const Case cases[] = {
      {"", 0},          {"0", 0},         {"9", 9},
      {"A", 10},        {"F", 15},        {"10", 16},
      {"FF", 255},      {"0A", 10},       {"A0", 160},
      {"100", 256},     {"8060", 0x8060}, {"FFFF", 0xFFFF},
      {"ABCD", 0xABCD}, {"0000", 0},      {"00000000000000000001", 1},  // leading zeros of any length
  };
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.Text), c.Value) << testing::PrintToString(c.Text);
}

// Higher digits drop out of the 16-bit result: "12345" gives 0x2345, and "F0000" gives 0 because
// its last four digits are zeros.
TEST(HexToInt, OnlyTheLastFourDigitsCount) {
  struct Case {
    std::string_view Text;
    std::uint16_t Value;
  };
  const Case cases[] = {
      {"10000", 0}, {"12345", 0x2345}, {"FFFFF", 0xFFFF}, {"ABCDEF", 0xCDEF}, {"1234567890ABCDEF0123", 0x0123},
      {"F0000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.Text), c.Value) << testing::PrintToString(c.Text);
}

TEST(HexToInt, AnyCharacterThatIsNotADigitRaisesTheConversionError) {
  // Lower-case a-f are not digits; every character is examined, also those before the last four.
  const std::string_view bad[] = {
      "a",    "f",     "0a",  "ff",  "G", "g", "Z", "0x10", "$10",   "-1",    "+1",
      " 1",   "1 ",    "1 2", "\t1", ":", "@", "/", "1.0",  "Z0000", "X1234", std::string_view("1\0", 2),
      "\xC1", "0A:0B",
  };
  // ADD_FAILURE is reached only when HexToInt returns normally; a thrown EConvertError skips it,
  // and its message is checked instead.
  for (auto text : bad) {
    try {
      (void)HexToInt(text);
      ADD_FAILURE() << "no error for " << testing::PrintToString(text);
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "HexToInt Convert Error") << testing::PrintToString(text);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// StrToInt, the integer conversion of TIMER=, LOOP DELAY=, ERROR LOG LIMIT=, PAGE=, INTERVAL= and page texts

TEST(StrToInt, DecimalWithSignAndLeadingSpaces) {
  struct Case {
    std::string_view Text;
    std::int32_t Value;
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"0000000000042", 42},
      {"30000", 30000},
      {"+42", 42},
      {"-42", -42},
      {"-0", 0},
      {"  42", 42},
      {" -1", -1},
      {"   +5", 5},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"00000000002147483647", std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToInt(c.Text), std::optional<std::int32_t>(c.Value)) << testing::PrintToString(c.Text);
}

// The digits after "$" fill all 32 bits and are read as signed, so "$80000000" is INT_MIN and
// "$FFFFFFFF" is -1. A sign before the "$" still applies, as "-$10" gives -16. Unlike HexToInt,
// these hex digits may be of either case.
TEST(StrToInt, HexadecimalAfterDollarIsThe32BitPattern) {
  struct Case {
    std::string_view Text;
    std::int32_t Value;
  };
  const Case cases[] = {
      {"$0", 0},
      {"$10", 16},
      {"$ff", 255},
      {"$FF", 255},
      {"$aBc", 0xABC},
      {"$378", 888},
      {"$7FFFFFFF", std::numeric_limits<std::int32_t>::max()},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$FFFFFFFF", -1},
      {"$fffffffe", -2},
      {"  $10", 16},
      {"+$10", 16},
      {"-$10", -16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToInt(c.Text), std::optional<std::int32_t>(c.Value)) << testing::PrintToString(c.Text);
}

// Decimal values outside the int32 range, such as 2147483648, and more than eight hex digits are
// rejected rather than wrapped. Only spaces may lead, and nothing may trail.
TEST(StrToInt, AnythingElseCannotBeRead) {
  const std::string_view bad[] = {
      "",
      " ",
      "+",
      "-",
      "$",
      "-$",
      "+-1",
      "--1",
      "- 1",
      "+ 1",
      "42 ",  // no trailing blanks
      "4 2",
      "\t42",  // leading blanks are spaces only
      "\r42",
      "42\t",
      "0x10",
      "0X10",
      "$G",
      "$-10",
      "$ 10",
      "$10 ",
      "$100000000",  // more than 32 bits
      "$FFFFFFFFF",
      "2147483648",
      "-2147483649",
      "4294967295",
      "99999999999999999999",
      "1e3",
      "12a",
      "1,000",
      "1.0",
      "abc",
      "\xB9",  // a byte of code page 1250 that is no digit
      std::string_view("1\0", 2),
  };
  for (auto text : bad) EXPECT_EQ(StrToInt(text), std::nullopt) << testing::PrintToString(text);
}

}  // namespace
}  // namespace orv
