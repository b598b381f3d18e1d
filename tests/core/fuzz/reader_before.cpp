// The reader as it was before its rewrite, kept in the fuzz target only as the oracle that the rewritten
// reader must agree with, byte for byte of its model, findings, load status and fingerprint.
#include "reader_before.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>

#include "storage/safe_save.h"
#include "storage/file_access.h"
#include "config/file_format.h"
#include "storage/file_lock.h"
#include "storage/save_backup.h"
#include "config/value_text.h"
#include "text/texts.h"
#include "timer/schedule.h"

namespace orv::before {

// The bytes come either all at once or from an open file, a block at a time. From a file, a section pass
// reads no further than its section's end, and the bytes it scans are still in the cache; a line longer
// than a block is gathered whole.
class LineCursor {
public:
  static constexpr std::size_t DefaultBlockSize = 32 * 1024;

  explicit LineCursor(std::string_view content, bool countLines = true);
  // With `storage`, blocks are read into it as long as a block fits beside the unfinished line (two
  // blocks' room is best); a longer line is gathered in memory of the cursor's own.
  LineCursor(std::FILE* file, bool countLines, std::size_t blockSize = DefaultBlockSize, std::span<char> storage = {});

  // Inline for the bytes at hand, which is nearly every call: each line of the file asks.
  bool atEnd() { return m_pos < m_text.size() ? false : atEndAfterFill(); }
  // The next raw line (without its line end); only valid while !atEnd(). The view lasts until the next
  // call on the cursor.
  std::string_view next();
  // 1-based number of the line that next() returned last; 0 when the cursor does not count lines
  // (counting costs a scan of the lines that skipToLineStartingWith passes over).
  std::size_t lineNumber() const { return m_lineNumber; }
  // Moves on to the next line whose first characters other than codes 0 to 32 are `start` (the first of
  // them as it stands, the others in either A-Z case), skipping the lines before it. False, at the end,
  // when there is none. Only the lines that hold the first character are looked at.
  bool skipToLineStartingWith(std::string_view start);
  // The file could not be read to its end (the cursor then stopped as at the end of the file).
  bool readFailed() const { return m_readFailed; }
  // The system's error number of that failed read (0 when it gave none).
  int readErrorCode() const { return m_readError; }
  // `observer` sees every block read from the file, in order and as read (also the bytes from a 0x1A on),
  // so that a caller can learn about the bytes without reading them once more.
  void observeBlocks(std::function<void(std::string_view)> observer) { m_observer = std::move(observer); }

  // From a file: where in it `line`, which next() has just returned, begins, and where the next line begins.
  std::uint64_t offsetOf(std::string_view line) const {
    return m_textOffset + static_cast<std::uint64_t>(line.data() - m_text.data());
  }
  std::uint64_t offset() const { return m_textOffset + m_pos; }
  // Reads the file only up to `limit`, the start of a line, as if it ended there (NoLimit: to its end).
  static constexpr std::uint64_t NoLimit = ~std::uint64_t{0};
  void setLimit(std::uint64_t limit);
  // The cursor stopped at the limit, not at the end of the file.
  bool atLimit() const { return m_atLimit; }
  // At the limit: moves on to `to`, the start of a later line (or to the end of the file), passing `lines`
  // lines without looking at them. An observer still sees their bytes; without one they are not read.
  void passOver(std::uint64_t to, std::size_t lines, bool toFileEnd);

private:
  // Drops the lines before m_pos and reads the next block after what is left.
  void fill();
  bool atEndAfterFill();
  void passLinesTo(std::size_t pos);

