#include "config/reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "config/file_format.h"
#include "config/value_text.h"
#include "text/texts.h"
#include "timer/schedule.h"

namespace orv {

namespace {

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

bool isStartMarker(std::string_view line) {
  return line == marker::SyncStart || line == marker::ImportStart || line == marker::TimerStart ||
         line == marker::MftpStart;
}

void lowerInPlace(std::string& s) { copyAsciiLower(s.data(), s.size(), s.data()); }

// The lines of one section pass, each normalised as it is read, and what the findings say about them.
class SectionLines {
public:
  SectionLines(std::string_view content, ReadFindings* findings) : m_source(content), m_findings(findings) {}

  // Reads the next line; false at the end of the file.
  bool next() {
    if (m_source.atEnd()) return false;
    m_raw = m_source.next();
    normalizeLine(m_raw, m_line);
    return true;
  }
  // Reads lines up to the next that may be a start marker once normalised: its first byte after the codes
  // 0 to 32 is "[". A pass so normalises only its own section's lines, not those of the sections before it.
  bool nextBracketLine() {
    while (!m_source.atEnd()) {
      m_raw = m_source.next();
      const std::string_view start = trimLeftBlanks(m_raw);
      if (start.empty() || start.front() != '[') continue;
      normalizeLine(m_raw, m_line);
      return true;
    }
    return false;
  }
  // The line read last, normalised; it lasts until the next line is read.
  const std::string& line() const { return m_line; }
  std::size_t number() const { return m_source.lineNumber(); }

