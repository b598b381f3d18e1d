#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/findings.h"
#include "config/model.h"
#include "config/unseen_markers.h"

namespace orv {

// One section pass over the bytes of a file: from the line of the section's start marker to its end
// marker or the end of the file. Returns false when the start marker is missing (its part of the model
// stays as it was).
bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// All four section passes over the same bytes, in the editor's order, without the file and its lock.
void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// Adds a finding for every line that no section pass made use of and that is not empty once normalised.
void noteIgnoredLines(std::string_view content, ReadFindings& findings);
// The same notes handed to `note` one by one, in the order of the lines, without keeping them: a file of
// many short lines would take many times its size in memory as findings.
void forEachIgnoredLine(std::string_view content, const ReadFindings& findings,
                        const std::function<void(Finding)>& note);

// The line as a finding quotes it: without its comment and the codes 0 to 32 around it, case as it stands.
std::string lineAsItStands(std::string_view raw);

}  // namespace orv