  std::string_view m_text;       // the bytes at hand: the whole content, or the filled part of m_storage
  std::size_t m_pos = 0;         // at the start of a line (inside one only while a skip passes over it)
  std::size_t m_lineNumber = 0;
  bool m_countLines = true;
  std::FILE* m_file = nullptr;
  bool m_fileEnd = true;         // no more bytes will come (before the limit, when there is one)
  std::uint64_t m_readOffset = 0;  // where in the file the next read starts
  std::uint64_t m_textOffset = 0;  // where in the file m_text begins
  std::uint64_t m_limit = NoLimit;
  bool m_atLimit = false;
  bool m_readFailed = false;
  int m_readError = 0;
  std::size_t m_blockSize = DefaultBlockSize;
  char* m_storage = nullptr;
  std::size_t m_capacity = 0;
  std::unique_ptr<char[]> m_ownStorage;
  std::function<void(std::string_view)> m_observer;
};

// Reads `file` on from where it stands, a block the size of `block` at a time, and hands each block to
// `take`, until `count` bytes are read (LineCursor::NoLimit: to the end of the file) or the file ends.
struct BlockRead {
  std::uint64_t Bytes = 0;  // read and handed on
  bool Failed = false;      // a read error, not the end of the file, stopped it
  int Error = 0;            // the system's error number of that failed read (0 when it gave none)
};
BlockRead readBlocks(std::FILE* file, std::span<char> block, std::uint64_t count,
                     const std::function<void(std::string_view)>& take);

// Characters of a normalised line kept from its first "@" on (the "@" included); the rest is cut off.

// The normalised form of a line: comment removed, trimmed, and upper-cased up to the first "@" (or
// wholly, when the line holds no "@"). `out` is reused to spare allocations.
void normalizeLine(std::string_view raw, std::string& out);
std::string normalizeLine(std::string_view raw);

// Whether the normalised form of `raw` equals `marker` (a marker holds no "@" and no lower case), without
// building the normalised line: the reader tests every line of the file against a start marker.
bool normalizedEquals(std::string_view raw, std::string_view marker);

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


namespace {

constexpr std::array<std::string_view, 8> AllSectionMarkers = {
    marker::SyncStart,   marker::SyncEnd,   marker::TimerStart, marker::TimerEnd,
    marker::ImportStart, marker::ImportEnd, marker::MftpStart,  marker::MftpEnd,
};

}  // namespace

bool mayHideMarkers(std::string_view block, char previous) {
  if (block.empty()) return false;
  // Every byte of every file passes here: one branch-free pass that the compiler turns into vector code.
  // What is found is kept in a byte, so the vector code compares sixteen bytes a step without widening
  // them to wider lanes first (that halves the instructions).
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  std::uint8_t found = (p[0] == '\n') & (static_cast<unsigned char>(previous) != '\r');
  found |= p[0] == EndOfFileByte;
  for (std::size_t i = 1; i < block.size(); ++i)
    found |= static_cast<std::uint8_t>(((p[i] == '\n') & (p[i - 1] != '\r')) | (p[i] == EndOfFileByte));
  return found != 0;
}

std::vector<UnseenMarker> findUnseenMarkers(std::string_view content) {
  std::array<bool, AllSectionMarkers.size()> seen{};
  {
    // The lines exactly as the reader sees them (cut at the first 0x1A).
    LineCursor cursor(content, false);
    while (cursor.skipToLineStartingWith("[")) {
      const std::string_view line = cursor.next();
      for (std::size_t i = 0; i < AllSectionMarkers.size(); ++i)
        seen[i] = seen[i] || normalizedEquals(line, AllSectionMarkers[i]);
    }
  }
  if (std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) return {};

  const std::size_t endOfFile = std::min(content.find(EndOfFileByte), content.size());
  std::array<std::optional<UnseenMarker>, AllSectionMarkers.size()> found;
  // Lines as a tool that also ends them at LF (and does not stop at 0x1A) shows them.
  for (std::size_t begin = 0; begin <= content.size();) {
    std::size_t end = content.find_first_of("\r\n\x1A", begin);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(begin, end - begin);
    std::size_t first = 0;
    while (first < line.size() && isBlankByte(line[first])) ++first;
    if (first < line.size() && line[first] == '[') {
      for (std::size_t i = 0; i < AllSectionMarkers.size(); ++i) {
        if (seen[i] || found[i] || !normalizedEquals(line, AllSectionMarkers[i])) continue;
        UnseenMarker unseen;
        unseen.Marker = std::string(AllSectionMarkers[i]);
        unseen.Offset = begin + first;
        unseen.Cause = unseen.Offset >= endOfFile ? UnseenCause::AfterEndOfFile : UnseenCause::LfLineEnd;
        const auto upTo = content.begin() + static_cast<std::ptrdiff_t>(std::min(unseen.Offset, endOfFile));
        unseen.Line = 1 + static_cast<std::size_t>(std::count(content.begin(), upTo, '\r'));
        found[i] = std::move(unseen);
      }
    }
    begin = end + 1;
  }
  std::vector<UnseenMarker> result;
  for (auto& f : found)
    if (f) result.push_back(std::move(*f));
  return result;
}


namespace {

constexpr int SinglePageLabel = 1;  // "Stránka:"
constexpr int RangeLabel = 2;       // "Rozsah :"

struct SectionMarkers {
  std::string_view Start;
  std::string_view End;
};

SectionMarkers markersOf(Section section) {
  switch (section) {
    case Section::Sync: return {marker::SyncStart, marker::SyncEnd};
    case Section::Import: return {marker::ImportStart, marker::ImportEnd};
    case Section::Timer: return {marker::TimerStart, marker::TimerEnd};
    case Section::Mftp: return {marker::MftpStart, marker::MftpEnd};
  }
  return {};
}

void lowerInPlace(std::string& s) { copyAsciiLower(s.data(), s.size(), s.data()); }

// A new item at the end of one of the model's lists, which the reader fills in place and takes back when
// it drops the item: the lists are long, and moving an item's texts into place cost as much as checking
// them. A full list grows to four times its size, not two: it is moved half as often, and the memory it
// leaves behind as it grows, which is first written to and then given back, is a third of what doubling
// leaves. The room it has beyond its items is address space that nothing writes to, so the system does not
// provide it until the editor adds items there.
template <typename Item>
Item& appendItem(std::vector<Item>& items) {
  if (items.size() == items.capacity()) items.reserve(std::max<std::size_t>(16, 4 * items.capacity()));
  return items.emplace_back();
}

Finding itemDropped(ItemKind item, std::string_view name, std::size_t line, DropReason reason) {
  Finding f;
  f.Kind = FindingKind::ItemDropped;
  f.Line = line;
  f.Item = item;
  f.Name = std::string(name);
  f.Reason = reason;
  return f;
}

// What the passes of one load have read of the file so far: each section's lines, from its start marker
// to where its pass stopped, in the order of the file. None of the other lines among them is a start
// marker (a section that holds one is not kept here), so a later pass looks for its own marker only in the
// rest of the file and does not read these lines again.
struct ReadSpan {
  std::uint64_t Begin = 0;
  std::uint64_t End = 0;
  std::size_t Lines = 0;   // counted only when the lines are
  bool ToFileEnd = false;  // the section had no end marker: it took the rest of the file
};

// Every line of a section that begins with "[" asks, and most are "[FOLDER] ..." or "[END]": the length
// tells the markers apart before any byte is compared.
bool isStartMarker(std::string_view line) {
  static_assert(marker::SyncStart.size() == 12 && marker::MftpStart.size() == 12 && marker::TimerStart.size() == 13 &&
                marker::ImportStart.size() == 14);
  switch (line.size()) {
    case 12: return line == marker::SyncStart || line == marker::MftpStart;
    case 13: return line == marker::TimerStart;
    case 14: return line == marker::ImportStart;
    default: return false;
  }
}

// Adds a finding for every line from the cursor on that no section pass made use of and that is not empty
// once normalised. The lines that a pass used are not normalised again.
void forEachIgnoredLine(LineCursor& cursor, const ReadFindings& findings, const std::function<void(Finding)>& note) {
  std::string line;
  while (!cursor.atEnd()) {
    const std::string_view raw = cursor.next();
    const std::size_t number = cursor.lineNumber();
    if (findings.used(number)) continue;
    normalizeLine(raw, line);
    if (line.empty()) continue;
    Finding f;
    f.Kind = isStartMarker(line) ? FindingKind::SecondSection : FindingKind::LineIgnored;
    f.Line = number;
    f.Value = line;
    f.LineText = lineAsItStands(raw);
    note(std::move(f));
  }
}

void noteIgnoredLines(LineCursor& cursor, ReadFindings& findings) {
  forEachIgnoredLine(cursor, findings, [&](Finding f) { findings.addIgnoredLine(std::move(f)); });
}

// One pass over the file for one section. The current line is always the last line read, normalised.
class SectionPass {
public:
  SectionPass(LineCursor& cursor, TCfgModel& model, ReadFindings* findings, std::vector<ReadSpan>* spans = nullptr)
      : m_cursor(cursor), m_model(model), m_findings(findings), m_spans(spans) {}

