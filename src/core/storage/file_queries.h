#pragma once

#include <string>

namespace orv {

// What the item dialogs ask the file system before they let the user accept.
//
// Paths are in the file system's own encoding (what QFile::encodeName gives) on POSIX, and on Windows in
// code page 1250, the core's text, as every path the core takes there (native_path.h).
// The service lives on a file system that ignores the case of A-Z, and the choosers hand back paths with
// A-Z lowered; so on a case-sensitive file system a path component that is not there as written is
// looked up again with A-Z folded (letters with diacritics must still match exactly).

// True when `path` names an existing folder (a relative path counts from the current directory).
bool folderExists(const std::string& path);

// True when a search for `mask` as a file pattern finds at least one entry that is not a folder; folders
// that match, such as the "." and ".." that Windows lists for "*", are passed over. Wildcards are "*" (any
// run of characters) and "?" (one character), in the last component only; "[" and "\" have no special
// meaning. A pattern ending in ".*" also finds names without a dot, so "*.*" finds every entry. A mask with
// a wildcard in its folder part, or one that ends with a separator, finds nothing.
bool maskFindsFile(const std::string& mask);

}  // namespace orv
