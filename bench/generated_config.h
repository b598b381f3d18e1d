#pragma once

#include <cstddef>
#include <string>

#include "config/model.h"

namespace orv::bench {

// A configuration of `items` items spread over the four lists the way a large installation looks:
// watched folders with two entries, timer jobs with varied schedules, import and MFTP jobs; names with
// Czech letters.
TCfgModel generatedModel(std::size_t items);

// The model written as orv.cfg into the system's temporary folder; returns the path.
std::string writeGeneratedFile(std::size_t items);

}  // namespace orv::bench
