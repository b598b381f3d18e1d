#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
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

// Decimal only: optional leading blanks, an optional sign, one or more digits, signed 32-bit range;
// nullopt when the text is not such a number.
std::optional<std::int32_t> WholeNumber(std::string_view text);
inline bool IsWholeNumber(std::string_view text) { return WholeNumber(text).has_value(); }

// Codes 0 to 32 count as blanks everywhere in the file.
inline bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }
inline std::string_view trimLeftBlanks(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && isBlankByte(s[b])) ++b;
  return s.substr(b);
}
inline std::string_view trimBlanks(std::string_view s) {
  s = trimLeftBlanks(s);
  std::size_t e = s.size();
  while (e > 0 && isBlankByte(s[e - 1])) --e;
  return s.substr(0, e);
}

// Case mapping touches only A-Z and a-z; letters with diacritics never change.
std::string asciiUpper(std::string_view s);
std::string asciiLower(std::string_view s);
inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies `size` bytes from `from` to `to` (the two may be the same) mapped as asciiUpper / asciiLower map
// each byte.
void copyAsciiUpper(const char* from, std::size_t size, char* to);
void copyAsciiLower(const char* from, std::size_t size, char* to);

inline bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace orv
