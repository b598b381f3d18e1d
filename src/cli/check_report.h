#pragma once

#include "config/findings.h"
#include "config/model.h"

namespace orv::cli {

// Adds notes for what the next save changes in the main settings although the reader kept it: values the
// page brings into its ranges, a time that is written differently, a code outside the language list, and
// values that the check before saving refuses.
void noteSaveChanges(const TCfgModel& model, ReadFindings& findings);

}  // namespace orv::cli
