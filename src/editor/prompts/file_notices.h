#pragma once

#include <QString>
#include <string>

#include "config/config_file.h"
#include "config/reader.h"
#include "storage/safe_save.h"

namespace orv {

// What the editor tells the user about the configuration file itself: why it opened view-only, that the
// file changed under it, and why a save failed. Each names the file and the cause, in Czech; the system's
// own text is used only where no Czech words fit the cause.

// The notice shown once the window is on the screen when the load is not editable; empty when it is.
QString viewOnlyNotice(const std::string& path, const LoadResult& load);

// The question before a save over a file that another program changed since it was loaded.
QString changedSinceLoadingQuestion(const std::string& path);

// "Konfiguraci se nepodařilo uložit do souboru <cesta>: <důvod>." and, where a failed rewrite left the old
// content in a backup, where it is.
QString saveFailureMessage(const std::string& path, const SaveResult& result);

}  // namespace orv
