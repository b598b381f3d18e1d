#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/findings.h"
#include "config/model.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/unseen_markers.h"

namespace orv::before {

LoadResult LoadConfig(const std::string& path, TCfgModel& model, ReadFindings* findings = nullptr);
void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings = nullptr);
void noteIgnoredLines(std::string_view content, ReadFindings& findings);
void forEachIgnoredLine(std::string_view content, const ReadFindings& findings,
                        const std::function<void(Finding)>& note);
std::vector<UnseenMarker> findUnseenMarkers(std::string_view content);
bool mayHideMarkers(std::string_view block, char previous);
std::string lineAsItStands(std::string_view raw);

}  // namespace orv::before
