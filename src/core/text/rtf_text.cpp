#include "text/rtf_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "text/codepage1250.h"

namespace orv {

namespace {

// Groups whose content is not part of the visible text. Sorted for binary search.
constexpr std::array<std::string_view, 36> SkippedDestinations = {
    "aftncn",
    "aftnsep",
    "aftnsepc",
    "bkmkend",
    "bkmkstart",
    "colorschememapping",
    "colortbl",
    "datastore",
    "filetbl",
    "fldinst",
    "fonttbl",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "ftncn",
    "ftnsep",
    "ftnsepc",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "latentstyles",
    "listoverridetable",
    "listtable",
    "objdata",
    "pict",
    "revtbl",
    "rsidtbl",
    "shpinst",
    "stylesheet",
    "tc",
    "themedata",
    "xe",
    "xmlnstbl",
};
// Keeps the binary search correct: a name added out of order fails the build.
static_assert(std::is_sorted(SkippedDestinations.begin(), SkippedDestinations.end()));

bool isSkippedDestination(std::string_view word) {
  return std::binary_search(SkippedDestinations.begin(), SkippedDestinations.end(), word);
}

constexpr char32_t Replacement = 0xFFFD;

// Numbers in the source can be arbitrarily long; the value stops growing here, which is far beyond any
// meaningful parameter and keeps the arithmetic clear of overflow.
constexpr std::int64_t ParamCap = 1'000'000'000'000;

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes one code point as one to four UTF-8 bytes; for example, U+2014 becomes E2 80 94.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// What a group inherits from its parent and restores when it closes.
struct GroupState {
  // Set by \* or by a skipped destination. Nested groups inherit it, because "{" pushes a copy and
  // m_group keeps its value.
  bool Skip = false;
  std::int64_t FallbackLength = 1;  // \ucN
};

class Reader {
public:
  explicit Reader(std::string_view rtf) : m_in(rtf) {}

  // Stops at the end of input or as soon as the outermost group closes. The final flush converts
  // bytes still pending and turns a waiting high surrogate into U+FFFD.
  std::string run() {
    while (m_pos < m_in.size() && !m_documentClosed) step();
    flush();
    // The last paragraph's mark closes that paragraph; it does not open an empty line after it.
    if (!m_out.empty() && m_out.back() == '\n') m_out.pop_back();
    return std::move(m_out);
  }

private:
  void step() {
    const auto c = static_cast<unsigned char>(m_in[m_pos++]);
    switch (c) {
      case '{':
        // A brace ends any fallback skipping, so the group starts with none pending.
        m_fallbackLeft = 0;
        m_outer.push_back(m_group);
        break;
      case '}':
        m_fallbackLeft = 0;
        // A "}" with no open group is ignored, so braces that close before anything opens change
        // nothing.
        if (m_outer.empty()) break;  // a stray closing brace
        m_group = m_outer.back();
        m_outer.pop_back();
        // For example, "{\rtf1 a}\r\n" stops reading at the "}", so the trailing bytes are never
        // looked at.
        if (m_outer.empty()) m_documentClosed = true;
        break;
      case '\\':
        readControl();
        break;
      // These bytes are dropped without using up a fallback character.
      case '\r':
      case '\n':
      case '\0':
        break;
      default:
        if (consumeFallback()) break;
        emitByte(c);
        break;
    }
  }

  // After "\": a control word, \'hh or a control symbol.
  void readControl() {
    // A backslash at the very end of the input is dropped.
    if (m_pos >= m_in.size()) return;
    const auto c = static_cast<unsigned char>(m_in[m_pos]);
    if (isAsciiLetter(c)) {
      readControlWord();
    } else if (c == '\'') {
      ++m_pos;
      readHexEscape();
    } else {
      ++m_pos;
      controlSymbol(c);
    }
  }

  void readControlWord() {
    const std::size_t start = m_pos;
    while (m_pos < m_in.size() && isAsciiLetter(static_cast<unsigned char>(m_in[m_pos]))) ++m_pos;
    const std::string_view word = m_in.substr(start, m_pos - start);

    bool hasParam = false;
    std::int64_t param = 0;
    bool negative = false;
    // A minus counts only when a digit follows it, so in "\li-x" the "-" stays text.
    if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && isDigit(static_cast<unsigned char>(m_in[m_pos + 1]))) {
      negative = true;
      ++m_pos;
    }
    while (m_pos < m_in.size() && isDigit(static_cast<unsigned char>(m_in[m_pos]))) {
      hasParam = true;
      // Further digits are still consumed, but the value stops growing once it reaches ParamCap,
      // so it stays well below the int64 limit.
      if (param < ParamCap) param = param * 10 + (m_in[m_pos] - '0');
      ++m_pos;
    }
    if (negative) param = -param;
    // Only one space is the delimiter; a second space is text.
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;

    controlWord(word, hasParam, param);
  }

  void readHexEscape() {
    if (m_pos + 1 < m_in.size()) {
      const int high = hexValue(static_cast<unsigned char>(m_in[m_pos]));
      const int low = hexValue(static_cast<unsigned char>(m_in[m_pos + 1]));
      // Two hex digits give one byte, which goes through the pending buffer like any other text
      // byte.
      if (high >= 0 && low >= 0) {
        m_pos += 2;
        if (consumeFallback()) return;
        emitByte(static_cast<unsigned char>(high * 16 + low));
        return;
      }
    }
    // An incomplete escape is dropped; what follows it is read as usual.
    consumeFallback();
  }

