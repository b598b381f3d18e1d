/*
 * Ranks and orders the findings a read collects, and picks out those a save would not write back.
 * placeOnLine ranks a finding within its line: its section's position in AllSections for most
 * kinds, past every section for unseen markers, and one further for ignored lines and second
 * sections. Both sorts use stable_sort, so findings of equal rank keep the order in which add
 * stored them.
 */
#include "config/findings.h"

#include <algorithm>
#include <iterator>

namespace orv {

bool isLostOnSave(FindingKind kind) {
  switch (kind) {
    case FindingKind::ItemDropped:
    case FindingKind::PageEntrySkipped:
    case FindingKind::NotAnInteger:
    case FindingKind::BadHexPair:
    case FindingKind::HexPairsBeyondField:
    case FindingKind::LineIgnored:
    case FindingKind::SecondSection:
    case FindingKind::UnseenMarker:
      return true;
    case FindingKind::SectionMissing:
    case FindingKind::AutomaticName:
      return false;
  }
  return false;
}

std::size_t placeOnLine(const Finding& finding) {
  switch (finding.Kind) {
    case FindingKind::UnseenMarker:
      // With four sections, the sections rank 0 to 3, so an unseen marker ranks 4 and the two
      // kinds below rank 5.
      return std::size(AllSections);
    case FindingKind::LineIgnored:
    case FindingKind::SecondSection:
      return std::size(AllSections) + 1;
    default:
      return static_cast<std::size_t>(finding.In);
  }
}

void ReadFindings::sortByLine() {
  std::stable_sort(m_items.begin(), m_items.end(), [](const Finding& a, const Finding& b) {
    return a.Line != b.Line ? a.Line < b.Line : placeOnLine(a) < placeOnLine(b);
  });
}

void ReadFindings::sortBySection(std::size_t from) {
  const auto before = [](const Finding& a, const Finding& b) { return placeOnLine(a) < placeOnLine(b); };
  const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(std::min(from, m_items.size()));
  if (!std::is_sorted(first, m_items.end(), before)) std::stable_sort(first, m_items.end(), before);
}

std::vector<Finding> ReadFindings::lostOnSave() const {
  std::vector<Finding> lost;
  std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(lost),
               [](const Finding& f) { return isLostOnSave(f.Kind); });
  return lost;
}

}  // namespace orv
