/*
 * Builds the lines the watched-folder dialog lists for page entries, and reads page numbers back
 * out of such lines. A line is the pages text padded to a fixed column, then the mask. The readers
 * look only at fixed three-character slots: the last three characters, or those on either side of
 * the first "..". When a slot holds no integer as StrToInt reads it, they fall back to
 * FirstTeletextPage or the full page range.
 */
#include "config/page_entry_line.h"

#include <optional>

#include "config/value_text.h"
#include "text/ascii_text.h"
#include "text/texts.h"

namespace orv {

namespace {

constexpr std::size_t NumberWidth = 3;  // the characters a page number takes on either side of ".."

// A number in a few characters of a line, read as the file's integers are read.
std::optional<int> numberIn(std::string_view chars) { return StrToInt(chars); }

}  // namespace

std::size_t pagesColumnWidth() { return text(TextId::RangeLabel).size() + 12; }

std::string pageEntryLine(const TSyncPages& entry) {
  std::string line = entry.Pages;
  // A pages text longer than the column is kept whole, which pushes the mask to the right.
  if (line.size() < pagesColumnWidth()) line.resize(pagesColumnWidth(), ' ');
  return line + entry.Mask;
}

std::string singlePageText(int page) { return text(TextId::SinglePageLabel) + ' ' + std::to_string(page); }

std::string pageRangeText(int from, int to) {
  return text(TextId::RangeLabel) + ' ' + std::to_string(from) + ".." + std::to_string(to);
}

bool lineShowsRange(std::string_view line) { return line.find("..") != std::string_view::npos; }

int pageOnLine(std::string_view pages) {
  const std::string_view last = pages.size() > NumberWidth ? pages.substr(pages.size() - NumberWidth) : pages;
  return numberIn(last).value_or(FirstTeletextPage);
}

PageRange rangeOnLine(std::string_view line) {
  const std::size_t dots = line.find("..");
  // The check on dots keeps the slot before ".." inside the line: in "100..199" dots is 3, so from
  // reads "100" and to reads "199".
  if (dots != std::string_view::npos && dots >= NumberWidth) {
    const std::optional<int> from = numberIn(line.substr(dots - NumberWidth, NumberWidth));
    const std::optional<int> to = numberIn(line.substr(dots + 2, NumberWidth));
    if (from && to) return {*from, *to};
  }
  return {FirstTeletextPage, LastTeletextPage};
}

TSyncPages keptEntry(const TSyncPages& entry) {
  return {std::string(trimBlanks(entry.Pages)), std::string(trimBlanks(entry.Mask))};
}

}  // namespace orv
