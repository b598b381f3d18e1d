#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Lines of orv.cfg as the reader sees them: a line ends at CR, an LF right after that CR belongs to the
// line end, an LF anywhere else is an ordinary character, and a 0x1A byte ends the file.
class LineSource {
public:
  explicit LineSource(std::string_view content);

  bool atEnd() const { return m_pos >= m_text.size(); }
  // The next line without its line end; only while !atEnd(). It views the content.
  std::string_view next();
  // 1-based number of the line that next() returned last.
  std::size_t lineNumber() const { return m_lineNumber; }

private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  std::size_t m_lineNumber = 0;
};

// Characters of a normalised line kept from its first "@" on (the "@" included); the rest is cut off.
inline constexpr std::size_t NameTailLimit = 1000;

// The normalised form of a line: comment removed, trimmed of codes 0 to 32, and upper-cased up to the
// first "@" (wholly when the line holds no "@"; not at all when its only "@" stands in the comment).
// `out` is reused, as the reader normalises every line it reads.
void normalizeLine(std::string_view raw, std::string& out);
std::string normalizeLine(std::string_view raw);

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
