#pragma once

#include <ctime>
#include <string>

#include "config/model.h"
#include "config/sync_fields.h"

namespace orv {

// The whole file in its canonical layout, CR LF line ends: the main settings from the page's field texts,
// the items from the model, and `localTime` in the header.
std::string formatConfig(const TCfgModel& model, const TSyncFields& fields, const std::tm& localTime);

// "dd.mm.yyyy hh:mm:ss"
std::string headerTimestamp(const std::tm& localTime);
// The local time of `moment`, and of now, as the header states it.
std::tm localTimeAt(std::time_t moment);
std::tm currentLocalTime();

}  // namespace orv
