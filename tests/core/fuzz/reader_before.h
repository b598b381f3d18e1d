#pragma once

#include <functional>
#include <string_view>

#include "config/findings.h"
#include "config/model.h"

// The reader as it was before it read the file in one pass over its lines: one pass per section, each from
// the first line of the bytes. The fuzz target compares the reader with it.
namespace orv::before {

bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);
void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);
void forEachIgnoredLine(std::string_view content, const ReadFindings& findings,
                        const std::function<void(Finding)>& note);
void noteIgnoredLines(std::string_view content, ReadFindings& findings);

}  // namespace orv::before
