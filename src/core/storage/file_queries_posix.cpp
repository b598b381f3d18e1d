// The item dialogs' questions on a case-sensitive file system: a path component that is not there as
// written is looked up with A-Z folded, and a pattern is matched against the folder's listing.
#include <filesystem>
#include <optional>
#include <string_view>

#include "storage/file_queries.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  return true;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// "*" and "?" over the whole name, A-Z folded.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || foldAscii(pattern[p]) == foldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool nameMatches(std::string_view pattern, std::string_view name) {
  if (wildcardMatch(pattern, name)) return true;
  // The old rule of the service's platform: "x.*" also takes a name that has no extension at all.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return wildcardMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

// The path as it exists on disk: each component as written when it is there, otherwise the first entry
// of its folder, in directory order, that equals it with A-Z folded. nullopt when a component is missing.
std::optional<fs::path> resolveFolded(const fs::path& path) {
  fs::path current = path.root_path();
  if (current.empty()) current = ".";
  for (const fs::path& part : path.relative_path()) {
    if (part.empty()) continue;  // a trailing separator
    const fs::path next = current / part;
    std::error_code ec;
    if (part == "." || part == ".." || fs::exists(fs::symlink_status(next, ec))) {
      current = next;
      continue;
    }
    bool found = false;
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (equalFolded(it->path().filename().native(), part.native())) {
        current = it->path();
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return current;
}

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

bool folderExists(const std::string& path) {
  if (path.empty()) return false;
  const auto found = resolveFolded(path);
  return found && isFolder(*found);
}

bool maskFindsFile(const std::string& mask) {
  if (mask.empty()) return false;
  const fs::path maskPath(mask);
  const std::string pattern = maskPath.filename().native();
  if (pattern.empty()) return false;
  const fs::path folderPart = maskPath.parent_path();
  if (hasWildcard(folderPart.native())) return false;
  const auto folder = resolveFolded(folderPart.empty() ? fs::path(".") : folderPart);
  if (!folder || !isFolder(*folder)) return false;

  // Any match that is a file will do; matching folders are passed over, whatever the listing order.
  std::error_code ec;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (nameMatches(pattern, it->path().filename().native()) && !isFolder(it->path())) return true;
  }
  return false;
}

}  // namespace orv