  bool run(Section section);

private:
  bool atEnd() { return m_cursor.atEnd(); }
  void readLine() {
    const std::string_view raw = m_cursor.next();
    normalizeLine(raw, m_line);
    if (m_findings) {  // counted only when someone will be told
      m_lineNo = m_cursor.lineNumber();
      m_raw = raw;
    }
    // A section that holds a start marker is not passed over by the passes after it: the marker may be theirs.
    if (m_spans && !m_holdsStartMarker && startsWith(m_line, "[")) m_holdsStartMarker = isStartMarker(m_line);
  }
  void used() {
    if (m_findings) m_findings->markUsed(m_lineNo);
  }
  void usedKey(std::string_view key) {
    if (!m_findings) return;
    m_findings->markUsed(m_lineNo);
    m_findings->setKeyLine(key, m_lineNo);
  }
  void add(Finding finding) {
    if (m_findings) m_findings->add(std::move(finding));
  }
  // A finding about the current line, which it quotes as it stands in the file.
  Finding aboutLine(FindingKind kind, std::string_view key, std::string_view value) const {
    Finding f;
    f.Kind = kind;
    f.Line = m_lineNo;
    f.Key = key;
    f.Value = std::string(value);
    f.LineText = lineAsItStands(m_raw);
    return f;
  }
  // Where in the file the line of the section's start marker begins; nullopt when there is none.
  std::optional<std::uint64_t> openSection(std::string_view startMarker);
  void keepSpan(std::uint64_t begin, std::size_t firstLine, bool toFileEnd);
  // The frame of every block: read until "[END]" or the end of the file; `handle` sees each non-empty line.
  template <typename Handler>
  void readBlock(Handler&& handle);

  void readMainBlock();
  void readFolderBlock(std::string_view name, std::size_t headerLine);
  void readImportBlock(std::string_view name, std::size_t headerLine);
  void readTimerBlock();
  void readTimerLine(std::string_view name, std::string_view job);
  void readMftpBlock(std::string_view name, std::size_t headerLine);
  void readIntegerKey(std::string_view key, std::int32_t& value, std::int32_t fallback);
  // An item read without a name gets the automatic name of its position in its list (1-based).
  void nameIfUnnamed(std::string& name, std::size_t position, ItemKind kind, std::size_t line);

