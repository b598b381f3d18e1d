#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The reader ends a line only at CR and stops at the first 0x1A byte, as the service does. A file edited
// with a tool that ends lines with LF alone, or one with a 0x1A in the middle, therefore holds sections
// that neither of them sees; a save of what the editor read would drop them without a word. These are the
// section markers that stand on a line of their own when LF and 0x1A are taken as line ends too, but that
// the reader never sees as a line.
enum class UnseenCause {
  LfLineEnd,        // its line ends (or the line before it ends) with LF alone
  AfterEndOfFile,   // it stands after a 0x1A byte, which ends the file for the reader
};

struct UnseenMarker {
  std::string Marker;         // "[SYNC_START]", "[TIMER_END]", ...
  UnseenCause Cause = UnseenCause::LfLineEnd;
  std::size_t Line = 0;       // the reader's line that holds it (for AfterEndOfFile: the one with the 0x1A)
  std::size_t Offset = 0;     // where the marker begins in the file
  bool operator==(const UnseenMarker&) const = default;
};

// Every start or end marker of a section that the file holds only where the reader does not see it (a
// marker that the reader also sees on a line of its own elsewhere is not listed), each once, in the order
// of the section table.
std::vector<UnseenMarker> findUnseenMarkers(std::string_view content);

// Whether findUnseenMarkers can find anything: only a file with an LF that no CR precedes, or with a 0x1A,
// can hide a marker. `previous` is the byte before `block` (0 at the start of the file).
bool mayHideMarkers(std::string_view block, char previous);

}  // namespace orv
