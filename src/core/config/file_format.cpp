#include "config/file_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "config/value_text.h"

namespace orv {

namespace {
constexpr char EndOfFileByte = '\x1A';
}  // namespace

LineCursor::LineCursor(std::string_view content, bool countLines) : m_text(content), m_countLines(countLines) {
  const auto eof = m_text.find(EndOfFileByte);
  if (eof != std::string_view::npos) m_text = m_text.substr(0, eof);
}

LineCursor::LineCursor(std::FILE* file, bool countLines, std::size_t blockSize, std::span<char> storage)
    : m_countLines(countLines),
      m_file(file),
      m_fileEnd(file == nullptr),
      m_blockSize(std::max<std::size_t>(blockSize, 1)),
      m_storage(storage.data()),
      m_capacity(storage.size()) {}

void LineCursor::fill() {
  if (m_fileEnd) return;
  const std::size_t kept = m_text.size() - m_pos;
  // Room for a whole block after the unfinished line, from the start on; growing doubles, so a long line
  // costs linear time.
  if (kept + m_blockSize > m_capacity) {
    const std::size_t capacity = std::max({kept + m_blockSize, 2 * m_capacity, 2 * m_blockSize});
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (kept > 0) std::memcpy(larger.get(), m_text.data() + m_pos, kept);
    m_ownStorage = std::move(larger);
    m_storage = m_ownStorage.get();
    m_capacity = capacity;
  } else if (kept > 0 && m_pos > 0) {
    std::memmove(m_storage, m_text.data() + m_pos, kept);
  }
  m_textOffset = m_readOffset - kept;
  m_text = std::string_view(m_storage, kept);
  m_pos = 0;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(m_blockSize, m_limit - m_readOffset));
  if (want == 0) {
    m_fileEnd = m_atLimit = true;  // until the limit goes: the bytes before it end with a whole line
    return;
  }
  errno = 0;
  const std::size_t got = std::fread(m_storage + kept, 1, want, m_file);
  const int readError = errno;
  m_readOffset += got;
  if (m_observer && got > 0) m_observer(std::string_view(m_storage + kept, got));
  std::size_t filled = kept + got;
  if (const void* eof = got > 0 ? std::memchr(m_storage + kept, EndOfFileByte, got) : nullptr) {
    filled = static_cast<std::size_t>(static_cast<const char*>(eof) - m_storage);
    m_fileEnd = true;
  }
  // A read that met the end of the file needs no further read to learn it: a small file takes one call.
  if (got == 0 || std::feof(m_file)) {
    m_fileEnd = true;
    // A read that gives nothing before the end of the file has failed, also where the C library leaves the
    // error flag clear (some do for a stream that cannot be read at all).
    m_readFailed = std::ferror(m_file) != 0 || !std::feof(m_file);
    if (m_readFailed) m_readError = readError;
  }
  m_text = std::string_view(m_storage, filled);
  m_pos = 0;
}

void LineCursor::passLinesTo(std::size_t pos) {
  // Every line passed over ends with exactly one CR.
  if (m_countLines)
    m_lineNumber += static_cast<std::size_t>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_pos),
                                                        m_text.begin() + static_cast<std::ptrdiff_t>(pos), '\r'));
  m_pos = pos;
}

void LineCursor::setLimit(std::uint64_t limit) {
  if (m_atLimit) m_fileEnd = m_atLimit = false;
  m_limit = limit;
}

void LineCursor::passOver(std::uint64_t to, std::size_t lines, bool toFileEnd) {
  if (m_countLines) m_lineNumber += lines;
  m_text = {};
  m_pos = 0;
  m_limit = NoLimit;
  m_atLimit = false;
  if (m_observer) {
    // Read on, as fill() would, so that the observer sees every byte once and in order.
    if (!m_storage) {
      m_capacity = 2 * m_blockSize;
      m_ownStorage = std::make_unique_for_overwrite<char[]>(m_capacity);
      m_storage = m_ownStorage.get();
    }
    const BlockRead read = readBlocks(m_file, std::span<char>(m_storage, m_capacity),
                                      toFileEnd ? NoLimit : to - std::min(to, m_readOffset), m_observer);
    m_readOffset += read.Bytes;
    // Short of `to`, the file is not the one the earlier passes read.
    m_readFailed = read.Failed || (!toFileEnd && m_readOffset < to);
    if (m_readFailed) m_readError = read.Error;
  } else if (!toFileEnd && std::fseek(m_file, static_cast<long>(to), SEEK_SET) == 0) {
    m_readOffset = to;
  } else if (!toFileEnd) {
    m_readFailed = true;
    m_readError = errno;
  }
  m_textOffset = m_readOffset;
  m_fileEnd = toFileEnd || m_readFailed;
}

