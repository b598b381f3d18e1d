#pragma once

#include <string>
#include <string_view>

namespace orv {

// The configuration, the status files and every text of the editor are byte strings in code page 1250.
// These two conversions are the only way between those bytes and Unicode (UTF-8). They are inverse for
// all 256 bytes: the five bytes that the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to
// the C1 control code points with the same numbers, so a round trip never loses a byte.

std::string cp1250ToUtf8(std::string_view bytes);

// Characters that have no byte in code page 1250, and malformed UTF-8, become `replacement`.
std::string utf8ToCp1250(std::string_view utf8, char replacement = '?');

}  // namespace orv
