#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/findings.h"
#include "config/model.h"
#include "config/unseen_markers.h"

namespace orv {

// The reader goes through the lines of the bytes once, reads and normalises each line once and hands it to
// every section it stands in. Each section runs from the first line that is its start marker to its end
// marker or the end of the file, whatever the other sections make of the same lines.

// One section: returns false when its start marker is missing (its part of the model stays as it was).
bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// All four sections, without the file and its lock.
void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);
// The first `count` sections in the order of a load's passes (synchronizer, import, timer, MFTP): what a
// load reads when the file was held for only so many of them.
void readSections(std::string_view content, std::size_t count, TCfgModel& model, ReadFindings* findings = nullptr);

// What a load reads of the bytes that it held for every pass: the four sections and, with `findings`, every
// line that no section used and every section marker that the reader cannot see, in the order of
// readConfigContent's findings, then the unseen markers, then the ignored lines. Returns the unseen markers.
std::vector<UnseenMarker> readWholeFile(std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);

// Adds a finding for every line that no section made use of and that is not empty once normalised.
void noteIgnoredLines(std::string_view content, ReadFindings& findings);
// The same notes handed to `note` one by one, in the order of the lines, without keeping them: a file of
// many short lines would take many times its size in memory as findings.
void forEachIgnoredLine(std::string_view content, const ReadFindings& findings,
                        const std::function<void(Finding)>& note);

// The line as a finding quotes it: without its comment and the codes 0 to 32 around it, case as it stands.
std::string lineAsItStands(std::string_view raw);

}  // namespace orv
