#include "text/codepage1250.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orv {

namespace {

// Code points of the bytes 0x80 to 0xFF; 0x00 to 0x7F are ASCII. The undefined bytes 0x81, 0x83, 0x88,
// 0x90 and 0x98 stand for the C1 controls of the same number, so that no byte of a file is ever lost.
constexpr std::array<char16_t, 128> HighCodePoints = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// All high code points lie below U+0800 or in U+0800..U+FFFF, so two or three UTF-8 bytes suffice.
struct Utf8Seq {
  std::array<char, 3> Bytes{};
  unsigned char Size = 0;
};

constexpr std::array<Utf8Seq, 128> makeForward() {
  std::array<Utf8Seq, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const unsigned cp = HighCodePoints[i];
    Utf8Seq& seq = table[i];
    if (cp < 0x800) {
      seq.Bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      seq.Bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      seq.Size = 2;
    } else {
      seq.Bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      seq.Bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      seq.Bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      seq.Size = 3;
    }
  }
  return table;
}
constexpr auto Forward = makeForward();

struct ReverseEntry {
  char16_t CodePoint;
  unsigned char Byte;
};

constexpr std::array<ReverseEntry, 128> makeReverse() {
  std::array<ReverseEntry, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {HighCodePoints[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(table.begin(), table.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.CodePoint < b.CodePoint; });
  return table;
}
constexpr auto Reverse = makeReverse();

// The byte for a code point at or above U+0080, or -1 when the code page has none.
int reverseLookup(char32_t cp) {
  if (cp > 0xFFFF) return -1;
  auto it = std::lower_bound(Reverse.begin(), Reverse.end(), cp,
                             [](const ReverseEntry& e, char32_t value) { return e.CodePoint < value; });
  if (it == Reverse.end() || it->CodePoint != cp) return -1;
  return it->Byte;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::string cp1250ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      const Utf8Seq& seq = Forward[b - 0x80];
      out.append(seq.Bytes.data(), seq.Size);
    }
  }
  return out;
}

// Decoding follows the usual rule for ill-formed input: each maximal prefix of a sequence that could still
// have become valid (including overlong forms, surrogates and code points beyond U+10FFFF, which are
// rejected at the byte that makes them so) becomes one replacement, and decoding goes on at the next byte.
std::string utf8ToCp1250(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }

    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
      if (lead == 0xE0) secondMin = 0xA0;  // overlong below U+0800
      if (lead == 0xED) secondMax = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
      if (lead == 0xF0) secondMin = 0x90;  // overlong below U+10000
      if (lead == 0xF4) secondMax = 0x8F;  // beyond U+10FFFF
    } else {
      out.push_back(replacement);  // a stray continuation byte or a lead byte that is never valid
      ++i;
      continue;
    }

    std::size_t used = 1;
    bool valid = true;
    while (used < length) {
      if (i + used >= size) {
        valid = false;
        break;
      }
      const auto b = static_cast<unsigned char>(utf8[i + used]);
      const bool inRange = used == 1 ? (b >= secondMin && b <= secondMax) : isContinuation(b);
      if (!inRange) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
      ++used;
    }
    i += used;
    if (!valid) {
      out.push_back(replacement);
      continue;
    }
    const int byte = reverseLookup(cp);
    out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
  }
  return out;
}

}  // namespace orv