BlockRead readBlocks(std::FILE* file, std::span<char> block, std::uint64_t count,
                     const std::function<void(std::string_view)>& take) {
  BlockRead read;
  while (read.Bytes < count) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), count - read.Bytes));
    errno = 0;
    const std::size_t got = std::fread(block.data(), 1, want, file);
    const int error = errno;
    if (got > 0) take(std::string_view(block.data(), got));
    read.Bytes += got;
    if (got == want) continue;
    read.Failed = std::ferror(file) != 0 || !std::feof(file);
    if (read.Failed) read.Error = error;
    break;
  }
  return read;
}

bool LineCursor::atEndAfterFill() {
  while (m_pos >= m_text.size() && !m_fileEnd) fill();
  return m_pos >= m_text.size();
}

std::string_view LineCursor::next() {
  // The bytes from m_pos up to m_pos + searched hold no CR; a new block is searched only where it begins,
  // so a line of any length costs time in proportion to its length.
  std::size_t searched = 0;
  std::size_t cr;
  // A CR that ends the bytes at hand may still get its LF from the next block.
  while (((cr = m_text.find('\r', m_pos + searched)) == std::string_view::npos || cr + 1 == m_text.size()) &&
         !m_fileEnd) {
    searched = (cr == std::string_view::npos ? m_text.size() : cr) - m_pos;
    fill();
  }
  const std::size_t begin = m_pos;
  if (m_countLines) ++m_lineNumber;
  if (cr == std::string_view::npos) {
    m_pos = m_text.size();
    return m_text.substr(begin);
  }
  m_pos = cr + 1;
  if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
  return m_text.substr(begin, cr - begin);
}

bool LineCursor::skipToLineStartingWith(std::string_view start) {
  if (start.empty()) return !atEnd();
  const char first = start.front();
  // Relative to m_pos, which stays at the start of the line that holds the search position: the bytes
  // before m_pos + searched are searched for `first`, those before m_pos + crSearched for CR, and those
  // before m_pos + blanks are all codes 0 to 32. Each byte is looked at a bounded number of times, however
  // long its line.
  std::size_t searched = 0;
  std::size_t crSearched = 0;
  std::size_t blanks = 0;
  bool lineHasText = false;
  // Moves m_pos on to the start of the line that holds `limit`, passing every complete line before it.
  auto passLinesBefore = [&](std::size_t limit) {
    // A CR that ends the bytes at hand may still get its LF from the next block: it is looked at again then.
    const std::size_t end = limit == m_text.size() && !m_fileEnd && limit > m_pos ? limit - 1 : limit;
    const std::size_t from = m_pos + crSearched;
    if (end <= from) return;
    const std::size_t cr = m_text.substr(from, end - from).rfind('\r');
    if (cr == std::string_view::npos) {
      crSearched = end - m_pos;
      return;
    }
    std::size_t lineStart = from + cr + 1;
    if (lineStart < m_text.size() && m_text[lineStart] == '\n') ++lineStart;
    const std::size_t oldPos = m_pos;
    passLinesTo(lineStart);
    const auto rebase = [&](std::size_t relative) { return std::max(oldPos + relative, m_pos) - m_pos; };
    searched = rebase(searched);
    crSearched = std::max(end, m_pos) - m_pos;
    blanks = 0;
    lineHasText = false;
  };
  while (!atEnd()) {
    const std::size_t hit = m_text.find(first, m_pos + searched);
    // A hit whose rest of `start` is not at hand yet is looked at again after the next block.
    if (hit == std::string_view::npos || (hit + start.size() > m_text.size() && !m_fileEnd)) {
      if (m_fileEnd) break;
      const std::size_t limit = hit == std::string_view::npos ? m_text.size() : hit;
      passLinesBefore(limit);
      if (!lineHasText) {
        while (m_pos + blanks < limit && isBlankByte(m_text[m_pos + blanks])) ++blanks;
        lineHasText = m_pos + blanks < limit;
      }
      if (lineHasText) {
        // No line that starts with `start` begins before the next CR: the bytes searched so far need not be
        // kept, so a long line is not gathered whole. m_pos stands inside the line until the next CR.
        const std::size_t done = std::min(m_pos + crSearched, limit);
        crSearched -= done - m_pos;
        m_pos = done;
        blanks = 0;
      }
      searched = limit - m_pos;
      fill();
      continue;
    }
    bool startsHere = m_text.size() - hit >= start.size();
    for (std::size_t i = 1; startsHere && i < start.size(); ++i) startsHere = asciiUpper(m_text[hit + i]) == start[i];
    if (!startsHere) {
      // Most hits are not `start` at all: the lines before them are passed only at a hit that is, or
      // before the next block, so a miss costs its comparison alone.
      searched = hit + 1 - m_pos;
      continue;
    }
    passLinesBefore(hit);
    searched = hit + 1 - m_pos;
    if (!lineHasText) {
      while (m_pos + blanks < hit && isBlankByte(m_text[m_pos + blanks])) ++blanks;
      lineHasText = m_pos + blanks < hit;
    }
    if (!lineHasText) return true;
    // `first` itself is no blank: nothing later on this line stands at its start.
    if (!isBlankByte(first)) lineHasText = true;
  }
  // Reading may go on after a limit: the lines left are counted as passed.
  passLinesTo(m_text.size());
  return false;
}

