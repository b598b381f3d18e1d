/*
 * Checks the rich-text reader from the outside: isRichText decides from the leading bytes alone
 * whether a log is rich text, and rtfToPlainUtf8 turns those bytes into UTF-8 plain text. Each
 * table pairs an input with its exact expected output. The cases run from ordinary words,
 * code-page bytes and Unicode escapes, through groups whose content is skipped, to broken, huge
 * and very deep input. The last test reads a whole log file from the test data.
 */
#include "text/rtf_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace orv {
namespace {

using test::cp;

// Name becomes the scoped trace, Rtf holds the input bytes and Utf8 the exact expected output.
struct Case {
  const char* Name;
  std::string Rtf;
  std::string Utf8;
};

// Each case runs under its own trace, so a failure reports the case's name; EXPECT_EQ does not
// stop the loop, so every case runs even after one fails.
void expectCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(rtfToPlainUtf8(c.Rtf), c.Utf8);
  }
}

TEST(RtfText, RecognisesRichTextByItsOpening) {
  struct Opening {
    std::string Bytes;
    bool Rich;
  };
  // Only an exact, lower-case {\rtf at the very first byte counts, and those five bytes alone
  // already give true. A cut prefix, upper case, or any bytes before the brace, whether a blank or
  // a timestamp, all give false.
  const Opening cases[] = {
      {R"({\rtf1\ansi\ansicpg1250 x})", true},
      {R"({\rtf)", true},
      {"", false},
      {R"({\rt)", false},
      {R"( {\rtf1 x})", false},  // the service writes plain logs that may start with anything else
      {R"({\RTF1 x})", false},
      {"12.03.2024 08:15:02 {\\rtf1", false},
      {"\xEF\xBB\xBF{\\rtf1 x}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    EXPECT_EQ(isRichText(c.Bytes), c.Rich);
  }
}

TEST(RtfText, ParagraphsTabsAndControlWords) {
  // Worked example: a\par b\par drops only the final mark, so a\par\par b\par\par keeps one line
  // end after b. Words are matched whole, so pard and partab add nothing. A parameter ends at the
  // first non-digit, so \fs16text leaves text.
  expectCases({
      {"paragraphs", R"({\rtf1 a\par b})", "a\nb"},
      {"the last paragraph mark opens no line", R"({\rtf1 a\par b\par})", "a\nb"},
      {"empty paragraphs stay", R"({\rtf1 a\par\par b\par\par})", "a\n\nb\n"},
      {"line break", R"({\rtf1 a\line b})", "a\nb"},
      {"tab word and literal tab", "{\\rtf1 a\\tab b\tc}", "a\tb\tc"},
      {"only one delimiting space belongs to the word", R"({\rtf1 a\tab  b})", "a\t b"},
      {"pard is not par", R"({\rtf1 a\pard b})", "ab"},
      {"partab is not tab", R"({\rtf1 a\partab b})", "ab"},
      {"CR and LF in the source are not text", "{\\rtf1 a\\par\r\nb\r\nc\rd\n}", "a\nbcd"},
      {"backslash before a line end is a paragraph", "{\\rtf1 a\\\r\nb\\\nc}", "a\nb\nc"},
      {"a parameter ends at a letter", R"({\rtf1\fs16text})", "text"},
      {"negative parameter", R"({\rtf1 a\li-360 b})", "ab"},
      {"a minus without digits is text", R"({\rtf1 a\tab-b})", "a\t-b"},
      {"other control words are ignored",
       R"({\rtf1\ansi\deff0\viewkind4\uc1\pard\sa200\f0\fs16\lang1029 x\b bold\b0  y\cf1 z})", "xbold yz"},
      {"formatting groups keep their text", R"({\rtf1 a{\b b{\i c}}d})", "abcd"},
  });
}

TEST(RtfText, CodePage1250Bytes) {
  // An escape reads exactly two hex digits in either case, so in \'e82 the 2 is ordinary text. The
  // raw-byte case must give the same letters as the escaped ones.
  expectCases({
      {"hex escapes", R"({\rtf1\ansi\ansicpg1250 \'e8\'9a\'ed\'f8\'9d\'9e})", "čšířťž"},
      {"upper-case hex", R"({\rtf1 \'C8\'8A\'8E})", "ČŠŽ"},
      {"an escape takes two hex digits only", R"({\rtf1 \'e82\'e1b})", "č2áb"},
      {"raw code page bytes", "{\\rtf1 " + cp("Žluťoučký kůň") + "}", "Žluťoučký kůň"},
      {"punctuation of the code page", R"({\rtf1 \'80\'84\'93\'a0})", "€„“\u00A0"},
      {"escapes among text and words", R"({\rtf1 P\'f8\'edli\'9a \b\'9elu\'9d\b0 ou\'e8k\'fd})", "Příliš žluťoučký"},
  });
}

// A negative N has 65536 added: -3913 gives 61623, which is U+F0B7. -10179 and -8704 give 55357
// and 56832, two surrogates that together make U+1F600. -40000 is not mapped to 25536 this way;
// like 70000, it gives U+FFFD.
TEST(RtfText, UnicodeEscapesAndTheirFallbacks) {
  expectCases({
      {"fallback question marks", R"({\rtf1 \u269?\u345?})", "čř"},
      {"the fallback follows the delimiting space", R"({\rtf1 \u269 cx})", "čx"},
      {"a hex escape is one fallback character", R"({\rtf1 \u269\'e8x})", "čx"},
      {"a control word is one fallback character", R"({\rtf1 \u269\par x})", "čx"},
      {"two fallback characters", R"({\rtf1\uc2\u269??x})", "čx"},
      {"two fallback characters as hex escapes", R"({\rtf1\uc2\u8470\'b9\'ba x})", "№ x"},
      {"no fallback", R"({\rtf1\uc0\u269 x})", "čx"},
      {"uc is scoped to its group", R"({\rtf1{\uc2 a}\u269?b})", "ačb"},
      {"nested groups inherit uc", R"({\rtf1\uc2{\u269??b}})", "čb"},
      {"a brace ends the fallback", R"({\rtf1\uc3\u269?{x}y})", "čxy"},
      {"negative N counts from 65536", R"({\rtf1 \u-3913?})", "\uF0B7"},
      {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600"},
      {"lone high surrogate", R"({\rtf1 \u-10179?x})",
       "\uFFFD"
       "x"},
      {"lone low surrogate", R"({\rtf1 \u56832?})", "\uFFFD"},
      {"out of range", R"({\rtf1 \u70000?x\u-40000?y})",
       "\uFFFD"
       "x\uFFFD"
       "y"},
      {"U+0000 gives nothing", R"({\rtf1 a\u0?b})", "ab"},
      {"mixed with hex escapes in order", R"({\rtf1 \'e8\u345?\'9a\u382?})", "čřšž"},
      {"u without a number is ignored", R"({\rtf1 a\u b})", "ab"},
  });
}

TEST(RtfText, SkipsGroupsThatAreNotText) {
  // Worked example: \bin4 takes its delimiting blank and then four bytes, }}{x, unread, so the
  // next } closes the picture and b follows. A field keeps only its result text.
  expectCases({
      {"font table", R"({\rtf1{\fonttbl{\f0\fnil\fcharset238 Courier New;}{\f1 Arial;}}x})", "x"},
      {"font table without inner groups", R"({\rtf1{\fonttbl\f0\fswiss Helvetica;}x})", "x"},
      {"colour table", R"({\rtf1{\colortbl ;\red255\green0\blue0;}x})", "x"},
      {"stylesheet", R"({\rtf1{\stylesheet{\s0 Normal;}{\s1\b heading 1;}}x})", "x"},
      {"document info", R"({\rtf1{\info{\title Log}{\author ORV}{\creatim\yr2024}}x})", "x"},
      {"ignorable destination", R"({\rtf1{\*\generator Riched20 10.0.19041;}x})", "x"},
      {"unknown ignorable destination with groups", R"({\rtf1{\*\unknown a{b{c}}d}x})", "x"},
      {"picture", R"({\rtf1 a{\pict\wmetafile8\picw100 0100090000037a}b})", "ab"},
      {"picture inside a shape", R"({\rtf1 a{\*\shppict{\pict\pngblip 89504e47}}{\nonshppict{\pict 00}}b})", "ab"},
      {"headers and footers", R"({\rtf1{\header Hlava}{\headerl L}{\footer Pata}{\footerr R}x})", "x"},
      {"field keeps its result", R"({\rtf1{\field{\*\fldinst{HYPERLINK "http://x"}}{\fldrslt{\ul odkaz}}} x})",
       "odkaz x"},
      {"field instruction without the ignorable mark", R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 3}}})", "3"},
      {"bookmarks", R"({\rtf1{\*\bkmkstart chyba}a{\*\bkmkend chyba}})", "a"},
      {"skipping ends with the group", R"({\rtf1{\fonttbl x}a{\*\x y}b{\info z}c})", "abc"},
      {"binary data may hold braces", R"({\rtf1 a{\pict\bin4 }}{x}b})", "ab"},
      {"no line or character escapes out of a skipped group", R"({\rtf1{\*\x a\par\u269?\'e8\tab}b})", "b"},
  });
}

