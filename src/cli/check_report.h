#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/findings.h"
#include "config/model.h"
#include "config/unseen_markers.h"

namespace orv::cli {

// One line of `orvcfg-cli check`: "FILE:LINE: warning: TEXT" or "FILE:LINE: note: TEXT". The text is in
// code page 1250, as it may quote the file.
struct CheckLine {
  std::size_t Line = 0;
  bool Warning = false;
  std::string Text;
};

// What the reader found, in the tool's words.
std::string describeFinding(const Finding& finding);

// "the section marker [TIMER_START] is not read: ...".
std::string describeUnseenMarker(const UnseenMarker& unseen);

// Adds notes for what the next save changes in the main settings although the reader kept it: values the
// page brings into its ranges, a time that is written differently, a code outside the language list, and
// values that the check before saving refuses. `findings` tells where the keys stand.
void noteSaveChanges(const TCfgModel& model, const ReadFindings& findings, std::vector<CheckLine>& lines);

}  // namespace orv::cli
