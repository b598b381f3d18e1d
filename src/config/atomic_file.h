#pragma once

#include <string>
#include <string_view>

namespace orv {

// Writes `content` to a new temporary file in the folder of `path` and renames it over `path`, keeping the
// permission bits of the file it replaces. A symbolic link at `path` is followed, so the file it names is
// replaced. False on any failure; then `path` is untouched and no temporary file is left.
bool replaceFileAtomically(const std::string& path, std::string_view content);

}  // namespace orv
