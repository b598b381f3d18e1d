#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orv {

// Lines of orv.cfg as the reader sees them: a line ends at CR, an LF right after that CR belongs to the
// line end, an LF anywhere else is an ordinary character, and a 0x1A byte ends the file.
//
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
inline constexpr std::size_t NameTailLimit = 1000;

// The normalised form of a line: comment removed, trimmed, and upper-cased up to the first "@" (or
// wholly, when the line holds no "@"). `out` is reused to spare allocations.
void normalizeLine(std::string_view raw, std::string& out);
std::string normalizeLine(std::string_view raw);

// Whether the normalised form of `raw` equals `marker` (a marker holds no "@" and no lower case), without
// building the normalised line: the reader tests every line of the file against a start marker.
bool normalizedEquals(std::string_view raw, std::string_view marker);

struct ItemNameSplit {
  std::string_view Head;  // up to the first "@" (the whole line when there is none)
  std::string_view Name;  // after the first "@", leading blanks removed
};
ItemNameSplit splitItemName(std::string_view line);

// Whether a page text of a "PAGES=" line is accepted.
bool checkPages(std::string_view pageText);

struct PagesLine {
  std::string PageText;
  std::string Mask;      // as in the line (the reader lower-cases it)
  bool HasMask = false;  // the line carried "MASK="
};
// Splits a normalised line that begins with "PAGES=".
PagesLine parsePagesLine(std::string_view line);

// The value of a key line: what follows the key, blanks trimmed.
std::string_view keyValue(std::string_view line, std::string_view key);

// Hex pairs of "KAVREN NET=" and "KAVREN CARD=": byte k from characters 2k-1 and 2k. A pair that is not
// two hex digits zeroes the whole field; a last single character is ignored; pairs beyond the field are
// not examined.
template <std::size_t N>
struct HexPairsReading {
  std::array<std::uint8_t, N> Bytes{};
  bool Valid = true;       // false: a pair was not hexadecimal and the field was zeroed
  std::size_t Extra = 0;   // complete pairs beyond the field, not read
};
HexPairsReading<4> readHexPairs4(std::string_view value);
HexPairsReading<6> readHexPairs6(std::string_view value);

// "LANGUAGE=": the character right after "=", a blank when that is a code 0 to 32 or missing.
char readLanguageCode(std::string_view rawValue);

// Markers and keys.
namespace marker {
inline constexpr std::string_view SyncStart = "[SYNC_START]";
inline constexpr std::string_view SyncEnd = "[SYNC_END]";
inline constexpr std::string_view TimerStart = "[TIMER_START]";
inline constexpr std::string_view TimerEnd = "[TIMER_END]";
inline constexpr std::string_view ImportStart = "[IMPORT_START]";
inline constexpr std::string_view ImportEnd = "[IMPORT_END]";
inline constexpr std::string_view MftpStart = "[MFTP_START]";
inline constexpr std::string_view MftpEnd = "[MFTP_END]";
inline constexpr std::string_view Folder = "[FOLDER]";
inline constexpr std::string_view Main = "[MAIN]";
inline constexpr std::string_view Timer = "[TIMER]";
inline constexpr std::string_view Page = "[PAGE]";
inline constexpr std::string_view End = "[END]";
}  // namespace marker

namespace key {
inline constexpr std::string_view KavrenNet = "KAVREN NET=";
inline constexpr std::string_view KavrenCard = "KAVREN CARD=";
inline constexpr std::string_view KavrenSocket = "KAVREN SOCKET=";
inline constexpr std::string_view Timer = "TIMER=";
inline constexpr std::string_view InitTime = "INIT TIME=";
inline constexpr std::string_view Language = "LANGUAGE=";
inline constexpr std::string_view LoopDelay = "LOOP DELAY=";
inline constexpr std::string_view ErrorLogLimit = "ERROR LOG LIMIT=";
inline constexpr std::string_view WorkingDir = "WORKING DIR=";
inline constexpr std::string_view Pages = "PAGES=";
inline constexpr std::string_view Mask = "MASK=";
inline constexpr std::string_view Source = "SOURCE=";
inline constexpr std::string_view Target = "TARGET=";
inline constexpr std::string_view Page = "PAGE=";
inline constexpr std::string_view Interval = "INTERVAL=";
}  // namespace key

}  // namespace orv
