#include "text/codepage1250.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orv {
namespace {

std::string allBytes(int from, int to) {
  std::string bytes;
  for (int b = from; b <= to; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// Bytes 0x80 to 0xFF in order, one row of sixteen per line; invisible characters written as escapes.
constexpr std::string_view HighHalf =
    "€\u0081‚\u0083„…†‡\u0088‰Š‹ŚŤŽŹ"
    "\u0090‘’“”•–—\u0098™š›śťžź"
    "\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż"
    "°±˛ł´µ¶·¸ąş»Ľ˝ľż"
    "ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎ"
    "ĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
    "ŕáâăäĺćçčéęëěíîď"
    "đńňóôőö÷řůúűüýţ˙";

TEST(CodePage1250, EveryByteSurvivesARoundTrip) {
  const std::string bytes = allBytes(0x00, 0xFF);
  EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(bytes)), bytes);
}

TEST(CodePage1250, LowHalfIsAscii) {
  const std::string ascii = allBytes(0x00, 0x7F);
  EXPECT_EQ(cp1250ToUtf8(ascii), ascii);
  EXPECT_EQ(utf8ToCp1250(ascii), ascii);
}

TEST(CodePage1250, HighHalfMatchesTheCodePageInBothDirections) {
  const std::string bytes = allBytes(0x80, 0xFF);
  EXPECT_EQ(cp1250ToUtf8(bytes), HighHalf);
  EXPECT_EQ(utf8ToCp1250(HighHalf), bytes);
}

TEST(CodePage1250, KnownCharacters) {
  struct Case {
    unsigned char Byte;
    std::string_view Utf8;
  };
  const Case cases[] = {
      {0x8A, "Š"},      {0x9A, "š"},      {0xE8, "č"},      {0xF8, "ř"},      {0x80, "€"},      {0xA0, "\u00A0"},
      {0x81, "\u0081"}, {0x83, "\u0083"}, {0x88, "\u0088"}, {0x90, "\u0090"}, {0x98, "\u0098"},
  };
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.Byte));
    EXPECT_EQ(cp1250ToUtf8(byte), c.Utf8) << "byte " << int(c.Byte);
    EXPECT_EQ(utf8ToCp1250(c.Utf8), byte) << "byte " << int(c.Byte);
  }
}

TEST(CodePage1250, TextWithMixedCharacters) {
  EXPECT_EQ(utf8ToCp1250("Žluťoučký kůň"), "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");
  EXPECT_EQ(cp1250ToUtf8("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2"), "Žluťoučký kůň");
  EXPECT_EQ(utf8ToCp1250(""), "");
  EXPECT_EQ(cp1250ToUtf8(""), "");
}

TEST(CodePage1250, CharactersWithoutAByteBecomeTheReplacement) {
  struct Case {
    std::string_view Utf8;
    std::string_view Expected;
  };
  const Case cases[] = {
      {"a日b", "a?b"},                // three-byte character outside the code page
      {"\U0001F600", "?"},            // four-byte character
      {"\u0080\u0082\u009F", "???"},  // C1 controls other than the five undefined bytes
      {"\u00C0", "?"},                // Latin-1 letter the code page lacks
      {"ø", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToCp1250(c.Utf8), c.Expected) << c.Utf8;
}

TEST(CodePage1250, MalformedUtf8BecomesTheReplacement) {
  struct Case {
    std::string_view Utf8;
    std::string_view Expected;
  };
  // One replacement for each stray byte and for each cut-off sequence; what follows is read afresh.
  const Case cases[] = {
      {"\x80", "?"},                    // lone continuation byte
      {"a\xBF\xBFz", "a??z"},           // two lone continuation bytes
      {"\xC5", "?"},                    // lead byte at the end
      {"\xC5z", "?z"},                  // lead byte followed by a letter
      {"\xE2\x82", "?"},                // three-byte sequence cut short
      {"\xE2\x82z\xC5\xA1", "?z\x9A"},  // cut short, then a valid "š"
      {"\xC0\xAF", "??"},               // overlong form of "/"
      {"\xE0\x80\xAF", "???"},          // overlong three-byte form
      {"\xED\xA0\x80", "???"},          // surrogate
      {"\xF4\x90\x80\x80", "????"},     // beyond U+10FFFF
      {"\xFE\xFF", "??"},               // bytes that never occur
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToCp1250(c.Utf8), c.Expected) << testing::PrintToString(c.Utf8);
}

TEST(CodePage1250, ReplacementCanBeChosen) {
  EXPECT_EQ(utf8ToCp1250("x日\x80y", '_'), "x__y");
  EXPECT_EQ(utf8ToCp1250("日", '\0'), std::string(1, '\0'));
}

}  // namespace
}  // namespace orv