  LineCursor& m_cursor;
  TCfgModel& m_model;
  ReadFindings* m_findings;
  std::vector<ReadSpan>* m_spans;
  bool m_holdsStartMarker = false;
  std::string m_line;
  std::size_t m_lineNo = 0;
  std::string_view m_raw;  // the current line as read; kept only while findings are made, until the next line
  TSyncCfgRec m_working;
  std::vector<TSyncPages> m_pageEntries;
};

std::optional<std::uint64_t> SectionPass::openSection(std::string_view startMarker) {
  // The same as reading normalised lines until one equals the marker, without normalising each line, and
  // passing over the sections that earlier passes read.
  m_line.clear();
  std::size_t nextSpan = 0;
  if (m_spans && !m_spans->empty()) m_cursor.setLimit(m_spans->front().Begin);
  for (;;) {
    while (m_cursor.skipToLineStartingWith(startMarker)) {
      const std::string_view line = m_cursor.next();
      if (normalizedEquals(line, startMarker)) {
        const std::uint64_t begin = m_cursor.offsetOf(line);
        m_cursor.setLimit(LineCursor::NoLimit);
        if (m_findings) m_lineNo = m_cursor.lineNumber();
        m_line.assign(startMarker);
        used();
        return begin;
      }
    }
    if (!m_spans || nextSpan == m_spans->size() || !m_cursor.atLimit()) return std::nullopt;
    const ReadSpan& span = (*m_spans)[nextSpan++];
    m_cursor.passOver(span.End, span.Lines, span.ToFileEnd);
    if (span.ToFileEnd || m_cursor.readFailed()) return std::nullopt;
    m_cursor.setLimit(nextSpan < m_spans->size() ? (*m_spans)[nextSpan].Begin : LineCursor::NoLimit);
  }
}

void SectionPass::keepSpan(std::uint64_t begin, std::size_t firstLine, bool toFileEnd) {
  if (!m_spans || m_holdsStartMarker || m_cursor.readFailed()) return;
  const ReadSpan span{begin, m_cursor.offset(), m_cursor.lineNumber() + 1 - firstLine, toFileEnd};
  m_spans->insert(std::upper_bound(m_spans->begin(), m_spans->end(), span,
                                   [](const ReadSpan& a, const ReadSpan& b) { return a.Begin < b.Begin; }),
                  span);
}

bool SectionPass::run(Section section) {
  const SectionMarkers markers = markersOf(section);
  const std::optional<std::uint64_t> begin = openSection(markers.Start);
  if (!begin) {
    if (m_findings) {
      Finding f;
      f.Kind = FindingKind::SectionMissing;
      f.Line = 1;
      f.In = section;
      m_findings->add(std::move(f));
    }
    return false;
  }
  const std::size_t firstLine = m_cursor.lineNumber();
  m_line.clear();
  if (section == Section::Sync) m_working = TSyncCfgRec::sectionDefaults();
  while (!atEnd() && m_line != markers.End) {
    readLine();
    if (m_line.empty()) continue;
    const std::string_view line = m_line;
    const std::size_t header = m_lineNo;
    if (line == markers.End) {
      used();
    } else if ((section == Section::Sync || section == Section::Import) && startsWith(line, marker::Folder)) {
      used();
      if (section == Section::Sync)
        readFolderBlock(splitItemName(line).Name, header);
      else
        readImportBlock(splitItemName(line).Name, header);
    } else if (section == Section::Sync && startsWith(line, marker::Main)) {
      used();
      readMainBlock();
    } else if (section == Section::Timer && startsWith(line, marker::Timer)) {
      used();
      readTimerBlock();
    } else if (section == Section::Mftp && startsWith(line, marker::Page)) {
      used();
      readMftpBlock(splitItemName(line).Name, header);
    }
  }
  if (section == Section::Sync) m_model.Main = m_working;
  keepSpan(*begin, firstLine, m_line != markers.End);
  return true;
}

template <typename Handler>
void SectionPass::readBlock(Handler&& handle) {
  while (!atEnd() && m_line != marker::End) {
    readLine();
    if (m_line.empty()) continue;
    if (m_line == marker::End) {
      used();
      continue;
    }
    handle(std::string_view(m_line));
  }
}

void SectionPass::nameIfUnnamed(std::string& name, std::size_t position, ItemKind kind, std::size_t line) {
  if (!name.empty()) return;
  name = automaticName(position);
  if (!m_findings) return;
  Finding f;
  f.Kind = FindingKind::AutomaticName;
  f.Line = line;
  f.Item = kind;
  f.Name = name;
  m_findings->add(std::move(f));
}

void SectionPass::readIntegerKey(std::string_view key, std::int32_t& value, std::int32_t fallback) {
  const std::string_view text = keyValue(m_line, key);
  if (auto number = StrToInt(text)) {
    value = *number;
    return;
  }
  value = fallback;
  if (!m_findings) return;
  Finding f = aboutLine(FindingKind::NotAnInteger, key, text);
  f.Replacement = fallback;
  m_findings->add(std::move(f));
}

void SectionPass::readMainBlock() {
  readBlock([&](std::string_view line) {
    if (startsWith(line, key::KavrenNet) || startsWith(line, key::KavrenCard)) {
      const bool net = startsWith(line, key::KavrenNet);
      const std::string_view keyText = net ? key::KavrenNet : key::KavrenCard;
      const std::string_view value = line.substr(keyText.size());  // taken exactly as it follows "="
      bool valid;
      std::size_t extra;
      if (net) {
        auto reading = readHexPairs4(value);
        m_working.Net = reading.Bytes;
        valid = reading.Valid;
        extra = reading.Extra;
      } else {
        auto reading = readHexPairs6(value);
        m_working.Card = reading.Bytes;
        valid = reading.Valid;
        extra = reading.Extra;
      }
      usedKey(keyText);
      if (m_findings && !valid) {
        m_findings->add(aboutLine(FindingKind::BadHexPair, keyText, value));
      } else if (m_findings && extra > 0) {
        Finding f = aboutLine(FindingKind::HexPairsBeyondField, keyText, value);
        f.Count = extra;
        m_findings->add(std::move(f));
      }
    } else if (startsWith(line, key::KavrenSocket)) {
      usedKey(key::KavrenSocket);
      m_working.Socket = std::string(keyValue(line, key::KavrenSocket));
    } else if (startsWith(line, key::Timer)) {
      usedKey(key::Timer);
      readIntegerKey(key::Timer, m_working.Timer, 30000);
    } else if (startsWith(line, key::InitTime)) {
      usedKey(key::InitTime);
      m_working.InitTime = std::string(keyValue(line, key::InitTime));
    } else if (startsWith(line, key::Language)) {
      usedKey(key::Language);
      m_working.Language = readLanguageCode(line.substr(key::Language.size()));
    } else if (startsWith(line, key::LoopDelay)) {
      usedKey(key::LoopDelay);
      readIntegerKey(key::LoopDelay, m_working.LoopDelay, 150);
    } else if (startsWith(line, key::ErrorLogLimit)) {
      usedKey(key::ErrorLogLimit);
      readIntegerKey(key::ErrorLogLimit, m_working.ErrorLogLimit, 150);
    }
  });
}

void SectionPass::readFolderBlock(std::string_view name, std::size_t headerLine) {
  TSyncCfgItem& item = appendItem(m_model.Folders);
  item.Name = std::string(name);  // copied before the block's lines replace the line it stands in
  std::vector<TSyncPages>& entries = m_pageEntries;  // reused: the folder gets a copy of just its size
  entries.clear();
  readBlock([&](std::string_view line) {
    if (startsWith(line, key::WorkingDir)) {
      used();
      item.WorkingDir = std::string(keyValue(line, key::WorkingDir));
    } else if (startsWith(line, key::Pages)) {
      used();
      PagesLine pages = parsePagesLine(line);
      if (!checkPages(pages.PageText)) {
        if (m_findings) m_findings->add(aboutLine(FindingKind::PageEntrySkipped, key::Pages, pages.PageText));
        return;
      }
      static const std::string rangeLabel = text(RangeLabel) + " ";
      static const std::string singleLabel = text(SinglePageLabel) + " ";
      TSyncPages& entry = entries.emplace_back();
      entry.Pages = (pages.HasMask ? rangeLabel : singleLabel) + pages.PageText;
      entry.Mask = std::move(pages.Mask);
      lowerInPlace(entry.Mask);
    }
  });
  if (item.WorkingDir.empty() || entries.empty()) {
    add(itemDropped(ItemKind::WatchedFolder, item.Name, headerLine,
                    item.WorkingDir.empty() ? DropReason::NoWorkingDir : DropReason::NoAcceptedPages));
    m_model.Folders.pop_back();
    return;
  }
  nameIfUnnamed(item.Name, m_model.Folders.size(), ItemKind::WatchedFolder, headerLine);
  lowerInPlace(item.WorkingDir);
  item.PageEntries.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

void SectionPass::readImportBlock(std::string_view name, std::size_t headerLine) {
  TImpCfgItem& item = appendItem(m_model.ImportJobs);
  item.Name = std::string(name);  // copied before the block's lines replace the line it stands in
  readBlock([&](std::string_view line) {
    if (startsWith(line, key::Source)) {
      used();
      item.Source = std::string(keyValue(line, key::Source));
    } else if (startsWith(line, key::Target)) {
      used();
      item.Target = std::string(keyValue(line, key::Target));
    } else if (startsWith(line, key::Mask)) {
      used();
      item.Mask = std::string(keyValue(line, key::Mask));
    }
  });
  if (item.Source.empty() || item.Target.empty()) {
    add(itemDropped(ItemKind::ImportJob, item.Name, headerLine,
                    item.Source.empty() ? DropReason::NoSource : DropReason::NoTarget));
    m_model.ImportJobs.pop_back();
    return;
  }
  nameIfUnnamed(item.Name, m_model.ImportJobs.size(), ItemKind::ImportJob, headerLine);
  lowerInPlace(item.Source);
  lowerInPlace(item.Target);
  lowerInPlace(item.Mask);
}

void SectionPass::readTimerBlock() {
  readBlock([&](std::string_view line) {
    const ItemNameSplit split = splitItemName(line);
    if (split.Head.empty()) return;  // nothing but a name: no job
    used();
    readTimerLine(split.Name, split.Head);
  });
}

void SectionPass::readTimerLine(std::string_view name, std::string_view job) {
  // Tokens are cut at every single blank; two blanks in a row make an empty token.
  auto nextToken = [&job]() {
    const auto blank = job.find(' ');
    std::string_view token = job.substr(0, blank);
    job = blank == std::string_view::npos ? std::string_view{} : job.substr(blank + 1);
    return token;
  };
  auto drop = [&](DropReason why, std::string_view value = {}, int field = 0) {
    if (!m_findings) return;
    Finding f = itemDropped(ItemKind::TimerJob, name, m_lineNo, why);
    f.Value = std::string(value);
    f.Field = field;
    m_findings->add(std::move(f));
  };

  // The schedule is the job's first five tokens as they stand, with the blanks between them.
  const char* const scheduleBegin = job.data();
  const char* scheduleEnd = scheduleBegin;
  for (int i = 0; i < ScheduleFieldCount; ++i) {
    const std::string_view field = nextToken();
    if (!isValidScheduleField(field)) {
      drop(DropReason::BadScheduleField, field, i);
      return;
    }
    scheduleEnd = field.data() + field.size();
  }
  const std::string_view schedule(scheduleBegin, static_cast<std::size_t>(scheduleEnd - scheduleBegin));
  const std::string_view actionToken = nextToken();
  const auto action = actionToken.empty() ? std::nullopt : actionFromCode(actionToken.front());
  if (!action) {
    drop(DropReason::BadAction, actionToken);
    return;
  }
  const std::string_view source = nextToken();
  const std::string_view target = nextToken();
  if (source.empty()) {
    drop(DropReason::NoSource);
    return;
  }
  if (target.empty() && *action != TTimerAction::Delete) {
    drop(DropReason::NoTarget);
    return;
  }
  TTimerCfgItem& item = appendItem(m_model.TimerJobs);
  item.Name = std::string(name);
  nameIfUnnamed(item.Name, m_model.TimerJobs.size(), ItemKind::TimerJob, m_lineNo);
  item.Schedule = std::string(schedule);  // a copy has just its size; assigning reserves more
  item.Action = *action;
  item.Source = asciiLower(source);
  item.Target = asciiLower(target);
}

void SectionPass::readMftpBlock(std::string_view name, std::size_t headerLine) {
  TMftpCfgItem& item = appendItem(m_model.MftpJobs);
  item.Name = std::string(name);  // copied before the block's lines replace the line it stands in
  item.Page = -1;
  item.Interval = -1;
  bool unreadable = false;
  std::string_view unreadableKey;
  std::string unreadableValue;
  readBlock([&](std::string_view line) {
    const bool isInterval = startsWith(line, key::Interval);
    if (!isInterval && !startsWith(line, key::Page)) return;
    used();
    const std::string_view keyText = isInterval ? key::Interval : key::Page;
    const std::string_view value = keyValue(line, keyText);
    if (auto number = StrToInt(value)) {
      (isInterval ? item.Interval : item.Page) = *number;
    } else if (!unreadable) {
      unreadable = true;
      unreadableKey = keyText;
      if (m_findings) unreadableValue = std::string(value);
    }
  });
  if (unreadable || item.Page == -1 || item.Interval == -1) {
    if (m_findings) {
      Finding f = itemDropped(ItemKind::MftpJob, item.Name, headerLine,
                              unreadable        ? DropReason::NotAnInteger
                              : item.Page == -1 ? DropReason::NoPage
                                                : DropReason::NoInterval);
      f.Key = unreadableKey;
      f.Value = std::move(unreadableValue);
      m_findings->add(std::move(f));
    }
    m_model.MftpJobs.pop_back();
    return;
  }
  nameIfUnnamed(item.Name, m_model.MftpJobs.size(), ItemKind::MftpJob, headerLine);
}

}  // namespace

bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings) {
  LineCursor cursor(content, findings != nullptr);
  return SectionPass(cursor, model, findings).run(section);
}

namespace {

// What a section pass may change, kept to undo a pass that the file broke off.
struct PassUndo {
  explicit PassUndo(const TCfgModel& model, const ReadFindings* findings)
      : Main(model.Main),
        Folders(model.Folders.size()),
        ImportJobs(model.ImportJobs.size()),
        TimerJobs(model.TimerJobs.size()),
        MftpJobs(model.MftpJobs.size()) {
    if (findings) Findings = *findings;
  }
  void restore(TCfgModel& model, ReadFindings* findings) {
    model.Main = std::move(Main);
    cut(model.Folders, Folders);
    cut(model.ImportJobs, ImportJobs);
    cut(model.TimerJobs, TimerJobs);
    cut(model.MftpJobs, MftpJobs);
    if (findings) *findings = std::move(*Findings);
  }
  template <typename T>
  static void cut(std::vector<T>& items, std::size_t size) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(size), items.end());
  }

