#pragma once

#include <iosfwd>

#include "config/model.h"

namespace orv::cli {

// The model as JSON (UTF-8), the schema `orvcfg-cli dump` documents.
void writeDumpJson(std::ostream& out, const TCfgModel& model, bool editable);

}  // namespace orv::cli
