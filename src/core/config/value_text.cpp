#include "config/value_text.h"

#include <cstdint>

#include "text/ascii_text.h"

namespace orv {

std::uint16_t HexToInt(std::string_view text) {
  // Read from the last digit to the first; the sum wraps at 16 bits, so only the last four digits count.
  std::uint32_t result = 0;
  std::uint32_t weight = 1;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const char c = *it;
    std::uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      throw EConvertError("HexToInt Convert Error");
    result = (result + digit * weight) & 0xFFFFu;
    weight = (weight * 16) & 0xFFFFu;
  }
  return static_cast<std::uint16_t>(result);
}

namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> StrToInt(std::string_view text) {
  // Leading blanks and a sign as for a decimal number; "$" after them starts a hexadecimal one.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size() || text[i] != '$') return WholeNumber(text);
  ++i;
  if (i == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = hexDigitValue(text[i]);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(d);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(value);
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

}  // namespace orv