  TSyncCfgRec Main;
  std::size_t Folders, ImportJobs, TimerJobs, MftpJobs;
  std::optional<ReadFindings> Findings;
};

}  // namespace

namespace {

bool readSectionObserved(Section section, std::FILE* file, TCfgModel& model, ReadFindings* findings,
                         std::size_t blockSize, SystemError* readError,
                         std::function<void(std::string_view)> observer, std::span<char> storage = {},
                         std::vector<ReadSpan>* spans = nullptr) {
  PassUndo undo(model, findings);
  LineCursor cursor(file, findings != nullptr, blockSize, storage);
  if (observer) cursor.observeBlocks(std::move(observer));
  const bool found = SectionPass(cursor, model, findings, spans).run(section);
  if (!cursor.readFailed()) return found;
  // A file that cannot be read to the section's end is not read at all, as when it cannot be opened.
  undo.restore(model, findings);
  if (readError) *readError = errnoError(cursor.readErrorCode() ? cursor.readErrorCode() : EIO);
  return false;
}

}  // namespace

bool readSection(Section section, std::FILE* file, TCfgModel& model, ReadFindings* findings, std::size_t blockSize,
                 SystemError* readError) {
  return readSectionObserved(section, file, model, findings, blockSize, readError, {});
}

void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings) {
  for (Section section : {Section::Sync, Section::Import, Section::Timer, Section::Mftp})
    before::readSection(section, content, model, findings);
}


