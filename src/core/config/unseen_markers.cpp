/*
 * Finds the section markers that the reader, which ends lines only at CR and stops at the first
 * 0x1A, never sees, although they stand on a line of their own when LF and 0x1A also end lines.
 * mayHideMarkers is a cheap test for whether the content can hide anything at all.
 * findUnseenMarkers then makes two passes. The first goes through LineSource, the way the reader
 * does, and records which markers it sees. The second splits the content at CR, LF and 0x1A, and
 * reports once each marker that the first pass missed. The order of SectionMarkers sets the order
 * of the result.
 */
#include "config/unseen_markers.h"

#include <algorithm>
#include <array>
#include <optional>

#include "config/file_format.h"
#include "text/ascii_text.h"

namespace orv {

namespace {

constexpr char EndOfFileByte = '\x1A';

constexpr std::array<std::string_view, 8> SectionMarkers = {
    marker::SyncStart,   marker::SyncEnd,   marker::TimerStart, marker::TimerEnd,
    marker::ImportStart, marker::ImportEnd, marker::MftpStart,  marker::MftpEnd,
};

}  // namespace

// An LF is bare when the byte before it is not CR; for the first byte of the block that is
// `previous`. In "a\r\nb\n" the LF at index 4 follows 'b', so the block may hide a marker.
bool mayHideMarkers(std::string_view block, char previous) {
  if (block.find(EndOfFileByte) != std::string_view::npos) return true;
  for (std::size_t lf = block.find('\n'); lf != std::string_view::npos; lf = block.find('\n', lf + 1))
    if ((lf == 0 ? previous : block[lf - 1]) != '\r') return true;
  return false;
}

namespace {

// The index in SectionMarkers of the marker that `line` is once normalised; nullopt when it is none.
std::optional<std::size_t> sectionMarkerOf(std::string_view line) {
  // Only a line whose first non-blank byte is "[" goes on to normalizeLine and the table search.
  if (trimLeftBlanks(line).substr(0, 1) != "[") return std::nullopt;
  const std::string normalised = normalizeLine(line);
  const auto it = std::find(SectionMarkers.begin(), SectionMarkers.end(), normalised);
  if (it == SectionMarkers.end()) return std::nullopt;
  return static_cast<std::size_t>(it - SectionMarkers.begin());
}

}  // namespace

std::vector<UnseenMarker> findUnseenMarkers(std::string_view content) {
  // Passing '\0' as the byte before the file makes an LF at offset 0 count as bare.
  if (!mayHideMarkers(content, '\0')) return {};
  std::array<bool, SectionMarkers.size()> seen{};
  // The lines exactly as the reader sees them (cut at the first 0x1A).
  for (LineSource lines(content); !lines.atEnd();)
    if (const auto i = sectionMarkerOf(lines.next())) seen[*i] = true;
  // When the reader sees all eight markers, none can be reported, so the second pass is skipped.
  if (std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) return {};

  // Without a 0x1A, find gives npos, which min turns into content.size(), so every offset counts
  // as before the end.
  const std::size_t endOfFile = std::min(content.find(EndOfFileByte), content.size());
  std::array<std::optional<UnseenMarker>, SectionMarkers.size()> found;
  // Lines as a tool that also ends them at LF (and does not stop at 0x1A) shows them.
  for (std::size_t begin = 0; begin <= content.size();) {
    std::size_t end = content.find_first_of("\r\n\x1A", begin);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(begin, end - begin);
    const auto i = sectionMarkerOf(line);
    // Only the first hidden occurrence of each marker is kept, and only when the reader never saw
    // that marker anywhere.
    if (i && !seen[*i] && !found[*i]) {
      UnseenMarker unseen;
      unseen.Marker = std::string(SectionMarkers[*i]);
      // The offset skips the blanks that trimLeftBlanks removes, so it points at the "[": a line "
      // [SYNC_END]" beginning at 10 gives 12.
      unseen.Offset = begin + (line.size() - trimLeftBlanks(line).size());
      unseen.Cause = unseen.Offset >= endOfFile ? UnseenCause::AfterEndOfFile : UnseenCause::LfLineEnd;
      const auto upTo = content.begin() + static_cast<std::ptrdiff_t>(std::min(unseen.Offset, endOfFile));
      // The reader's lines end only at CR, so the line number is 1 plus the CRs before the marker.
      // The count is capped at the 0x1A, so a marker after it gets the line that holds the 0x1A.
      unseen.Line = 1 + static_cast<std::size_t>(std::count(content.begin(), upTo, '\r'));
      found[*i] = std::move(unseen);
    }
    begin = end + 1;
  }
  std::vector<UnseenMarker> result;
  for (auto& f : found)
    if (f) result.push_back(std::move(*f));
  return result;
}

}  // namespace orv
