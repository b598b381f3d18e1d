/*
 * Line-level pieces of the orv.cfg reader. LineSource splits the content into lines at CR,
 * normalizeLine strips comment and blanks and upper-cases the key part, and the parse helpers take
 * values out of normalised key lines. LineSource only views the content it is given, so that
 * content must outlive it.
 */
#include "config/file_format.h"

#include <algorithm>

#include "config/value_text.h"
#include "text/ascii_text.h"

namespace orv {

// Everything from the first 0x1A on is dropped; when there is none, find gives npos and substr
// keeps the whole text.
LineSource::LineSource(std::string_view content) : m_text(content.substr(0, content.find('\x1A'))) {}

std::string_view LineSource::next() {
  const std::size_t begin = m_pos;
  const std::size_t cr = m_text.find('\r', begin);
  // The counter goes up before the line is cut, so lineNumber is 1 after the first next().
  ++m_lineNumber;
  if (cr == std::string_view::npos) {
    // A last line without CR takes the rest of the text. Content that ends in CR leaves atEnd
    // true, so no empty line follows it.
    m_pos = m_text.size();
    return m_text.substr(begin);
  }
  m_pos = cr + 1;
  // Only an LF right after the CR is taken into the line end: "A\r\nB" gives "A" and "B", while
  // "A\nB\r" gives one line, "A\nB".
  if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
  return m_text.substr(begin, cr - begin);
}

void normalizeLine(std::string_view raw, std::string& out) {
  const std::size_t comment = raw.find(';');
  // A ';' anywhere, even inside a value, starts the comment.
  const std::string_view line = trimBlanks(raw.substr(0, comment));
  const std::size_t at = line.find('@');
  if (at == std::string_view::npos) {
    out.assign(line);
    // The only "@" standing in the comment keeps the line's case.
    const bool keepCase = comment != std::string_view::npos && raw.find('@', comment) != std::string_view::npos;
    if (!keepCase) copyAsciiUpper(out.data(), out.size(), out.data());
    return;
  }
  // Only the part before '@' is trimmed and upper-cased; from '@' on, case and blanks stay.
  // Example: "pages = 1 @ Foo" becomes "PAGES = 1@ Foo".
  const std::string_view head = trimBlanks(line.substr(0, at));
  out.assign(head);
  copyAsciiUpper(out.data(), out.size(), out.data());
  out.append(line.substr(at, NameTailLimit));
}

std::string normalizeLine(std::string_view raw) {
  std::string out;
  normalizeLine(raw, out);
  return out;
}

ItemNameSplit splitItemName(std::string_view line) {
  const auto at = line.find('@');
  if (at == std::string_view::npos) return {line, {}};
  return {line.substr(0, at), trimLeftBlanks(line.substr(at + 1))};
}

bool checkPages(std::string_view pageText) {
  if (pageText.empty()) return false;
  // Without "..", the whole text must convert as one integer.
  if (pageText.find("..") == std::string_view::npos) return StrToInt(pageText).has_value();
  // Only the first three and the sixth to eighth characters of a range are read.
  const std::string_view first = pageText.substr(0, 3);
  // Example: "001..010" checks "001" and "010"; the characters at positions 3 and 4 are not
  // checked.
  const std::string_view last = pageText.size() > 5 ? pageText.substr(5, 3) : std::string_view{};
  return StrToInt(first).has_value() && StrToInt(last).has_value();
}

PagesLine parsePagesLine(std::string_view line) {
  PagesLine result;
  // A line no longer than the key gives an empty value.
  const std::string_view rest = line.size() > key::Pages.size() ? line.substr(key::Pages.size()) : std::string_view{};
  const auto maskAt = line.find(key::Mask);
  if (maskAt == std::string_view::npos) {
    result.PageText = std::string(trimBlanks(rest));
    return result;
  }
  result.HasMask = true;
  // The page text ends two characters before "MASK=": the separator just before it is dropped.
  const std::size_t begin = key::Pages.size();
  // Example: in "PAGES=1-5 MASK=x", begin is 6, maskAt is 10 and end is 9, so the page text is
  // "1-5". When "MASK=" comes right after the key, end is not past begin and PageText stays empty.
  const std::size_t end = maskAt >= 1 ? maskAt - 1 : 0;
  if (end > begin) result.PageText = std::string(trimBlanks(line.substr(begin, end - begin)));
  result.Mask = std::string(trimBlanks(line.substr(maskAt + key::Mask.size())));
  return result;
}

std::string_view keyValue(std::string_view line, std::string_view key) {
  return trimBlanks(line.size() > key.size() ? line.substr(key.size()) : std::string_view{});
}

namespace {

template <std::size_t N>
HexPairsReading<N> readHexPairs(std::string_view value) {
  HexPairsReading<N> reading;
  // Integer division drops a last odd character. Example with N of 4: "0A1B2C3D4E" has 5 pairs, so
  // 4 are used and Extra is 1.
  const std::size_t pairs = value.size() / 2;
  const std::size_t used = pairs < N ? pairs : N;
  if (pairs > N) reading.Extra = pairs - N;
  for (std::size_t k = 0; k < used; ++k) {
    try {
      // HexToInt throws EConvertError on a non-hex pair; the catch zeroes every byte, so a
      // half-read field is never returned.
      reading.Bytes[k] = static_cast<std::uint8_t>(HexToInt(value.substr(2 * k, 2)) & 0xFFu);
    } catch (const EConvertError&) {
      reading.Bytes = {};
      reading.Valid = false;
      reading.Extra = 0;
      break;
    }
  }
  return reading;
}

}  // namespace

HexPairsReading<4> readHexPairs4(std::string_view value) { return readHexPairs<4>(value); }
HexPairsReading<6> readHexPairs6(std::string_view value) { return readHexPairs<6>(value); }

char readLanguageCode(std::string_view rawValue) {
  if (rawValue.empty() || isBlankByte(rawValue.front())) return ' ';
  return rawValue.front();
}

}  // namespace orv