namespace {

// What the last pass learns about the whole file, which no section pass reads to its end: its size and
// hash for the check before a save, and the markers that the reader cannot see. The last section pass
// hands it the blocks it reads; the rest of the file is read after the pass, so the bytes are read once.
struct Survey {
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;
  std::vector<UnseenMarker> Unseen;
  SystemError Error;  // the file could not be read to its end

  void take(std::string_view bytes) {
    m_hasher.update(bytes);
    m_mayHide = m_mayHide || mayHideMarkers(bytes, m_previous);
    m_previous = bytes.back();
    Size += bytes.size();
  }
  // Reads what the section pass left of the file, from where it stopped, in blocks the size of `storage`.
  void finish(std::FILE* file, std::span<char> storage);

private:
  ContentHasher m_hasher;
  bool m_mayHide = false;
  char m_previous = '\0';
};

bool readRest(std::FILE* file, const std::function<void(std::string_view)>& take, SystemError& error,
              std::span<char> block) {
  const BlockRead read = readBlocks(file, block, LineCursor::NoLimit, take);
  if (read.Failed) error = errnoError(read.Error ? read.Error : EIO);
  return !read.Failed;
}

void Survey::finish(std::FILE* file, std::span<char> storage) {
  // The section pass may have read to the end already; asking once more would only hear it again.
  if (!std::feof(file) && !readRest(
          file, [this](std::string_view bytes) { take(bytes); }, Error, storage))
    return;
  Hash = m_hasher.value();
  if (!m_mayHide) return;
  // Only a file with a lone LF or a 0x1A gets here: it is looked at whole, its lines taken both ways.
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    Error = lastSystemError();
    return;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(Size));
  if (!readRest(
          file, [&](std::string_view bytes) { content += bytes; }, Error, storage))
    return;
  Unseen = findUnseenMarkers(content);
}

