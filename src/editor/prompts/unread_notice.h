#pragma once

#include <QString>
#include <string>
#include <vector>

#include "config/findings.h"

namespace orv {

// What the editor says before it lets the user edit a file that holds what a save would not write back:
// items it dropped, entries it skipped, values it replaced, lines it passed over. Each finding is one line
// that names the item, or quotes the line as it stands in the file, and says why.

// At most this many lines are listed; when there are more, fewer are, and a last line says how many more.
inline constexpr int UnreadLinesShown = 12;

// "řádek N: …" in Czech for a finding that a save would not write back; "" for one that loses nothing.
QString unreadLine(const Finding& finding);

// The question for the findings that a save would not write back (in the order of their lines) and for
// `notListed` more of them that come after those (ignored lines that the load counted without keeping);
// "" when there are none.
QString unreadDataQuestion(const std::string& path, const std::vector<Finding>& lost, std::size_t notListed = 0);

}  // namespace orv
