#pragma once

#include <string>

namespace orv {

// What the item dialogs ask the file system before they let the user accept.

// True when `path` names an existing folder (a relative path counts from the current directory).
bool folderExists(const std::string& path);

// True when a search for `mask` as a file pattern (wildcards allowed) finds at least one entry and the
// first entry, in the file system's own order, is not a folder.
bool maskFindsFile(const std::string& mask);

}  // namespace orv
