/*
 * Parses signed decimal numbers and maps ASCII letter case in byte strings. The string versions
 * copy their input and map the copy in place through the pointer versions, which map each byte
 * with the inline asciiUpper and asciiLower.
 */
#include "text/ascii_text.h"

#include <limits>

namespace orv {

// Accumulates in 64 bits so that a digit beyond the 32-bit range is noticed before the value could
// overflow.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Empty text, text of only spaces, and a lone sign all end here with nullopt.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The limit is one above the 32-bit maximum, so "-2147483648" still parses. "2147483648"
    // passes this check but is refused after the sign is applied.
    if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

void copyAsciiUpper(const char* from, std::size_t size, char* to) {
  for (std::size_t i = 0; i < size; ++i) to[i] = asciiUpper(from[i]);
}

void copyAsciiLower(const char* from, std::size_t size, char* to) {
  for (std::size_t i = 0; i < size; ++i) to[i] = asciiLower(from[i]);
}

std::string asciiUpper(std::string_view s) {
  std::string out(s);
  // Mapping in place is allowed, because the copy functions accept the same buffer as source and
  // target.
  copyAsciiUpper(out.data(), out.size(), out.data());
  return out;
}

std::string asciiLower(std::string_view s) {
  std::string out(s);
  copyAsciiLower(out.data(), out.size(), out.data());
  return out;
}

}  // namespace orv