TEST(RtfText, ControlSymbolsAndTypographicWords) {
  // One blank after a typographic word is its delimiter, so \rquote followed by two blanks leaves
  // one blank before the opening double quote.
  expectCases({
      {"escaped braces and backslash", R"({\rtf1 \{x\}C:\\ORV\\})", "{x}C:\\ORV\\"},
      {"escaped backslash before a paragraph", R"({\rtf1 C:\\\par x})", "C:\\\nx"},
      {"non-breaking space", R"({\rtf1 30\~s})", "30\u00A0s"},
      {"optional hyphen dropped, non-breaking hyphen kept", R"({\rtf1 ro\-z\_d\-il})", "roz-dil"},
      {"typographic words", R"({\rtf1 \emdash \endash \bullet \lquote x\rquote  \ldblquote y\rdblquote})",
       "—–•‘x’ “y”"},
      {"other control symbols are ignored", R"({\rtf1 a\|b\:c})", "abc"},
  });
}

TEST(RtfText, MalformedInputGivesWhatCanBeRead) {
  // Reading stops at the brace that closes the document, and stray braces before it are ignored.
  // When an escape lacks its two hex digits, only the quote is dropped and what follows stays
  // text. Numbers too large give U+FFFD. A huge fallback count drops the rest of its group up to
  // the brace, and a huge binary length drops the rest of the input. A negative count or length
  // skips nothing. The NUL string is built with an explicit length of 12, so its zero bytes reach
  // the reader, which drops them.
  expectCases({
      {"empty", "", ""},
      {"header only", R"({\rtf1)", ""},
      {"unclosed document", R"({\rtf1 abc)", "abc"},
      {"unclosed nested groups", R"({\rtf1 a{\b b{\i c)", "abc"},
      {"unclosed skipped group", R"({\rtf1 a{\fonttbl{\f0 Arial;})", "a"},
      {"text after the document", R"({\rtf1 a}b{c})", "a"},
      {"surplus closing braces", R"({\rtf1 a}}}b)", "a"},
      {"stray closing braces before the document", R"(}}{\rtf1 a})", "a"},
      {"trailing backslash", R"({\rtf1 a\)", "a"},
      {"escape cut after the quote", R"({\rtf1 a\')", "a"},
      {"escape with one hex digit", R"({\rtf1 a\'e)", "ae"},
      {"escape without hex digits", R"({\rtf1 a\'zzb})", "azzb"},
      {"control word cut at the end", R"({\rtf1 a\pa)", "a"},
      {"unicode escape cut before its number", R"({\rtf1 a\u)", "a"},
      {"unicode escape cut before its fallback", R"({\rtf1 a\u269)", "ač"},
      {"unicode escape with a bare minus", R"({\rtf1 \u-x})", "-x"},
      {"huge unicode number", R"({\rtf1 \u99999999999999999999999999?x})",
       "\uFFFD"
       "x"},
      {"huge negative unicode number", R"({\rtf1 \u-99999999999999999999999999?x})",
       "\uFFFD"
       "x"},
      {"huge fallback length", R"({\rtf1{\uc99999999999999999999 \u269 all of this}x})", "čx"},
      {"negative fallback length", R"({\rtf1\uc-5\u269 x})", "čx"},
      {"huge binary length", R"({\rtf1 a{\pict\bin99999999999999999999 xyz})", "a"},
      {"negative binary length", R"({\rtf1 a\bin-5 b})", "ab"},
      {"huge parameter of a known word", R"({\rtf1 a\par99999999999999999999 x})", "a\nx"},
      {"NUL bytes", std::string("{\\rtf1 a\0b}\0", 12), "ab"},
  });
}