void normalizeLine(std::string_view raw, std::string& out) {
  // Every line of the file passes through here: two library searches (the comment, then an "@" before
  // it) are faster than one scan of our own, even on short lines.
  const char* begin = raw.data();
  const char* const rawEnd = begin + raw.size();
  const void* semicolon = raw.empty() ? nullptr : std::memchr(begin, ';', raw.size());
  const char* comment = semicolon ? static_cast<const char*>(semicolon) : rawEnd;
  const char* at = comment == begin ? nullptr
                                    : static_cast<const char*>(std::memchr(begin, '@', static_cast<std::size_t>(comment - begin)));
  while (begin != comment && isBlankByte(*begin)) ++begin;
  const char* end = comment;
  while (end != begin && isBlankByte(end[-1])) --end;
  if (!at) {
    // The only "@" standing in the comment keeps the line's case.
    const bool keepCase = comment != rawEnd && std::memchr(comment, '@', static_cast<std::size_t>(rawEnd - comment));
    if (keepCase) {
      out.assign(begin, end);
      return;
    }
    const std::size_t size = static_cast<std::size_t>(end - begin);
    out.resize(size);
    copyAsciiUpper(begin, size, out.data());
    return;
  }
  const char* headEnd = at;
  while (headEnd != begin && isBlankByte(headEnd[-1])) --headEnd;
  const std::size_t head = static_cast<std::size_t>(headEnd - begin);
  const std::size_t tail = std::min(static_cast<std::size_t>(end - at), NameTailLimit);
  out.resize(head + tail);
  copyAsciiUpper(begin, head, out.data());
  std::memcpy(out.data() + head, at, tail);
}

std::string normalizeLine(std::string_view raw) {
  std::string out;
  normalizeLine(raw, out);
  return out;
}

bool normalizedEquals(std::string_view raw, std::string_view marker) {
  // A marker holds no blank, ";", "@" or lower case, so the line must hold it right after its leading
  // blanks, in any case, followed by nothing but blanks up to the end or a comment. Most lines fail at
  // their first characters.
  std::size_t first = 0;
  while (first < raw.size() && isBlankByte(raw[first])) ++first;
  if (raw.size() - first < marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i)
    if (asciiUpper(raw[first + i]) != marker[i]) return false;
  std::size_t rest = first + marker.size();
  while (rest < raw.size() && isBlankByte(raw[rest])) ++rest;
  if (rest < raw.size() && raw[rest] != ';') return false;
  // An "@" in the comment keeps the line's case.
  const bool keepsCase = raw.find('@', rest) != std::string_view::npos;
  return !keepsCase || raw.substr(first, marker.size()) == marker;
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
