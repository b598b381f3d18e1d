#include "config/save_survival.h"

#include <optional>

#include "config/file_format.h"
#include "config/value_text.h"
#include "text/ascii_text.h"

namespace orv {

namespace {

constexpr std::size_t TimerSourceToken = 6;  // 0-based: five schedule fields, then the action code
constexpr std::size_t TimerTargetToken = 7;
const std::string_view MaskSeparator = " MASK=";

bool isTimerPath(StoredValue kind) { return kind == StoredValue::TimerSource || kind == StoredValue::TimerTarget; }
bool comesBackLowerCase(StoredValue kind) { return kind != StoredValue::ItemName && kind != StoredValue::PageText; }
bool endsLineOrFile(char c) { return c == '\r' || c == '\x1A'; }

std::string_view keyOf(StoredValue kind) {
  switch (kind) {
    case StoredValue::FolderPath:
      return key::WorkingDir;
    case StoredValue::Mask:
      return key::Mask;
    case StoredValue::ImportSource:
      return key::Source;
    case StoredValue::ImportTarget:
      return key::Target;
    default:
      return {};
  }
}

// The value as the writer puts it on its line: without the bytes that would end the line or the file.
std::string asWritten(std::string_view value) {
  std::string written;
  written.reserve(value.size());
  for (char c : value)
    if (!endsLineOrFile(c)) written += c;
  return written;
}

std::string_view trimRightBlanks(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && isBlankByte(s[end - 1])) --end;
  return s.substr(0, end);
}

// A timer job line's tokens, cut at every single blank as the reader cuts them.
std::string_view timerToken(std::string_view head, std::size_t wanted) {
  for (std::size_t i = 0; i < wanted; ++i) {
    const auto blank = head.find(' ');
    if (blank == std::string_view::npos) return {};
    head.remove_prefix(blank + 1);
  }
  return head.substr(0, head.find(' '));
}

// What the next read makes of the line that the writer makes of `value`; nullopt when the item or the
// entry is dropped. The value's neighbours on the line are ones that always come back.
std::optional<std::string> readBack(StoredValue kind, std::string_view value) {
  const std::string written = asWritten(value);
  switch (kind) {
    case StoredValue::ItemName: {
      const std::string line = normalizeLine("[FOLDER]    @" + written);
      const std::string_view name = splitItemName(line).Name;
      if (name.empty()) return std::nullopt;  // an automatic name instead
      return std::string(name);
    }
    case StoredValue::PageText: {
      // The writer trims the page text and always writes the mask key after it.
      const std::string line =
          normalizeLine(std::string(key::Pages) + std::string(trimBlanks(written)) + std::string(MaskSeparator));
      PagesLine pages = parsePagesLine(line);
      if (!checkPages(pages.PageText)) return std::nullopt;
      return std::move(pages.PageText);
    }
    case StoredValue::TimerSource:
    case StoredValue::TimerTarget: {
      const bool source = kind == StoredValue::TimerSource;
      const std::string line =
          normalizeLine("* * * * * C " + (source ? written : "x") + " " + (source ? "x" : written) + "    @x");
      const std::string_view head = splitItemName(line).Head;
      // A source must also leave the target where it was.
      if (source && (timerToken(head, TimerSourceToken).empty() || timerToken(head, TimerTargetToken) != "X"))
        return std::nullopt;
      return asciiLower(timerToken(head, source ? TimerSourceToken : TimerTargetToken));
    }
    default: {
      const std::string_view key = keyOf(kind);
      const std::string line = normalizeLine(std::string(key) + written);
      if (!startsWith(line, key)) return std::nullopt;
      std::string read = asciiLower(keyValue(line, key));
      if (read.empty() && kind != StoredValue::Mask) return std::nullopt;
      return read;
    }
  }
  return std::nullopt;
}

SaveSurvival broken(SaveBreak why, std::size_t position = 0) { return {why, position, {}}; }

// Why a value that does not come back unchanged breaks: the first rule of the grammar that it runs into.
SaveSurvival explain(StoredValue kind, std::string_view value) {
  const std::string_view core = trimBlanks(value);
  const std::size_t lead = static_cast<std::size_t>(core.data() - value.data());
  for (std::size_t i = 0; i < core.size(); ++i)
    if (endsLineOrFile(core[i])) return broken(SaveBreak::LineEnd, lead + i);
  if (const auto semicolon = value.find(';'); semicolon != std::string_view::npos)
    return broken(SaveBreak::Semicolon, semicolon);
  if (isTimerPath(kind)) {
    if (const auto at = value.find_first_of(" @"); at != std::string_view::npos)
      return broken(value[at] == ' ' ? SaveBreak::Blank : SaveBreak::At, at);
    return broken(SaveBreak::Changed);
  }

  const std::string written = asWritten(value);
  if (kind == StoredValue::ItemName) {
    // The line keeps the "@" and what follows it up to the limit.
    if (trimRightBlanks(written).size() + 1 > NameTailLimit) return broken(SaveBreak::TooLong, NameTailLimit - 1);
    return broken(SaveBreak::Changed);
  }

  // A path, a mask or a page text stands before the line's first "@" up to its own "@".
  const std::string_view text = kind == StoredValue::PageText ? trimBlanks(written) : std::string_view(written);
  const std::size_t offset = static_cast<std::size_t>(text.data() - written.data());
  const std::size_t at = text.find('@');
  if (at != std::string_view::npos) {
    const std::size_t lineRest = kind == StoredValue::PageText ? MaskSeparator.size() : 0;
    if (trimRightBlanks(text).size() - at + lineRest > NameTailLimit)
      return broken(SaveBreak::TooLong, offset + at + NameTailLimit);
    std::size_t blanks = at;
    while (blanks > 0 && isBlankByte(text[blanks - 1])) --blanks;
    if (blanks < at && !trimLeftBlanks(text.substr(0, at)).empty())
      return broken(SaveBreak::BlankBeforeAt, offset + blanks);
  }
  if (kind != StoredValue::PageText) return broken(SaveBreak::Changed);

  // The page text as the reader sees it: upper case up to its first "@".
  std::string normalised(text);
  for (std::size_t i = 0; i < normalised.size() && i < at; ++i) normalised[i] = asciiUpper(normalised[i]);
  if (const auto maskKey = normalised.find(key::Mask); maskKey != std::string::npos)
    return broken(SaveBreak::MaskKey, offset + maskKey);
  for (std::size_t i = 0; i < text.size() && i < at; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') return broken(SaveBreak::LowerCase, offset + i);
  if (normalised.find("..") == std::string::npos) return broken(SaveBreak::NotAPage);
  if (!StrToInt(std::string_view(normalised).substr(0, 3))) return broken(SaveBreak::RangeStart);
  if (normalised.size() <= 5 || !StrToInt(std::string_view(normalised).substr(5, 3)))
    return broken(SaveBreak::RangeEnd);
  return broken(SaveBreak::Changed);
}

}  // namespace

SaveSurvival survivesSave(StoredValue kind, std::string_view value) {
  if (kind != StoredValue::Mask && trimBlanks(value).empty()) return broken(SaveBreak::Empty);
  std::optional<std::string> back = readBack(kind, value);
  if (back) {
    const std::string asTyped = comesBackLowerCase(kind) ? asciiLower(value) : std::string(value);
    if (*back == asTyped || *back == trimBlanks(asTyped)) return {SaveBreak::None, 0, std::move(*back)};
  }
  return explain(kind, value);
}

}  // namespace orv
