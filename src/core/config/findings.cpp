#include "config/findings.h"

#include <algorithm>

namespace orv {

std::size_t ReadFindings::warningCount() const {
  return static_cast<std::size_t>(std::count_if(m_items.begin(), m_items.end(),
                                                [](const Finding& f) { return f.Severity == Finding::Kind::Warning; }));
}

void ReadFindings::sortByLine() {
  std::stable_sort(m_items.begin(), m_items.end(), [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
}

}  // namespace orv
