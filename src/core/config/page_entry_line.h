#pragma once

#include <string>
#include <string_view>

#include "config/model.h"

namespace orv {

// The watched-folder dialog lists a folder's page-access entries as lines of two fixed columns: the labelled
// pages text padded with blanks to the width of the pages column (never cut), then the mask as typed. A line
// is only ever made from its entry; these are the rules by which the dialog's entry editor reads its values
// from what a line shows, and by which the watched folders keep an entry.

// The width of the pages column: the length of text 2 ("Rozsah :") plus 12, that is 20.
std::size_t pagesColumnWidth();

// The entry's line.
std::string pageEntryLine(const TSyncPages& entry);

// The labelled pages text of a single page ("Stránka: 150") and of a range ("Rozsah : 100..199"), the
// numbers in decimal without leading zeros.
std::string singlePageText(int page);
std::string pageRangeText(int from, int to);

// Selecting a line chooses "Rozsah" when the line holds "..", wherever (also in the mask).
bool lineShowsRange(std::string_view line);

// The single page that the entry editor shows for a labelled pages text (or the placeholder, text 12): the
// number in its last three characters, or FirstTeletextPage when they hold none.
int pageOnLine(std::string_view pages);

struct PageRange {
  int From;
  int To;
  bool operator==(const PageRange&) const = default;
};
// The range that the entry editor shows for a line: the numbers in the three characters before its first
// ".." and the three after it; FirstTeletextPage to LastTeletextPage when either is no number, or when the
// line has no "..".
PageRange rangeOnLine(std::string_view line);

// What the watched folders keep of an entry the dialog lists: its pages and its mask, each without the
// blanks and control characters around it.
TSyncPages keptEntry(const TSyncPages& entry);

}  // namespace orv
