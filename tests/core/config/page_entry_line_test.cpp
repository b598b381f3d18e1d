#include "config/page_entry_line.h"

#include <gtest/gtest.h>

#include <string_view>

#include "test_support.h"
#include "text/texts.h"

namespace orv {
namespace {

using test::cp;

TEST(PageEntryLine, PagesPaddedToTwentyColumnsThenTheMaskAsTyped) {
  struct Case {
    std::string_view Pages;
    std::string_view Mask;
    std::string_view Line;
  };
  const Case cases[] = {
      {"Stránka: 150", "", "Stránka: 150        "},
      {"Stránka: 899", " c:\\Pages\\A.pg", "Stránka: 899         c:\\Pages\\A.pg"},
      {"Rozsah : 100..199", "c:\\m\\*.pg", "Rozsah : 100..199   c:\\m\\*.pg"},
      {"Rozsah : 100..99999", "m.pg", "Rozsah : 100..99999 m.pg"},
      // A pages text of 20 characters or more is not cut: the mask follows it directly.
      {"Rozsah : 100..1000000", "m.pg", "Rozsah : 100..1000000m.pg"},
      {"", "", "                    "},
  };
  EXPECT_EQ(pagesColumnWidth(), 20u);
  for (const Case& c : cases)
    EXPECT_EQ(pageEntryLine({cp(c.Pages), cp(c.Mask)}), cp(c.Line)) << c.Line;
}

TEST(PageEntryLine, LabelledPagesTexts) {
  EXPECT_EQ(singlePageText(150), cp("Stránka: 150"));
  EXPECT_EQ(singlePageText(-5), cp("Stránka: -5"));
  EXPECT_EQ(pageRangeText(100, 199), cp("Rozsah : 100..199"));
  EXPECT_EQ(pageRangeText(500, 100), cp("Rozsah : 500..100"));
}

// What the entry editor shows when a line is selected: the option by "..", the single page from the last
// three characters of the pages text, the range from the three characters around the first "..".
TEST(PageEntryLine, EntryEditorReadsTheLine) {
  struct Case {
    std::string_view Line;
    std::string_view Pages;  // the entry's pages text (the placeholder's own text for a new entry)
    bool ShowsRange;
    int Page;
    PageRange Range;
  };
  const PageRange whole{100, 899};
  const Case cases[] = {
      {"Stránka: 150        c:\\pages\\p150.pg", "Stránka: 150", false, 150, whole},
      {"Stránka: 899        ", "Stránka: 899", false, 899, whole},
      {"Rozsah : 100..199   c:\\m\\*.pg", "Rozsah : 100..199", true, 199, {100, 199}},
      // The reader gives text 2 to an entry with a mask, whatever its pages.
      {"Rozsah : 150        x.pg", "Rozsah : 150", false, 150, whole},
      {"Stránka: 200..300   ", "Stránka: 200..300", true, 300, {200, 300}},
      {"Rozsah : 500..100   ", "Rozsah : 500..100", true, 100, {500, 100}},
      // Fewer than three digits before "..": the characters there are no number.
      {"Rozsah : 5..7       ", "Rozsah : 5..7", true, 100, whole},
      {"Nová položka", "Nová položka", false, 100, whole},
      {"Stránka: 950        ", "Stránka: 950", false, 950, whole},
      // The whole line decides, the mask included; its characters around ".." are no numbers.
      {"Stránka: 150        c:\\a\\..\\b.pg", "Stránka: 150", true, 150, whole},
      // A range that ends the line: as many characters as there are after "..".
      {"Rozsah : 100..19", "Rozsah : 100..19", true, 100, {100, 19}},
      {"..", "..", true, 100, whole},
      {"", "", false, 100, whole},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineShowsRange(cp(c.Line)), c.ShowsRange) << c.Line;
    EXPECT_EQ(pageOnLine(cp(c.Pages)), c.Page) << c.Line;
    EXPECT_EQ(rangeOnLine(cp(c.Line)), c.Range) << c.Line;
  }
}

TEST(PageEntryLine, KeptEntryIsTrimmed) {
  EXPECT_EQ(keptEntry({cp("Stránka: 899"), cp(" c:\\Pages\\A.pg ")}), (TSyncPages{cp("Stránka: 899"), "c:\\Pages\\A.pg"}));
  EXPECT_EQ(keptEntry({"Rozsah : 100..199", "\t\r"}), (TSyncPages{"Rozsah : 100..199", ""}));
  EXPECT_EQ(keptEntry({"", ""}), (TSyncPages{"", ""}));
}

}  // namespace
}  // namespace orv