  bool noting() const { return m_findings != nullptr; }
  void add(Finding finding) const {
    if (m_findings) m_findings->add(std::move(finding));
  }
  void used() const {
    if (m_findings) m_findings->markUsed(number());
  }
  void usedKey(std::string_view key) const {
    if (!m_findings) return;
    m_findings->markUsed(number());
    m_findings->setKeyLine(key, number());
  }
  // A finding about the line read last, which it quotes as it stands in the file.
  Finding aboutLine(FindingKind kind, std::string_view key, std::string_view value) const {
    Finding f;
    f.Kind = kind;
    f.Line = number();
    f.Key = key;
    f.Value = std::string(value);
    f.LineText = lineAsItStands(m_raw);
    return f;
  }

private:
  LineSource m_source;
  ReadFindings* m_findings;
  std::string m_line;
  std::string_view m_raw;
};

Finding itemDropped(ItemKind item, std::string_view name, std::size_t line, DropReason reason) {
  Finding f;
  f.Kind = FindingKind::ItemDropped;
  f.Line = line;
  f.Item = item;
  f.Name = std::string(name);
  f.Reason = reason;
  return f;
}

// Adds `item` at the end of `items`; an item read without a name gets the automatic name of its position
// there (1-based).
template <typename Item>
void append(std::vector<Item>& items, Item item, ItemKind kind, std::size_t line, const SectionLines& lines) {
  if (item.Name.empty()) {
    item.Name = automaticName(items.size() + 1);
    Finding f;
    f.Kind = FindingKind::AutomaticName;
    f.Line = line;
    f.Item = kind;
    f.Name = item.Name;
    lines.add(std::move(f));
  }
  items.push_back(std::move(item));
}

// The lines of a block after its header, up to its "[END]" or the end of the file: `handle` sees each
// that is not empty.
template <typename Handler>
void forEachBlockLine(SectionLines& lines, Handler&& handle) {
  while (lines.next()) {
    const std::string_view line = lines.line();
    if (line.empty()) continue;
    if (line == marker::End) {
      lines.used();
      return;
    }
    handle(line);
  }
}

void readIntegerKey(const SectionLines& lines, std::string_view key, std::int32_t& value, std::int32_t fallback) {
  const std::string_view text = keyValue(lines.line(), key);
  if (auto number = StrToInt(text)) {
    value = *number;
    return;
  }
  value = fallback;
  if (!lines.noting()) return;
  Finding f = lines.aboutLine(FindingKind::NotAnInteger, key, text);
  f.Replacement = fallback;
  lines.add(std::move(f));
}

// "KAVREN NET=" and "KAVREN CARD=": the value is taken exactly as it follows "=".
void readHexKey(const SectionLines& lines, bool net, TSyncCfgRec& main) {
  const std::string_view key = net ? key::KavrenNet : key::KavrenCard;
  const std::string_view value = std::string_view(lines.line()).substr(key.size());
  bool valid;
  std::size_t extra;
  if (net) {
    const auto reading = readHexPairs4(value);
    main.Net = reading.Bytes;
    valid = reading.Valid;
    extra = reading.Extra;
  } else {
    const auto reading = readHexPairs6(value);
    main.Card = reading.Bytes;
    valid = reading.Valid;
    extra = reading.Extra;
  }
  lines.usedKey(key);
  if (!valid) {
    lines.add(lines.aboutLine(FindingKind::BadHexPair, key, value));
  } else if (extra > 0 && lines.noting()) {
    Finding f = lines.aboutLine(FindingKind::HexPairsBeyondField, key, value);
    f.Count = extra;
    lines.add(std::move(f));
  }
}

void readMainBlock(SectionLines& lines, TSyncCfgRec& main) {
  forEachBlockLine(lines, [&](std::string_view line) {
    if (startsWith(line, key::KavrenNet) || startsWith(line, key::KavrenCard)) {
      readHexKey(lines, startsWith(line, key::KavrenNet), main);
    } else if (startsWith(line, key::KavrenSocket)) {
      lines.usedKey(key::KavrenSocket);
      main.Socket = std::string(keyValue(line, key::KavrenSocket));
    } else if (startsWith(line, key::Timer)) {
      lines.usedKey(key::Timer);
      readIntegerKey(lines, key::Timer, main.Timer, 30000);
    } else if (startsWith(line, key::InitTime)) {
      lines.usedKey(key::InitTime);
      main.InitTime = std::string(keyValue(line, key::InitTime));
    } else if (startsWith(line, key::Language)) {
      lines.usedKey(key::Language);
      main.Language = readLanguageCode(line.substr(key::Language.size()));
    } else if (startsWith(line, key::LoopDelay)) {
      lines.usedKey(key::LoopDelay);
      readIntegerKey(lines, key::LoopDelay, main.LoopDelay, 150);
    } else if (startsWith(line, key::ErrorLogLimit)) {
      lines.usedKey(key::ErrorLogLimit);
      readIntegerKey(lines, key::ErrorLogLimit, main.ErrorLogLimit, 150);
    }
  });
}

// A "PAGES=" line of a watched folder: its entry, or nothing when its page text is not accepted.
std::optional<TSyncPages> readPageEntry(const SectionLines& lines, std::string_view line) {
  PagesLine pages = parsePagesLine(line);
  if (!checkPages(pages.PageText)) {
    lines.add(lines.aboutLine(FindingKind::PageEntrySkipped, key::Pages, pages.PageText));
    return std::nullopt;
  }
  static const std::string rangeLabel = text(TextId::RangeLabel) + " ";
  static const std::string singleLabel = text(TextId::SinglePageLabel) + " ";
  TSyncPages entry;
  entry.Pages = (pages.HasMask ? rangeLabel : singleLabel) + pages.PageText;
  entry.Mask = std::move(pages.Mask);
  lowerInPlace(entry.Mask);
  return entry;
}

std::optional<TSyncCfgItem> readFolderBlock(SectionLines& lines, std::string name, std::size_t header) {
  TSyncCfgItem item;
  item.Name = std::move(name);
  forEachBlockLine(lines, [&](std::string_view line) {
    if (startsWith(line, key::WorkingDir)) {
      lines.used();
      item.WorkingDir = std::string(keyValue(line, key::WorkingDir));
    } else if (startsWith(line, key::Pages)) {
      lines.used();
      if (auto entry = readPageEntry(lines, line)) item.PageEntries.push_back(std::move(*entry));
    }
  });
  if (item.WorkingDir.empty() || item.PageEntries.empty()) {
    lines.add(itemDropped(ItemKind::WatchedFolder, item.Name, header,
                          item.WorkingDir.empty() ? DropReason::NoWorkingDir : DropReason::NoAcceptedPages));
    return std::nullopt;
  }
  lowerInPlace(item.WorkingDir);
  return item;
}

std::optional<TImpCfgItem> readImportBlock(SectionLines& lines, std::string name, std::size_t header) {
  TImpCfgItem item;
  item.Name = std::move(name);
  forEachBlockLine(lines, [&](std::string_view line) {
    if (startsWith(line, key::Source)) {
      lines.used();
      item.Source = std::string(keyValue(line, key::Source));
    } else if (startsWith(line, key::Target)) {
      lines.used();
      item.Target = std::string(keyValue(line, key::Target));
    } else if (startsWith(line, key::Mask)) {
      lines.used();
      item.Mask = std::string(keyValue(line, key::Mask));
    }
  });
  if (item.Source.empty() || item.Target.empty()) {
    lines.add(itemDropped(ItemKind::ImportJob, item.Name, header,
                          item.Source.empty() ? DropReason::NoSource : DropReason::NoTarget));
    return std::nullopt;
  }
  lowerInPlace(item.Source);
  lowerInPlace(item.Target);
  lowerInPlace(item.Mask);
  return item;
}

// One job line of the timer block: "<five schedule fields> <action> <source> <target>@<name>".
std::optional<TTimerCfgItem> readTimerJob(const SectionLines& lines, std::string_view name, std::string_view job) {
  // Tokens are cut at every single blank; two blanks in a row make an empty token.
  auto nextToken = [&job]() {
    const auto blank = job.find(' ');
    std::string_view token = job.substr(0, blank);
    job = blank == std::string_view::npos ? std::string_view{} : job.substr(blank + 1);
    return token;
  };
  auto dropped = [&](DropReason why, std::string_view value = {}, int field = 0) -> std::optional<TTimerCfgItem> {
    Finding f = itemDropped(ItemKind::TimerJob, name, lines.number(), why);
    f.Value = std::string(value);
    f.Field = field;
    lines.add(std::move(f));
    return std::nullopt;
  };

  // The schedule is the job's first five tokens as they stand, with the blanks between them.
  const char* const scheduleBegin = job.data();
  const char* scheduleEnd = scheduleBegin;
  for (int i = 0; i < ScheduleFieldCount; ++i) {
    const std::string_view field = nextToken();
    if (!isValidScheduleField(field)) return dropped(DropReason::BadScheduleField, field, i);
    scheduleEnd = field.data() + field.size();
  }
  const std::string_view actionToken = nextToken();
  const auto action = actionToken.empty() ? std::nullopt : actionFromCode(actionToken.front());
  if (!action) return dropped(DropReason::BadAction, actionToken);
  const std::string_view source = nextToken();
  const std::string_view target = nextToken();
  if (source.empty()) return dropped(DropReason::NoSource);
  if (target.empty() && *action != TTimerAction::Delete) return dropped(DropReason::NoTarget);
  TTimerCfgItem item;
  item.Name = std::string(name);
  item.Schedule = std::string(scheduleBegin, static_cast<std::size_t>(scheduleEnd - scheduleBegin));
  item.Action = *action;
  item.Source = asciiLower(source);
  item.Target = asciiLower(target);
  return item;
}

void readTimerBlock(SectionLines& lines, std::vector<TTimerCfgItem>& jobs) {
  forEachBlockLine(lines, [&](std::string_view line) {
    const ItemNameSplit split = splitItemName(line);
    if (split.Head.empty()) return;  // nothing but a name: no job
    lines.used();
    if (auto job = readTimerJob(lines, split.Name, split.Head))
      append(jobs, std::move(*job), ItemKind::TimerJob, lines.number(), lines);
  });
}

std::optional<TMftpCfgItem> readMftpBlock(SectionLines& lines, std::string name, std::size_t header) {
  TMftpCfgItem item;
  item.Name = std::move(name);
  item.Page = -1;
  item.Interval = -1;
  std::optional<Finding> unreadable;  // the first value that is not an integer
  forEachBlockLine(lines, [&](std::string_view line) {
    const bool isInterval = startsWith(line, key::Interval);
    if (!isInterval && !startsWith(line, key::Page)) return;
    lines.used();
    const std::string_view keyText = isInterval ? key::Interval : key::Page;
    const std::string_view value = keyValue(line, keyText);
    if (auto number = StrToInt(value)) {
      (isInterval ? item.Interval : item.Page) = *number;
    } else if (!unreadable) {
      unreadable = itemDropped(ItemKind::MftpJob, {}, header, DropReason::NotAnInteger);
      unreadable->Key = keyText;
      unreadable->Value = std::string(value);
    }
  });
  if (unreadable || item.Page == -1 || item.Interval == -1) {
    Finding f = unreadable ? std::move(*unreadable)
                           : itemDropped(ItemKind::MftpJob, {}, header,
                                         item.Page == -1 ? DropReason::NoPage : DropReason::NoInterval);
    f.Name = item.Name;
    lines.add(std::move(f));
    return std::nullopt;
  }
  return item;
}

// Reads normalised lines up to the one that is `start`, which it marks used; false when there is none.
bool findStart(SectionLines& lines, std::string_view start) {
  while (lines.nextBracketLine()) {
    if (lines.line() != start) continue;
    lines.used();
    return true;
  }
  return false;
}

// What a line of a section begins: the section's end, a block of that section, or nothing it reads.
enum class LineKind { Other, SectionEnd, Main, Folder, Import, Timer, Mftp };

LineKind classify(Section section, std::string_view line, std::string_view end) {
  if (line == end) return LineKind::SectionEnd;
  switch (section) {
    case Section::Sync:
      if (startsWith(line, marker::Folder)) return LineKind::Folder;
      if (startsWith(line, marker::Main)) return LineKind::Main;
      break;
    case Section::Import:
      if (startsWith(line, marker::Folder)) return LineKind::Import;
      break;
    case Section::Timer:
      if (startsWith(line, marker::Timer)) return LineKind::Timer;
      break;
    case Section::Mftp:
      if (startsWith(line, marker::Page)) return LineKind::Mftp;
      break;
  }
  return LineKind::Other;
}

}  // namespace

bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings) {
  const SectionMarkers markers = markersOf(section);
  SectionLines lines(content, findings);
  if (!findStart(lines, markers.Start)) {
    Finding f;
    f.Kind = FindingKind::SectionMissing;
    f.Line = 1;
    f.In = section;
    lines.add(std::move(f));
    return false;
  }
  TSyncCfgRec main = TSyncCfgRec::sectionDefaults();
  for (bool ended = false; !ended && lines.next();) {
    const std::string_view line = lines.line();
    const std::size_t header = lines.number();
    const LineKind kind = classify(section, line, markers.End);
    if (kind != LineKind::Other) lines.used();
    switch (kind) {
      case LineKind::Other: break;
      case LineKind::SectionEnd: ended = true; break;
      case LineKind::Main: readMainBlock(lines, main); break;
      case LineKind::Folder:
        if (auto item = readFolderBlock(lines, std::string(splitItemName(line).Name), header))
          append(model.Folders, std::move(*item), ItemKind::WatchedFolder, header, lines);
        break;
      case LineKind::Import:
        if (auto item = readImportBlock(lines, std::string(splitItemName(line).Name), header))
          append(model.ImportJobs, std::move(*item), ItemKind::ImportJob, header, lines);
        break;
      case LineKind::Timer: readTimerBlock(lines, model.TimerJobs); break;
      case LineKind::Mftp:
        if (auto item = readMftpBlock(lines, std::string(splitItemName(line).Name), header))
          append(model.MftpJobs, std::move(*item), ItemKind::MftpJob, header, lines);
        break;
    }
  }
  if (section == Section::Sync) model.Main = main;
  return true;
}

void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings) {
  for (Section section : AllSections) readSection(section, content, model, findings);
}

void forEachIgnoredLine(std::string_view content, const ReadFindings& findings,
                        const std::function<void(Finding)>& note) {
  std::string line;
  for (LineSource lines(content); !lines.atEnd();) {
    const std::string_view raw = lines.next();
    if (findings.used(lines.lineNumber())) continue;
    normalizeLine(raw, line);
    if (line.empty()) continue;
    Finding f;
    f.Kind = isStartMarker(line) ? FindingKind::SecondSection : FindingKind::LineIgnored;
    f.Line = lines.lineNumber();
    f.Value = line;
    f.LineText = lineAsItStands(raw);
    note(std::move(f));
  }
}

void noteIgnoredLines(std::string_view content, ReadFindings& findings) {
  forEachIgnoredLine(content, findings, [&](Finding f) { findings.addIgnoredLine(std::move(f)); });
}

std::string lineAsItStands(std::string_view raw) {
  // A line may be megabytes long; a quote of it never needs that much.
  constexpr std::size_t QuoteLimit = 1000;
  return std::string(trimBlanks(raw.substr(0, raw.find(';'))).substr(0, QuoteLimit));
}

}  // namespace orv
