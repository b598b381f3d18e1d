#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Byte texts in code page 1250 where only the ASCII range has a meaning of its own: blanks, letter case
// and decimal numbers. Letters with diacritics are never touched, whatever the process locale says.

// Codes 0 to 32 count as blanks everywhere.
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

// Case mapping touches only A-Z and a-z.
std::string asciiUpper(std::string_view s);
std::string asciiLower(std::string_view s);
inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies `size` bytes from `from` to `to` (the two may be the same) mapped as asciiUpper / asciiLower map
// each byte.
void copyAsciiUpper(const char* from, std::size_t size, char* to);
void copyAsciiLower(const char* from, std::size_t size, char* to);

inline bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Decimal only: optional leading blanks (spaces), an optional sign, one or more digits, signed 32-bit
// range; nullopt when the text is not such a number.
std::optional<std::int32_t> WholeNumber(std::string_view text);
inline bool IsWholeNumber(std::string_view text) { return WholeNumber(text).has_value(); }

}  // namespace orv
