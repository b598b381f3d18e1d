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

TEST(IsWholeNumber, DecimalOnly) {
  struct Case {
    std::string_view Text;
    bool Whole;
  };
  const Case cases[] = {
      {"0", true},          {"15", true},          {"+7", true},          {"-3", true},           {"  5", true},
      {"2147483647", true}, {"-2147483648", true}, {"2147483648", false}, {"-2147483649", false}, {"", false},
      {" ", false},         {"5 ", false},         {"$10", false},        {"0x10", false},        {"a", false},
      {"1-2", false},       {"+", false},          {"\t5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWholeNumber(c.Text), c.Whole) << testing::PrintToString(c.Text);
}

// ---------------------------------------------------------------------------------------------------------
// Blanks and case

TEST(TrimBlanks, RemovesCodesZeroTo32FromBothEndsOnly) {
  struct Case {
    std::string_view In;
    std::string_view Both;
    std::string_view Left;
  };
  const Case cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"abc", "abc", "abc"},
      {"  a b  ", "a b", "a b  "},
      {"\t\r\n\x01\x1F x \x1F", "x", "x \x1F"},
      {std::string_view("\0a\0", 3), "a", std::string_view("a\0", 2)},
      {"\x1A"
       "a",
       "a", "a"},
      // 0x7F, the non-breaking space 0xA0 and letters above 127 are not blanks: a signed char must not
      // make them look like codes below 33.
      {"\x7F"
       "a"
       "\x7F",
       "\x7F"
       "a"
       "\x7F",
       "\x7F"
       "a"
       "\x7F"},
      {"\xA0"
       "a"
       "\xA0",
       "\xA0"
       "a"
       "\xA0",
       "\xA0"
       "a"
       "\xA0"},
      {"\xFF x \xE1", "\xFF x \xE1", "\xFF x \xE1"},
      {"!a!", "!a!", "!a!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimBlanks(c.In), c.Both) << testing::PrintToString(c.In);
    EXPECT_EQ(trimLeftBlanks(c.In), c.Left) << testing::PrintToString(c.In);
  }
}

TEST(LetterCase, OnlyAsciiLettersChange) {
  // Letters with diacritics keep their case in both directions, whatever the process locale says.
  EXPECT_EQ(asciiUpper(cp("příliš žluťoučký kůň úpěl ďábelské ódy")), cp("PříLIš žLUťOUčKý Kůň úPěL ďáBELSKé óDY"));
  EXPECT_EQ(asciiLower(cp("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY")), cp("pŘÍliŠ ŽluŤouČkÝ kŮŇ ÚpĚl ĎÁbelskÉ Ódy"));
  // The characters next to the letter ranges stay.
  EXPECT_EQ(asciiUpper("@`{[az]AZ"), "@`{[AZ]AZ");
  EXPECT_EQ(asciiLower("@`{[AZ]az"), "@`{[az]az");
  EXPECT_EQ(asciiUpper("c:\\orv\\*.pg 0a0b"), "C:\\ORV\\*.PG 0A0B");
  EXPECT_EQ(asciiLower("C:\\ORV\\*.PG"), "c:\\orv\\*.pg");
  for (int b = 128; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(asciiUpper(c), c) << b;
    EXPECT_EQ(asciiLower(c), c) << b;
  }
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_EQ(asciiUpper(c), c - 'a' + 'A');
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(asciiLower(c), c - 'A' + 'a');
}

// Texts are mapped eight bytes at a time: every byte value must come out as the one-byte mapping gives it,
// wherever it stands in the word and in the tail, and no byte beyond the text may be written.
TEST(LetterCase, TextsMapEveryByteAsSingleCharactersDo) {
  for (std::size_t size = 0; size <= 19; ++size) {
    for (std::size_t at = 0; at < std::max<std::size_t>(size, 1); ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string text(size, 'q');
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>("aZ{@`z[A\xE1\xC8"[i % 10]);
        if (size > 0) text[at] = static_cast<char>(b);
        std::string upper = text, lower = text;
        for (char& c : upper) c = asciiUpper(c);
        for (char& c : lower) c = asciiLower(c);
        std::string out(size + 2, '#');
        copyAsciiUpper(text.data(), size, out.data());
        ASSERT_EQ(out, upper + "##") << size << " " << at << " " << b;
        copyAsciiLower(text.data(), size, out.data());
        ASSERT_EQ(out, lower + "##") << size << " " << at << " " << b;
        std::string inPlace = text;
        copyAsciiUpper(inPlace.data(), size, inPlace.data());
        ASSERT_EQ(inPlace, upper) << size << " " << at << " " << b;
        ASSERT_EQ(asciiLower(text), lower);
      }
    }
  }
}

}  // namespace
}  // namespace orv
