#include "config/unseen_markers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "config/file_format.h"
#include "config/value_text.h"

namespace orv {

namespace {

constexpr char EndOfFileByte = '\x1A';

constexpr std::array<std::string_view, 8> SectionMarkers = {
    marker::SyncStart,   marker::SyncEnd,   marker::TimerStart, marker::TimerEnd,
    marker::ImportStart, marker::ImportEnd, marker::MftpStart,  marker::MftpEnd,
};

}  // namespace

bool mayHideMarkers(std::string_view block, char previous) {
  if (block.empty()) return false;
  // Every byte of every file passes here: one branch-free pass that the compiler turns into vector code.
  // What is found is kept in a byte, so the vector code compares sixteen bytes a step without widening
  // them to wider lanes first (that halves the instructions).
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  std::uint8_t found = (p[0] == '\n') & (static_cast<unsigned char>(previous) != '\r');
  found |= p[0] == EndOfFileByte;
  for (std::size_t i = 1; i < block.size(); ++i)
    found |= static_cast<std::uint8_t>(((p[i] == '\n') & (p[i - 1] != '\r')) | (p[i] == EndOfFileByte));
  return found != 0;
}

std::vector<UnseenMarker> findUnseenMarkers(std::string_view content) {
  std::array<bool, SectionMarkers.size()> seen{};
  {
    // The lines exactly as the reader sees them (cut at the first 0x1A).
    LineCursor cursor(content, false);
    while (cursor.skipToLineStartingWith("[")) {
      const std::string_view line = cursor.next();
      for (std::size_t i = 0; i < SectionMarkers.size(); ++i)
        seen[i] = seen[i] || normalizedEquals(line, SectionMarkers[i]);
    }
  }
  if (std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) return {};

  const std::size_t endOfFile = std::min(content.find(EndOfFileByte), content.size());
  std::array<std::optional<UnseenMarker>, SectionMarkers.size()> found;
  // Lines as a tool that also ends them at LF (and does not stop at 0x1A) shows them.
  for (std::size_t begin = 0; begin <= content.size();) {
    std::size_t end = content.find_first_of("\r\n\x1A", begin);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(begin, end - begin);
    std::size_t first = 0;
    while (first < line.size() && isBlankByte(line[first])) ++first;
    if (first < line.size() && line[first] == '[') {
      for (std::size_t i = 0; i < SectionMarkers.size(); ++i) {
        if (seen[i] || found[i] || !normalizedEquals(line, SectionMarkers[i])) continue;
        UnseenMarker unseen;
        unseen.Marker = std::string(SectionMarkers[i]);
        unseen.Offset = begin + first;
        unseen.Cause = unseen.Offset >= endOfFile ? UnseenCause::AfterEndOfFile : UnseenCause::LfLineEnd;
        const auto upTo = content.begin() + static_cast<std::ptrdiff_t>(std::min(unseen.Offset, endOfFile));
        unseen.Line = 1 + static_cast<std::size_t>(std::count(content.begin(), upTo, '\r'));
        found[i] = std::move(unseen);
      }
    }
    begin = end + 1;
  }
  std::vector<UnseenMarker> result;
  for (auto& f : found)
    if (f) result.push_back(std::move(*f));
  return result;
}

}  // namespace orv
