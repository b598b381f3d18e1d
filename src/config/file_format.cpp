#include "config/file_format.h"

#include <algorithm>

#include "config/common.h"

namespace orv {

namespace {
constexpr char EndOfFileByte = '\x1A';
constexpr std::size_t NameTailLimit = 1000;  // characters kept from the first "@" on
}  // namespace

LineCursor::LineCursor(std::string_view content) : m_text(content) {
  const auto eof = m_text.find(EndOfFileByte);
  if (eof != std::string_view::npos) m_text = m_text.substr(0, eof);
}

std::string_view LineCursor::next() {
  const std::size_t begin = m_pos;
  m_lineStart = begin;
  const std::size_t cr = m_text.find('\r', begin);
  if (cr == std::string_view::npos) {
    m_pos = m_text.size();
    return m_text.substr(begin);
  }
  m_pos = cr + 1;
  if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
  return m_text.substr(begin, cr - begin);
}

std::size_t LineCursor::lineNumber() {
  // Every line end holds exactly one CR, so a line's number is one more than the CRs before it.
  if (m_countedTo < m_lineStart) {
    m_linesBefore += static_cast<std::size_t>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_countedTo),
                                                         m_text.begin() + static_cast<std::ptrdiff_t>(m_lineStart), '\r'));
    m_countedTo = m_lineStart;
  }
  return m_linesBefore + 1;
}

bool LineCursor::skipToLineStartingWith(char first) {
  while (m_pos < m_text.size()) {
    const std::size_t hit = m_text.find(first, m_pos);
    if (hit == std::string_view::npos) break;
    // The start of the line that holds the hit: just after the last CR (and its LF) before it.
    const std::size_t cr = m_text.rfind('\r', hit);
    std::size_t lineStart = cr == std::string_view::npos || cr < m_pos ? m_pos : cr + 1;
    if (lineStart > m_pos && lineStart < m_text.size() && m_text[lineStart] == '\n') ++lineStart;
    std::size_t i = lineStart;
    while (i < hit && isBlankByte(m_text[i])) ++i;
    if (i == hit) {
      m_pos = lineStart;
      return true;
    }
    // Not first on its line: go on after the end of that line.
    const std::size_t end = m_text.find('\r', hit);
    if (end == std::string_view::npos) break;
    m_pos = end + 1;
    if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
  }
  m_pos = m_text.size();
  return false;
}

void normalizeLine(std::string_view raw, std::string& out) {
  const bool rawHasAt = raw.find('@') != std::string_view::npos;
  std::string_view s = raw.substr(0, raw.find(';'));
  s = trimBlanks(s);
  out.clear();
  if (!rawHasAt) {
    out.assign(s);
    for (char& c : out) c = asciiUpper(c);
    return;
  }
  const auto at = s.find('@');
  if (at == std::string_view::npos) {
    // The only "@" stood in the comment: the line keeps its case.
    out.assign(s);
    return;
  }
  const std::string_view head = trimBlanks(s.substr(0, at));
  out.reserve(head.size() + (s.size() - at));
  for (char c : head) out.push_back(asciiUpper(c));
  out.append(s.substr(at, NameTailLimit));
}

std::string normalizeLine(std::string_view raw) {
  std::string out;
  normalizeLine(raw, out);
  return out;
}

bool normalizedEquals(std::string_view raw, std::string_view marker) {
  // Most lines are keys or jobs: their first visible character already tells them from a marker.
  std::size_t first = 0;
  while (first < raw.size() && isBlankByte(raw[first])) ++first;
  if (first == raw.size() || marker.empty() || raw[first] != marker.front()) return false;
  const std::size_t semicolon = raw.find(';');
  const std::string_view body = trimBlanks(raw.substr(0, semicolon));
  if (body.size() != marker.size()) return false;
  const bool hasAt = raw.find('@') != std::string_view::npos;
  if (!hasAt) {
    for (std::size_t i = 0; i < body.size(); ++i)
      if (asciiUpper(body[i]) != marker[i]) return false;
    return true;
  }
  // With an "@" before the comment the normalised line keeps it, so it cannot be a marker; with the only
  // "@" in the comment the line keeps its case.
  return body.find('@') == std::string_view::npos && body == marker;
}

ItemNameSplit splitItemName(std::string_view line) {
  const auto at = line.find('@');
  if (at == std::string_view::npos) return {line, {}};
  return {line.substr(0, at), trimLeftBlanks(line.substr(at + 1))};
}

bool checkPages(std::string_view pageText) {
  if (pageText.empty()) return false;
  if (pageText.find("..") == std::string_view::npos) return StrToInt(pageText).has_value();
  // Only the first three and the sixth to eighth characters of a range are read.
  const std::string_view first = pageText.substr(0, 3);
  const std::string_view last = pageText.size() > 5 ? pageText.substr(5, 3) : std::string_view{};
  return StrToInt(first).has_value() && StrToInt(last).has_value();
}

PagesLine parsePagesLine(std::string_view line) {
  PagesLine result;
  const std::string_view rest = line.size() > key::Pages.size() ? line.substr(key::Pages.size()) : std::string_view{};
  const auto maskAt = line.find(key::Mask);
  if (maskAt == std::string_view::npos) {
    result.PageText = std::string(trimBlanks(rest));
    return result;
  }
  result.HasMask = true;
  // The page text ends two characters before "MASK=": the separator just before it is dropped.
  const std::size_t begin = key::Pages.size();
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
  const std::size_t pairs = value.size() / 2;
  const std::size_t used = pairs < N ? pairs : N;
  if (pairs > N) reading.Extra = pairs - N;
  for (std::size_t k = 0; k < used; ++k) {
    try {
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