TEST(RtfText, DeepAndLongInputs) {
  // Each block uses 300,000 of something: nested braces, escape pairs, letters of one control word
  // and digits of its parameter. The results show that neither depth nor length changes the text
  // read.
  constexpr std::size_t N = 300'000;
  {
    SCOPED_TRACE("deep nesting, closed");
    EXPECT_EQ(rtfToPlainUtf8("{\\rtf1 " + std::string(N, '{') + "x" + std::string(N, '}') + "y}"), "xy");
  }
  {
    SCOPED_TRACE("deep nesting, never closed");
    // Left open, every group is closed by the end of input, and the text inside still comes out.
    EXPECT_EQ(rtfToPlainUtf8("{\\rtf1 " + std::string(N, '{') + "x"), "x");
  }
  {
    SCOPED_TRACE("long runs of escapes");
    std::string rtf = "{\\rtf1 ";
    std::string expected;
    for (std::size_t i = 0; i < N; ++i) {
      rtf += R"(\'e8\u345?)";
      expected += "čř";
    }
    EXPECT_EQ(rtfToPlainUtf8(rtf + "}"), expected);
  }
  {
    SCOPED_TRACE("long control word and long number");
    // The unknown word ends where its digits stop, and the blank is its delimiter, so only a and b
    // remain.
    EXPECT_EQ(rtfToPlainUtf8("{\\rtf1 a\\" + std::string(N, 'x') + std::string(N, '9') + " b}"), "ab");
  }
}

TEST(RtfText, ErrorLogSavedByWordPad) {
  const std::string bytes = test::readBytes(test::dataFile("rtf_error_log.rtf"));
  // ASSERT stops the test here when the file is missing or empty, so the checks below never run on
  // no input.
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(isRichText(bytes));
  EXPECT_EQ(rtfToPlainUtf8(bytes),
            "12.03.2024 08:15:02\tStart služby ORV\n"
            "12.03.2024 08:15:07\tCHYBA: soubor C:\\ORV\\IN\\P100.PG nelze otevřít\n"
            "\n"
            "12.03.2024 08:16:40\tKopírování části “Zprávy” přerušeno\n"
            "12.03.2024 08:17:00\tSíť nedostupná → opakování za 30\u00A0s\n"
            "Exported from the service console");
}

}  // namespace
}  // namespace orv
