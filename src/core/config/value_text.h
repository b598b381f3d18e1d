#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace orv {

// Raised for an item or a value that is not valid: the reader drops the item, the validation before
// saving reports the field.
class EItemError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Raised by HexToInt on a character that is not a hexadecimal digit.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Hexadecimal text (0-9 and upper-case A-F only) to a 16-bit number; only the last four digits count.
// The empty text gives 0. Throws EConvertError("HexToInt Convert Error") on any other character.
std::uint16_t HexToInt(std::string_view text);

// The integer conversion of the file: optional leading blanks, an optional sign, then decimal digits or
// "$" and hexadecimal digits, nothing else, within 32 bits. Hexadecimal values take the 32-bit pattern
// (so "$FFFFFFFF" is -1). nullopt when the text is not such a number.
std::optional<std::int32_t> StrToInt(std::string_view text);

}  // namespace orv
