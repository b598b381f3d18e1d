#include "config/findings.h"

#include <algorithm>
#include <iterator>

namespace orv {

bool isWarning(FindingKind kind) {
  switch (kind) {
    case FindingKind::ItemDropped:
    case FindingKind::PageEntrySkipped:
    case FindingKind::NotAnInteger:
    case FindingKind::BadHexPair:
    case FindingKind::UnseenMarker:
      return true;
    case FindingKind::SectionMissing:
    case FindingKind::AutomaticName:
    case FindingKind::HexPairsBeyondField:
    case FindingKind::LineIgnored:
    case FindingKind::SecondSection:
      return false;
  }
  return false;
}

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

std::size_t ReadFindings::warningCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_items.begin(), m_items.end(), [](const Finding& f) { return isWarning(f.Kind); }));
}

void ReadFindings::sortByLine() {
  std::stable_sort(m_items.begin(), m_items.end(), [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
}

std::vector<Finding> ReadFindings::lostOnSave() const {
  std::vector<Finding> lost;
  std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(lost),
               [](const Finding& f) { return isLostOnSave(f.Kind); });
  return lost;
}

}  // namespace orv