// What the last pass adds to the findings once every byte has been read: the markers the reader cannot
// see, and every line that no pass made use of. The lines are read once more from the open file, under the
// same lock, so that they are the bytes the passes and the fingerprint read.
void noteUnseenAndIgnored(std::FILE* file, std::span<char> storage, const std::vector<UnseenMarker>& unseen,
                          ReadFindings& findings, SystemError& error) {
  for (const UnseenMarker& marker : unseen) {
    Finding f;
    f.Kind = FindingKind::UnseenMarker;
    f.Line = marker.Line;
    f.Value = marker.Marker;
    f.Cause = marker.Cause;
    findings.add(std::move(f));
  }
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    error = lastSystemError();
    return;
  }
  LineCursor cursor(file, true, LineCursor::DefaultBlockSize, storage);
  noteIgnoredLines(cursor, findings);
  if (cursor.readFailed()) error = errnoError(cursor.readErrorCode() ? cursor.readErrorCode() : EIO);
}

enum class Pass { Done, FileChanged };

constexpr std::uint32_t OwnerWriteBit = 0200;

// One load from the path. FileChanged: another program replaced or rewrote the file between two passes,
// so what was read mixes two versions of it and the load must start again.
Pass loadOnce(const std::string& path, TCfgModel& model, ReadFindings* findings, LoadResult& result) {
  const PathInfo info = inspectPath(path);
  if (!info.RefusedLink.empty()) {
    result.Status = LoadStatus::LinkNotFollowed;
    result.Link = info.RefusedLink;
    return Pass::Done;
  }
  if (info.Error.Code != 0) {
    result.Status = LoadStatus::ReadError;
    result.Error = info.Error;
    return Pass::Done;
  }
  result.Kind = info.Stat.Kind;
  result.Fingerprint.File = info.File;
  if (info.Stat.Kind == FileKind::Missing) {
    result.Status = LoadStatus::NoFile;
    return Pass::Done;
  }
  // Refused before the lock is touched or the file opened: a FIFO would block the open, a device would be
  // read without end.
  if (info.Stat.Kind != FileKind::Regular) {
    result.Status = LoadStatus::NotRegularFile;
    return Pass::Done;
  }

  const std::string& file = info.File;
  std::optional<FileStat> first;
  Survey survey;
  // One buffer for every pass, with room for two blocks: allocated anew for each pass, it made the heap
  // gather up its small free pieces each time.
  std::array<char, 2 * LineCursor::DefaultBlockSize> storage;
  std::vector<ReadSpan> spans;
  for (Section section : {Section::Sync, Section::Import, Section::Timer, Section::Mftp}) {
    // Another process holds the lock while it reads one section, for milliseconds, or a save of this
    // program puts its file in place: wait for it. A lock that outlasts the wait makes the load view-only,
    // whatever was read before it. Each pass opens the file anew under the locks and reads it only as far
    // as its section goes.
    ReadHold hold;
    FileStat stat;
    SystemError error;
    const ReadHold::Outcome held = hold.take(file, stat, error);
    if (held == ReadHold::Outcome::Locked) {
      result.Status = LoadStatus::Locked;
      return Pass::Done;
    }
    if (held == ReadHold::Outcome::Failed) {
      if (stat.Kind == FileKind::Missing && error.Code == ENOENT) return Pass::FileChanged;
      if (stat.Kind != FileKind::Regular && stat.Kind != FileKind::Missing) {
        result.Status = LoadStatus::NotRegularFile;
        result.Kind = stat.Kind;
      } else {
        result.Status = LoadStatus::ReadError;
        result.Error = error;
      }
      return Pass::Done;
    }
    std::FILE* const handle = hold.file();
    if (first && !sameVersion(*first, stat)) return Pass::FileChanged;
    if (!first) first = stat;
    // The cursor reads in blocks of its own: a stream buffer would only copy them once more (and look at
    // the file to size itself).
    std::setvbuf(handle, nullptr, _IONBF, 0);
    SystemError readError;
    const bool last = section == Section::Mftp;
    std::function<void(std::string_view)> observer;
    if (last) observer = [&survey](std::string_view bytes) { survey.take(bytes); };
    readSectionObserved(section, handle, model, findings, LineCursor::DefaultBlockSize, &readError, std::move(observer),
                        storage, &spans);
    if (readError.Code == 0 && last) {
      survey.finish(handle, storage);
      if (findings && survey.Error.Code == 0)
        noteUnseenAndIgnored(handle, storage, survey.Unseen, *findings, survey.Error);
    }
    // Asked while the file is held: no save of this program is at work then, so a backup is one of a save
    // that broke off (or failed to put the old content back).
    if (last) result.Backup = unfinishedSaveBackup(file, stat);
    hold.release();
    if (readError.Code != 0 || survey.Error.Code != 0) {
      result.Status = LoadStatus::ReadError;
      result.Error = readError.Code != 0 ? readError : survey.Error;
      return Pass::Done;
    }
  }

  FileFingerprint& f = result.Fingerprint;
  f.Exists = true;
  f.Size = survey.Size;
  f.Hash = survey.Hash;
  f.ModifiedNs = first->ModifiedNs;
  f.Device = first->Device;
  f.Inode = first->Inode;
  f.Owner = first->Owner;
  f.Group = first->Group;
  // Read while this load held the lock; the file was free before it.
  f.Mode = first->Mode | OwnerWriteBit;
  if (!result.Backup.empty()) {
    result.Status = LoadStatus::UnfinishedSave;
    result.Unseen = std::move(survey.Unseen);
  } else if (!survey.Unseen.empty()) {
    result.Status = LoadStatus::UnseenData;
    result.Unseen = std::move(survey.Unseen);
  } else {
    result.Status = LoadStatus::Loaded;
  }
  return Pass::Done;
}