  void controlSymbol(unsigned char c) {
    // Each control symbol is one fallback character, even one that produces nothing.
    if (consumeFallback()) return;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        emitByte(c);
        break;
      case '~':
        emitCodePoint(0x00A0);
        break;
      case '_':
        emitByte('-');
        break;
      case '*':
        // Only the rest of this group is hidden; text emitted earlier in the same group stays.
        m_group.Skip = true;
        break;
      case '\r':
      case '\n':
        emitByte('\n');
        break;
      default:  // \- and the symbols that carry no text
        break;
    }
  }

  void controlWord(std::string_view word, bool hasParam, std::int64_t param) {
    if (word == "bin") {
      // Raw bytes follow; they may contain anything, braces included, so they are stepped over unread.
      const std::size_t left = m_in.size() - m_pos;
      const std::size_t length =
          hasParam && param > 0
              ? static_cast<std::size_t>(std::min<std::int64_t>(param, static_cast<std::int64_t>(left)))
              : 0;
      m_pos += length;
      consumeFallback();
      return;
    }
    // Any other control word, even an unknown one, is one fallback character and then does
    // nothing.
    if (consumeFallback()) return;
    if (isSkippedDestination(word)) {
      // The flag is set on the group the word appears in, so "{\fonttbl ...}" is dropped up to its
      // own closing brace.
      m_group.Skip = true;
      return;
    }
    if (word == "par" || word == "line") {
      emitByte('\n');
    } else if (word == "tab") {
      emitByte('\t');
    } else if (word == "uc") {
      m_group.FallbackLength = hasParam ? std::max<std::int64_t>(param, 0) : 1;
    } else if (word == "u") {
      if (!hasParam) return;
      emitUtf16Unit(param);
      m_fallbackLeft = m_group.FallbackLength;
    } else if (word == "emdash") {
      emitCodePoint(0x2014);
    } else if (word == "endash") {
      emitCodePoint(0x2013);
    } else if (word == "bullet") {
      emitCodePoint(0x2022);
    } else if (word == "lquote") {
      emitCodePoint(0x2018);
    } else if (word == "rquote") {
      emitCodePoint(0x2019);
    } else if (word == "ldblquote") {
      emitCodePoint(0x201C);
    } else if (word == "rdblquote") {
      emitCodePoint(0x201D);
    }
  }

  // True when the current character is one of a \uN's fallback characters and must be skipped.
  bool consumeFallback() {
    if (m_fallbackLeft <= 0) return false;
    --m_fallbackLeft;
    return true;
  }

  void emitUtf16Unit(std::int64_t n) {
    if (m_group.Skip) return;
    if (n < -32768 || n > 65535) {
      emitCodePoint(Replacement);
      return;
    }
    const auto unit = static_cast<char32_t>(n < 0 ? n + 65536 : n);
    // A high unit 55357 (0xD83D) followed by 56832 (0xDE00) joins to 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600. A low unit with no high one waiting goes to emitCodePoint, which replaces
    // it with U+FFFD.
    if (unit >= 0xDC00 && unit <= 0xDFFF && m_highSurrogate != 0) {
      const char32_t joined = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
      m_highSurrogate = 0;
      emitCodePoint(joined);
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      // Pending bytes are written before the surrogate waits. The flush also turns an earlier
      // waiting high surrogate into U+FFFD, so two high surrogates in a row give one replacement
      // and the second waits.
      flush();
      m_highSurrogate = unit;
    } else {
      emitCodePoint(unit);
    }
  }

  void emitCodePoint(char32_t cp) {
    if (m_group.Skip) return;
    // Flushing first keeps pending text bytes ahead of this character in the output.
    flush();
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = Replacement;
    if (cp != 0) appendUtf8(m_out, cp);
  }

  // Code page 1250 bytes wait in m_pending, so runs of \'hh and text go through one conversion.
  void emitByte(unsigned char b) {
    if (m_group.Skip) return;
    // A text byte breaks a waiting surrogate pair, which is written as U+FFFD before the byte.
    // Because of this, m_pending never gains bytes while a high surrogate waits.
    flushSurrogate();
    // A NUL from \'00 is dropped.
    if (b != 0) m_pending.push_back(static_cast<char>(b));
  }

  void flushSurrogate() {
    if (m_highSurrogate == 0) return;
    m_highSurrogate = 0;
    appendUtf8(m_out, Replacement);
  }

  // Pending bytes go out before the surrogate's replacement. This keeps source order, because
  // bytes only gather while no surrogate is waiting.
  void flush() {
    if (!m_pending.empty()) {
      m_out += cp1250ToUtf8(m_pending);
      m_pending.clear();
    }
    flushSurrogate();
  }

  // A view of the caller's input, which must outlive the Reader.
  std::string_view m_in;
  std::size_t m_pos = 0;
  GroupState m_group;
  std::vector<GroupState> m_outer;  // the states of the enclosing groups, innermost last
  bool m_documentClosed = false;
  std::int64_t m_fallbackLeft = 0;
  // 0 means no high surrogate is waiting.
  char32_t m_highSurrogate = 0;
  std::string m_pending;
  std::string m_out;
};

}  // namespace

// Needs the exact lowercase prefix; input shorter than five bytes is compared as it stands and
// simply fails.
bool isRichText(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

// Each call builds a fresh Reader, so calls share no state.
std::string rtfToPlainUtf8(std::string_view rtf) { return Reader(rtf).run(); }

}  // namespace orv
