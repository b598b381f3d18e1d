#include "config/value_text.h"

#include <cstdint>
#include <cstring>
#include <limits>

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

// Leading blanks (spaces only) and an optional sign: where the digits start and whether a "-" came first.
struct NumberStart {
  std::size_t Digits = 0;
  bool Negative = false;
};
NumberStart numberStart(std::string_view text) {
  NumberStart start;
  while (start.Digits < text.size() && text[start.Digits] == ' ') ++start.Digits;
  if (start.Digits < text.size() && (text[start.Digits] == '+' || text[start.Digits] == '-')) {
    start.Negative = text[start.Digits] == '-';
    ++start.Digits;
  }
  return start;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One or more decimal digits from `start` to the end, in the signed 32-bit range once the sign is applied.
std::optional<std::int32_t> decimalNumber(std::string_view text, NumberStart start) {
  std::size_t i = start.Digits;
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (start.Negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> StrToInt(std::string_view text) {
  const NumberStart start = numberStart(text);
  std::size_t i = start.Digits;
  if (i == text.size() || text[i] != '$') return decimalNumber(text, start);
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
  if (start.Negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

std::optional<std::int32_t> WholeNumber(std::string_view text) { return decimalNumber(text, numberStart(text)); }

void copyAsciiUpper(const char* from, std::size_t size, char* to) {
  for (std::size_t i = 0; i < size; ++i) to[i] = asciiUpper(from[i]);
}

void copyAsciiLower(const char* from, std::size_t size, char* to) {
  for (std::size_t i = 0; i < size; ++i) to[i] = asciiLower(from[i]);
}

std::string asciiUpper(std::string_view s) {
  std::string out(s);
  copyAsciiUpper(out.data(), out.size(), out.data());
  return out;
}

std::string asciiLower(std::string_view s) {
  std::string out(s);
  copyAsciiLower(out.data(), out.size(), out.data());
  return out;
}

}  // namespace orv
