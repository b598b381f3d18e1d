/*
 * Tests the reading of configuration text. LineSource cuts content into lines and counts them, and
 * normalizeLine drops the comment, trims the line and upper-cases it. The other helpers take apart
 * normalised lines: splitItemName splits at the first "@", checkPages and parsePagesLine handle
 * page entries, keyValue reads key values, readHexPairs4 and readHexPairs6 read hex fields, and
 * readLanguageCode reads a raw value. Each group is a table of inputs with the exact result
 * expected, checked in a loop.
 */
#include "config/file_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/value_text.h"
#include "test_support.h"

namespace orv {
namespace {

using test::cp;

std::vector<std::string> linesOf(std::string_view content) {
  std::vector<std::string> lines;
  for (LineSource source(content); !source.atEnd();) {
    lines.emplace_back(source.next());
    EXPECT_EQ(source.lineNumber(), lines.size()) << "line numbers count every line end";
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------------------
// Line ends

TEST(LineSource, LinesEndAtCrAndAnLfRightAfterItBelongsToTheLineEnd) {
  struct Case {
    std::string_view Content;
    std::vector<std::string> Lines;
  };
  // Traced on a\r\n\nb: CR with the LF right after it ends a, and the second LF is ordinary data,
  // so the next line runs to the end as LF followed by b.
  const Case cases[] = {
      {"", {}},
      {"abc", {"abc"}},  // no final line end
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},  // CR alone ends a line
      {"a\rb\r\nc", {"a", "b", "c"}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},  // CR, then CR LF: an empty line between
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n\nb", {"a", "\nb"}},    // only one LF belongs to the line end
      {"a\n\rb", {"a\n", "b"}},      // LF before CR is part of the line
      {"a\nb\nc\n", {"a\nb\nc\n"}},  // LF alone never ends a line
      {"[SYNC_START]\n[MAIN]\n", {"[SYNC_START]\n[MAIN]\n"}},
  };
  // PrintToString puts the content, escapes included, into the failure message.
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.Content), c.Lines) << testing::PrintToString(c.Content);
}

TEST(LineSource, ByteOneAEndsTheFile) {
  struct Case {
    std::string_view Content;
    std::vector<std::string> Lines;
  };
  // Nothing from byte 0x1A onwards is read, even past further line ends. An unfinished line before
  // it still counts, but a 0x1A right after a line end adds no empty line. In a\r\x1A\nb the LF
  // comes after the 0x1A, so only a is returned.
  const Case cases[] = {
      {"\x1A", {}},
      {"\x1A"
       "abc\r\n",
       {}},
      {"ab\x1A"
       "cd\r\nef\r\n",
       {"ab"}},
      {"a\r\n\x1A\r\nb\r\n", {"a"}},
      {"a\r\nb\x1A", {"a", "b"}},
      {"a\r\nb\r\n\x1A", {"a", "b"}},
      {"a\r\x1A\nb", {"a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.Content), c.Lines) << testing::PrintToString(c.Content);
}

TEST(LineSource, LongLinesStayWhole) {
  const std::string longLine(100000, 'x');
  EXPECT_EQ(linesOf(longLine + "\r\nb"), (std::vector<std::string>{longLine, "b"}));
  // 3 * 32 * 1024 - 1 is 98303 bytes. After the two bytes a\r, the CR LF that ends this line
  // starts at offset 98305, and the next line end yields one empty line.
  const std::string blockLine(3 * 32 * 1024 - 1, 'y');
  EXPECT_EQ(linesOf("a\r" + blockLine + "\r\n\r\n"), (std::vector<std::string>{"a", blockLine, ""}));
}

TEST(LineSource, LineNumbersStayRightOverMixedLineEnds) {
  std::string content;
  for (int i = 1; i <= 200; ++i)
    content += (i % 14 == 0 ? "[Mark] " : i % 7 == 0 ? "  [mark] " : "line [x] ") + std::to_string(i) + (i % 3 == 0 ? "\r" : "\r\n");
  std::size_t marks = 0;
  for (LineSource lines(content); !lines.atEnd();) {
    const std::string line(lines.next());
    // normalizeLine trims the leading blanks and upper-cases, so both spellings start with [MARK]
    // while the other lines start with LINE.
    if (normalizeLine(line).substr(0, 6) != "[MARK]") continue;
    ++marks;
    EXPECT_EQ(line, (marks % 2 == 0 ? "[Mark] " : "  [mark] ") + std::to_string(7 * marks));
    EXPECT_EQ(lines.lineNumber(), 7 * marks);
  }
  // There are 28 multiples of 7 from 7 to 196.
  EXPECT_EQ(marks, 28u);
}

TEST(LineSource, LineRightAfterALineEndIsWhole) {
  struct Case {
    std::string_view Content;
    std::vector<std::string> Lines;
  };
  // Both after a CR LF and after a lone CR, the next line must start at its first byte; the last
  // case also keeps the leading blank of " [mark]".
  const Case cases[] = {
      {"x\r\n[MARK]\r\n", {"x", "[MARK]"}},
      {"x\r[MARK]", {"x", "[MARK]"}},
      {"xy\r\n\r\n [mark]", {"xy", "", " [mark]"}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.Content), c.Lines) << testing::PrintToString(c.Content);
}

// ---------------------------------------------------------------------------------------------------------
// Normalised lines

TEST(NormalizeLine, CommentTrimAndCase) {
  struct Case {
    std::string_view Raw;  // UTF-8
    std::string_view Normalised;
  };
  // The comment runs from the first semicolon, even inside a value, as in mask=*.pg;*.txt. Blanks
  // and control characters such as tab, 0x01 and 0x1F are then trimmed from both ends, while a tab
  // or LF inside the line stays. Only a to z are upper-cased, so accented letters and code 160
  // keep their form.
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"\t \x01\x1F", ""},
      {";", ""},
      {"; comment only", ""},
      {"   ;   ", ""},
      {";****************************************************", ""},
      {"[sync_start]", "[SYNC_START]"},
      {"  [Sync_Start]  ; the synchronizer", "[SYNC_START]"},
      {"[SYNC_END]                  ;ORV Synchronizer Section", "[SYNC_END]"},
      {"\t[END]\t;Zprávy", "[END]"},
      {"[END]       ;Zprávy", "[END]"},
      {"timer=5000", "TIMER=5000"},
      {"TIMER= 5000 ; five seconds", "TIMER= 5000"},
      {"kavren net=0a0b0c0d", "KAVREN NET=0A0B0C0D"},
      {"Working Dir=c:\\Orv\\Zprávy", "WORKING DIR=C:\\ORV\\ZPRáVY"},  // only a-z change
      {"mask=*.pg;*.txt", "MASK=*.PG"},
      {"\x01\x02key=v\x1F", "KEY=V"},
      {"tab\there", "TAB\tHERE"},  // control characters inside the line stay
      {"a\nb", "A\nB"},
      {"\xC2\xA0"
       "key",
       "\xC2\xA0"
       "KEY"},  // code 160 is not a blank
      {"příliš žluťoučký", "PříLIš žLUťOUčKý"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizeLine(cp(c.Raw)), cp(c.Normalised)) << testing::PrintToString(std::string(c.Raw));
}

TEST(NormalizeLine, UpperCaseOnlyBeforeTheFirstAt) {
  struct Case {
    std::string_view Raw;  // UTF-8
    std::string_view Normalised;
  };
  // The first @ splits the line. Before it the text is upper-cased and the blanks right before the
  // @ are removed, while blanks between earlier words stay, as in [PAGE]  TEXT BEFORE@name. After
  // it the case and the blanks right after the @ are kept, and only trailing blanks go. A later @
  // is plain text, so a@b@C gives A@b@C.
  const Case cases[] = {
      {"[folder]@Mixed Case", "[FOLDER]@Mixed Case"},
      {"[FOLDER]    @Zprávy", "[FOLDER]@Zprávy"},  // blanks before "@" go
      {"  [folder] \t @  Name With Blanks   ", "[FOLDER]@  Name With Blanks"},
      {"[FOLDER]    @Spo;rt", "[FOLDER]@Spo"},
      {"[FOLDER]    @   ;x", "[FOLDER]@"},
      {"[page]  text before @name", "[PAGE]  TEXT BEFORE@name"},
      {"0 2 * * * c c:\\a c:\\b    @x", "0 2 * * * C C:\\A C:\\B@x"},
      {"*/15 * 1-5 * * d c:\\tmp     @Úklid", "*/15 * 1-5 * * D C:\\TMP@Úklid"},
      {"a@b@C", "A@b@C"},
      {"@name", "@name"},
      {"   @  name  ", "@  name"},
      {"[folder] x \t@nAme@Two ;@", "[FOLDER] X@nAme@Two"},
      {"kavren net=0a0b@x", "KAVREN NET=0A0B@x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizeLine(cp(c.Raw)), cp(c.Normalised)) << testing::PrintToString(std::string(c.Raw));
}

TEST(NormalizeLine, AtOnlyInTheCommentKeepsTheCase) {
  struct Case {
    std::string_view Raw;
    std::string_view Normalised;
  };
  // Here the only @ lies in the comment: the comment is dropped and the rest keeps its case,
  // unlike a line with no @ at all, which is upper-cased.
  const Case cases[] = {
      {"timer=5000 ;@", "timer=5000"},
      {"timer=5000 ; mail me @ home", "timer=5000"},
      {"  language=c ;@  ", "language=c"},
      {"x;@y", "x"},
      {"KAVREN NET=0a0b0c0d ;@", "KAVREN NET=0a0b0c0d"},
      {"[folder]    ;@Name", "[folder]"},
      {";@", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizeLine(c.Raw), c.Normalised) << testing::PrintToString(c.Raw);
}

TEST(NormalizeLine, PartFromTheAtIsLimitedTo1000Characters) {
  // The "@" counts among the 1000 characters, so a name keeps at most 999.
  const std::string name999(999, 'n');
  const std::string name1500(1500, 'n');
  // From the @ the text is 1501 characters, cut to 1000: the @ and 999 n.
  EXPECT_EQ(normalizeLine("[FOLDER]@" + name1500), "[FOLDER]@" + name999);
  // The blanks before the @ go first, so they take nothing from the limit.
  EXPECT_EQ(normalizeLine("[FOLDER]    @" + name999), "[FOLDER]@" + name999);
  EXPECT_EQ(normalizeLine("[FOLDER]@" + std::string(998, 'n')), "[FOLDER]@" + std::string(998, 'n'));
  // The limit is taken after the comment and the trimming.
  EXPECT_EQ(normalizeLine("[FOLDER]@" + name999 + "xyz;comment"), "[FOLDER]@" + name999);
  EXPECT_EQ(normalizeLine("  [FOLDER]@" + name999 + "   "), "[FOLDER]@" + name999);
  // The cut comes after the trimming, so a blank at the cut stays at the end.
  EXPECT_EQ(normalizeLine("[FOLDER]@" + std::string(998, 'n') + "  x"), "[FOLDER]@" + std::string(998, 'n') + " ");
  // The part before the "@" and a line without "@" have no limit.
  const std::string longHead(3000, 'h');
  // All 3000 characters before the @ are upper-cased, and none is cut.
  EXPECT_EQ(normalizeLine(longHead + "@x"), std::string(3000, 'H') + "@x");
  EXPECT_EQ(normalizeLine("working dir=" + std::string(5000, 'd')), "WORKING DIR=" + std::string(5000, 'D'));
}

// ---------------------------------------------------------------------------------------------------------
// Item names

TEST(SplitItemName, NameAfterTheFirstAtWithoutLeadingBlanks) {
  struct Case {
    std::string_view Line;
    std::string_view Head;
    std::string_view Name;
  };
  // Head is the text before the first @, as given. Name is what follows, with leading blanks and
  // control characters removed and any later @ kept. A line without @ is all head with an empty
  // name, so [FOLDER] and [FOLDER]@ split alike.
  const Case cases[] = {
      {"[FOLDER]@Name", "[FOLDER]", "Name"},
      {"[FOLDER]", "[FOLDER]", ""},
      {"[FOLDER]@", "[FOLDER]", ""},
      {"[FOLDER]@  \t\x01Name", "[FOLDER]", "Name"},
      {"[FOLDER]@Two Words", "[FOLDER]", "Two Words"},
      {"[PAGE]@a@b", "[PAGE]", "a@b"},
      {"@x", "", "x"},
      {"@", "", ""},
      {"0 2 * * * C C:\\A C:\\B@x", "0 2 * * * C C:\\A C:\\B", "x"},
      {"0 2 * * * D C:\\TMP", "0 2 * * * D C:\\TMP", ""},
  };
  for (const auto& c : cases) {
    const auto split = splitItemName(c.Line);
    EXPECT_EQ(split.Head, c.Head) << testing::PrintToString(c.Line);
    EXPECT_EQ(split.Name, c.Name) << testing::PrintToString(c.Line);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Page entries

TEST(CheckPages, SinglePageReadsAsAnIntegerAsAWhole) {
  struct Case {
    std::string_view Text;
    bool Accepted;
  };
  // The whole text must read as one integer. A sign and the $ hex form pass, while trailing text,
  // a dot, 0X10 and the eleven-digit 99999999999 are refused.
  const Case cases[] = {
      {"100", true},    {"7", true},        {"0", true},        {"899", true},   {"999999", true},
      {"-5", true},     {"+10", true},      {"$FF", true},      {"", false},     {"ABC", false},
      {"100.5", false}, {"100-199", false}, {"100 200", false}, {"0X10", false}, {"99999999999", false},
      {"100.", false},  {"1.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(checkPages(c.Text), c.Accepted) << testing::PrintToString(c.Text);
}

TEST(CheckPages, RangeReadsCharacters1To3And6To8Only) {
  struct Case {
    std::string_view Text;
    bool Accepted;
  };
  // Once .. occurs anywhere, only characters 1 to 3 and 6 to 8 are read, each as an integer.
  // Traced: ..100 gives ..1 as its first three characters, which fails; 100..9 9 gives 9 9, which
  // fails on the inner blank; 100.. leaves nothing for characters 6 to 8.
  const Case cases[] = {
      {"100..899", true},   {"100..199", true},  {"899..100", true},  // no order check
      {"100..19", true},                                              // characters 6 to 8 are just "19"
      {"100..1", true},     {"100..1999", true},                      // character 9 is not examined
      {"100..199X", true},  {"100xx199", false},                      // no ".." at all: read as a whole
      {"100xx199..", true},                      // ".." anywhere; characters 4 and 5 are not examined
      {"100..$FF", true},   {"100.. 99", true},  // leading blanks of an integer are allowed
      {"1..5", false},      {"10..199", false},  {"1000..199", false},  // characters 1 to 3 are "100", but 6 to 8 are
                                                                        // ".19"
      {"..100", false},     {"100..", false},    {"100...", false},    {"100..ABC", false},
      {"ABC..100", false},  {"100..9 9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(checkPages(c.Text), c.Accepted) << testing::PrintToString(c.Text);
}

TEST(ParsePagesLine, PageTextEndsTwoCharactersBeforeMask) {
  struct Case {
    std::string_view Line;  // normalised
    std::string_view PageText;
    std::string_view Mask;
    bool HasMask;
  };
  // The character just before MASK= is dropped whatever it is, and the page text after PAGES= is
  // trimmed. So PAGES=100MASK=*.PG keeps 10, and PAGES=1MASK=X keeps nothing. The mask is
  // everything after the first MASK= without leading blanks, so a second MASK= belongs to it;
  // HasMask tells an empty mask from no mask.
  const Case cases[] = {
      {"PAGES=100 MASK=*.PG", "100", "*.PG", true},
      {"PAGES=100..899", "100..899", "", false},
      {"PAGES=100MASK=*.PG", "10", "*.PG", true},
      {"PAGES=7", "7", "", false},
      {"PAGES=1..5", "1..5", "", false},
      {"PAGES=ABC MASK=X", "ABC", "X", true},
      {"PAGES= MASK=X", "", "X", true},
      {"PAGES=MASK=X", "", "X", true},
      {"PAGES=", "", "", false},
      {"PAGES=  100", "100", "", false},
      {"PAGES=100   MASK=  *.PG", "100", "*.PG", true},
      {"PAGES=100\tMASK=*.PG", "100", "*.PG", true},
      {"PAGES=100XMASK=*.PG", "100", "*.PG", true},  // the character before MASK= is dropped, whatever it is
      {"PAGES=1MASK=X", "", "X", true},
      {"PAGES=12MASK=X", "1", "X", true},
      {"PAGES=100..199 MASK=", "100..199", "", true},
      {"PAGES=100 MASK=*.PG *.TXT", "100", "*.PG *.TXT", true},
      {"PAGES=100 MASK=A MASK=B", "100", "A MASK=B", true},
      {"PAGES=300 MASK=\xC1"
       "DOST*.PG",
       "300",
       "\xC1"
       "DOST*.PG",
       true},
  };
  for (const auto& c : cases) {
    const PagesLine p = parsePagesLine(c.Line);
    EXPECT_EQ(p.PageText, c.PageText) << testing::PrintToString(c.Line);
    EXPECT_EQ(p.Mask, c.Mask) << testing::PrintToString(c.Line);
    EXPECT_EQ(p.HasMask, c.HasMask) << testing::PrintToString(c.Line);
  }
}

// The value is what follows the key, trimmed of blanks and tabs at both ends; blanks inside it, as
// in 01 : 30, stay.
TEST(KeyValue, RestOfTheLineWithoutBlanksAtBothEnds) {
  EXPECT_EQ(keyValue("TIMER= 5000", "TIMER="), "5000");
  EXPECT_EQ(keyValue("TIMER=\t5000\t", "TIMER="), "5000");
  EXPECT_EQ(keyValue("TIMER=", "TIMER="), "");
  EXPECT_EQ(keyValue("INIT TIME= 01 : 30", "INIT TIME="), "01 : 30");
}

// ---------------------------------------------------------------------------------------------------------
// Hex pairs

using Net = std::array<std::uint8_t, 4>;
using Card = std::array<std::uint8_t, 6>;

TEST(ReadHexPairs, NetworkNumber) {
  struct Case {
    std::string_view Value;  // as it follows "KAVREN NET=" on the normalised line
    Net Bytes;
    bool Valid;
  };
  // Pairs are read from the start, up to four, and each must be two upper-case hex digits. A lone
  // last character is never examined. A bad pair zeroes the bytes already read and clears Valid:
  // 0A0B@x reads 0A and 0B, then @x fails, so all four bytes are 0.
  const Case cases[] = {
      {"0A0B0C0D", {0x0A, 0x0B, 0x0C, 0x0D}, true},
      {"0000A1B2", {0x00, 0x00, 0xA1, 0xB2}, true},
      {"FFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"0A0B0C0", {0x0A, 0x0B, 0x0C, 0x00}, true},  // a last single character is ignored
      {"0A", {0x0A, 0, 0, 0}, true},
      {"0", {0, 0, 0, 0}, true},
      {"", {0, 0, 0, 0}, true},
      {"0A0BZ", {0x0A, 0x0B, 0, 0}, true},  // the single "Z" is never examined
      {" 0A0B0C0D", {0, 0, 0, 0}, false},   // blank after the equals sign
      {"0A0B0G0D", {0, 0, 0, 0}, false},    // bytes already read are zeroed too
      {"0a0b0c0d", {0, 0, 0, 0}, false},    // lower case is no hex digit for HexToInt
      {"0A 0B0C0D", {0, 0, 0, 0}, false},
      {"0A:0B", {0, 0, 0, 0}, false},
      {"0A0B@x", {0, 0, 0, 0}, false},
      {"ZZ0B0C0D", {0, 0, 0, 0}, false},
      // More than four pairs: the rest is not examined at all.
      {"0A0B0C0D0E", {0x0A, 0x0B, 0x0C, 0x0D}, true},
      {"0A0B0C0DZZ", {0x0A, 0x0B, 0x0C, 0x0D}, true},
      {"0A0B0C0DZ", {0x0A, 0x0B, 0x0C, 0x0D}, true},
      {"0A0B0C0D 0E;", {0x0A, 0x0B, 0x0C, 0x0D}, true},
      {"0102030405060708090A0B0C", {1, 2, 3, 4}, true},
  };
  for (const auto& c : cases) {
    const auto r = readHexPairs4(c.Value);
    EXPECT_EQ(r.Bytes, c.Bytes) << testing::PrintToString(c.Value);
    EXPECT_EQ(r.Valid, c.Valid) << testing::PrintToString(c.Value);
  }
}

TEST(ReadHexPairs, CardAddress) {
  struct Case {
    std::string_view Value;
    Card Bytes;
    bool Valid;
  };
  // The same rule applies to six pairs. A colon or hyphen separator fails in the second pair, and
  // 01020304050 fills five bytes, ignoring the lone 0.
  const Case cases[] = {
      {"00C0DF1A2B3C", {0x00, 0xC0, 0xDF, 0x1A, 0x2B, 0x3C}, true},
      {"00:C0:DF:1A:2B:3C", {0, 0, 0, 0, 0, 0}, false},
      {"00-C0-DF-1A-2B-3C", {0, 0, 0, 0, 0, 0}, false},
      {"0102", {1, 2, 0, 0, 0, 0}, true},
      {"01020304050", {1, 2, 3, 4, 5, 0}, true},
      {"", {0, 0, 0, 0, 0, 0}, true},
      {"0102030405G6", {0, 0, 0, 0, 0, 0}, false},
      {"0102030405060708", {1, 2, 3, 4, 5, 6}, true},
      {"010203040506XY", {1, 2, 3, 4, 5, 6}, true},
      {"010203040506:::::::::::::::::", {1, 2, 3, 4, 5, 6}, true},
  };
  for (const auto& c : cases) {
    const auto r = readHexPairs6(c.Value);
    EXPECT_EQ(r.Bytes, c.Bytes) << testing::PrintToString(c.Value);
    EXPECT_EQ(r.Valid, c.Valid) << testing::PrintToString(c.Value);
  }
}

// Extra counts the whole pairs past the field without checking them as hex, so ZZYY counts 2; a
// lone character past the field, as in 0A0B0C0D0, counts none.
TEST(ReadHexPairs, CountsPairsBeyondTheField) {
  // What the command-line check reports as extra pairs; a zeroed field has nothing beyond it.
  EXPECT_EQ(readHexPairs4("0A0B0C0D").Extra, 0u);
  EXPECT_EQ(readHexPairs4("0A0B0C0D0").Extra, 0u);
  EXPECT_EQ(readHexPairs4("0A0B0C0D0E").Extra, 1u);
  EXPECT_EQ(readHexPairs4("0A0B0C0DZZYY").Extra, 2u);
  EXPECT_EQ(readHexPairs6("0102030405060708").Extra, 2u);
  EXPECT_EQ(readHexPairs6("01020304050607").Extra, 1u);
  EXPECT_EQ(readHexPairs6("010203040506").Extra, 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Language code

TEST(ReadLanguageCode, CharacterRightAfterTheEqualsSign) {
  struct Case {
    std::string_view RawValue;
    char Code;
  };
  // The code is the first raw character as given, with no trimming or upper-casing: a lower-case c
  // stays c, and bytes from 127 up are kept. An empty value, or a blank or control character in
  // first place, gives a blank, so \tC yields a blank even with C behind it.
  const Case cases[] = {
      {"C", 'C'},
      {"Q", 'Q'},
      {"CZ", 'C'},
      {"X", 'X'},
      {"c", 'c'},
      {" C", ' '},
      {"", ' '},
      {"\tC", ' '},
      {"\x01", ' '},
      {"\x1F"
       "D",
       ' '},
      {"\xE8", '\xE8'},
      {"\xA0", '\xA0'},
      {"\x7F", '\x7F'},
      {"@", '@'},
  };
  for (const auto& c : cases) EXPECT_EQ(readLanguageCode(c.RawValue), c.Code) << testing::PrintToString(c.RawValue);
}

}  // namespace
}  // namespace orv