constexpr int LoadAttempts = 3;

}  // namespace

LoadResult LoadConfig(const std::string& path, TCfgModel& model, ReadFindings* findings) {
  if (path.empty()) return {};
  // A load that has to start again starts from what the caller gave.
  const TCfgModel start = model;
  const std::optional<ReadFindings> startFindings = findings ? std::optional<ReadFindings>(*findings) : std::nullopt;
  for (int attempt = 1;; ++attempt) {
    LoadResult result;
    if (loadOnce(path, model, findings, result) == Pass::Done) return result;
    model = start;
    if (findings) *findings = *startFindings;
    if (attempt == LoadAttempts) {
      result = LoadResult{};
      result.Status = LoadStatus::ReadError;
      result.Kind = FileKind::Regular;
      result.Error.Message = "the file kept changing while it was being read";
      return result;
    }
  }
}

void forEachIgnoredLine(std::string_view content, const ReadFindings& findings,
                        const std::function<void(Finding)>& note) {
  LineCursor cursor(content);
  forEachIgnoredLine(cursor, findings, note);
}

void noteIgnoredLines(std::string_view content, ReadFindings& findings) {
  LineCursor cursor(content);
  noteIgnoredLines(cursor, findings);
}

std::string lineAsItStands(std::string_view raw) {
  // A line may be megabytes long; a quote of it never needs that much.
  constexpr std::size_t QuoteLimit = 1000;
  return std::string(trimBlanks(raw.substr(0, raw.find(';'))).substr(0, QuoteLimit));
}

}  // namespace orv::before
