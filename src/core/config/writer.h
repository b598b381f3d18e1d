#pragma once

#include <ctime>
#include <string>

#include "storage/safe_save.h"
#include "config/model.h"
#include "config/sync_fields.h"

namespace orv {

// The whole file in its canonical layout, CR LF line ends: the main settings from the page's field texts,
// the items from the model, and `localTime` in the header.
std::string formatConfig(const TCfgModel& model, const TSyncFields& fields, const std::tm& localTime);

// "dd.mm.yyyy hh:mm:ss"
std::string headerTimestamp(const std::tm& localTime);
std::tm currentLocalTime();

// Replaces the file at `path` with formatConfig(...) through writeFileSafely: the file holds its old or
// its whole new content at every moment, and a failure says why (SaveResult). With `options.Loaded`, a
// file that another program changed since it was loaded is not overwritten unless `options.Overwrite`.
SaveResult SaveConfig(const std::string& path, const TCfgModel& model, const TSyncFields& fields,
                      const SaveOptions& options = {});
SaveResult SaveConfig(const std::string& path, const TCfgModel& model, const TSyncFields& fields,
                      const std::tm& localTime, const SaveOptions& options = {});

}  // namespace orv
