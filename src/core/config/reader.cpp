#include "config/reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "config/file_format.h"
#include "config/value_text.h"
#include "text/ascii_text.h"
#include "text/texts.h"
#include "timer/schedule.h"

namespace orv {

namespace {

void lowerInPlace(std::string& s) { copyAsciiLower(s.data(), s.size(), s.data()); }

// What a normalised line is to the sections, found once per line. Every marker begins with "[".
enum class LineKind {
  Empty,
  Other,
  SyncStart,
  SyncEnd,
  ImportStart,
  ImportEnd,
  TimerStart,
  TimerEnd,
  MftpStart,
  MftpEnd,
  BlockEnd,  // "[END]"
  Folder,    // begins with "[FOLDER]"
  Main,      // begins with "[MAIN]"
  Timer,     // begins with "[TIMER]"
  Page,      // begins with "[PAGE]"
};

LineKind classify(std::string_view line) {
  if (line.empty()) return LineKind::Empty;
  if (line.front() != '[') return LineKind::Other;
  static constexpr std::pair<std::string_view, LineKind> Whole[] = {
      {marker::End, LineKind::BlockEnd},        {marker::SyncStart, LineKind::SyncStart},
      {marker::SyncEnd, LineKind::SyncEnd},     {marker::ImportStart, LineKind::ImportStart},
      {marker::ImportEnd, LineKind::ImportEnd}, {marker::TimerStart, LineKind::TimerStart},
      {marker::TimerEnd, LineKind::TimerEnd},   {marker::MftpStart, LineKind::MftpStart},
      {marker::MftpEnd, LineKind::MftpEnd},
  };
  for (const auto& [text, kind] : Whole)
    if (line == text) return kind;
  static constexpr std::pair<std::string_view, LineKind> Beginning[] = {
      {marker::Folder, LineKind::Folder},
      {marker::Main, LineKind::Main},
      {marker::Timer, LineKind::Timer},
      {marker::Page, LineKind::Page},
  };
  for (const auto& [text, kind] : Beginning)
    if (startsWith(line, text)) return kind;
  return LineKind::Other;
}

bool isStartMarker(LineKind kind) {
  return kind == LineKind::SyncStart || kind == LineKind::ImportStart || kind == LineKind::TimerStart ||
         kind == LineKind::MftpStart;
}

// A section's start and end marker.
struct SectionKinds {
  LineKind Start;
  LineKind End;
};

SectionKinds kindsOf(Section section) {
  switch (section) {
    case Section::Sync: return {LineKind::SyncStart, LineKind::SyncEnd};
    case Section::Import: return {LineKind::ImportStart, LineKind::ImportEnd};
    case Section::Timer: return {LineKind::TimerStart, LineKind::TimerEnd};
    case Section::Mftp: return {LineKind::MftpStart, LineKind::MftpEnd};
  }
  return {};
}

// The lines of the file, each read once and normalised when a section may read it.
class FileLines {
public:
  explicit FileLines(std::string_view content) : m_source(content) {}

  // Reads the next line; false at the end of the file.
  bool next() {
    if (m_source.atEnd()) return false;
    m_raw = m_source.next();
    m_normalised = false;
    return true;
  }
  // Whether the line read last may be a marker once normalised: its first byte after the codes 0 to 32 is
  // "[". Lines that no section reads need normalising only then.
  bool mayBeMarker() const {
    const std::string_view start = trimLeftBlanks(m_raw);
    return !start.empty() && start.front() == '[';
  }
  void normalize() {
    normalizeLine(m_raw, m_line);
    m_normalised = true;
  }
  // The line read last, normalised (after normalize()); it lasts until the next line is read.
  const std::string& line() const { return m_line; }
  std::string_view raw() const { return m_raw; }
  bool normalised() const { return m_normalised; }
  std::size_t number() const { return m_source.lineNumber(); }

private:
  LineSource m_source;
  std::string_view m_raw;
  std::string m_line;
  bool m_normalised = false;
};

// The line read last as one section reads it: what it finds there is that section's finding.
class SectionLine {
public:
  SectionLine(const FileLines& lines, Section section, ReadFindings* findings)
      : m_lines(lines), m_section(section), m_findings(findings) {}

  std::string_view text() const { return m_lines.line(); }
  std::size_t number() const { return m_lines.number(); }
  bool noting() const { return m_findings != nullptr; }
  void add(Finding finding) const {
    if (!m_findings) return;
    finding.In = m_section;
    m_findings->add(std::move(finding));
  }
  // The line holds the last occurrence so far of a key of the main settings.
  void keyLine(std::string_view key) const {
    if (m_findings) m_findings->setKeyLine(key, number());
  }
  // A finding about this line, which it quotes as it stands in the file.
  Finding aboutLine(FindingKind kind, std::string_view key, std::string_view value) const {
    Finding f;
    f.Kind = kind;
    f.Line = number();
    f.Key = key;
    f.Value = std::string(value);
    f.LineText = lineAsItStands(m_lines.raw());
    return f;
  }

private:
  const FileLines& m_lines;
  Section m_section;
  ReadFindings* m_findings;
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
void append(std::vector<Item>& items, Item item, ItemKind kind, std::size_t line, const SectionLine& at) {
  if (item.Name.empty()) {
    item.Name = automaticName(items.size() + 1);
    Finding f;
    f.Kind = FindingKind::AutomaticName;
    f.Line = line;
    f.Item = kind;
    f.Name = item.Name;
    at.add(std::move(f));
  }
  items.push_back(std::move(item));
}

// Each block reader takes the lines of its block after the header, one by one, up to its "[END]" or the
// end of the file, and says of each whether it used it; empty lines never reach it. Those that build an
// item give it, or nothing when it is dropped, once the block has ended.

void readIntegerKey(const SectionLine& line, std::string_view key, std::int32_t& value, std::int32_t fallback) {
  const std::string_view text = keyValue(line.text(), key);
  if (auto number = StrToInt(text)) {
    value = *number;
    return;
  }
  value = fallback;
  if (!line.noting()) return;
  Finding f = line.aboutLine(FindingKind::NotAnInteger, key, text);
  f.Replacement = fallback;
  line.add(std::move(f));
}

// "KAVREN NET=" and "KAVREN CARD=": the value is taken exactly as it follows "=".
void readHexKey(const SectionLine& line, bool net, TSyncCfgRec& main) {
  const std::string_view key = net ? key::KavrenNet : key::KavrenCard;
  const std::string_view value = line.text().substr(key.size());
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
  line.keyLine(key);
  if (!valid) {
    line.add(line.aboutLine(FindingKind::BadHexPair, key, value));
  } else if (extra > 0 && line.noting()) {
    Finding f = line.aboutLine(FindingKind::HexPairsBeyondField, key, value);
    f.Count = extra;
    line.add(std::move(f));
  }
}

// A "[MAIN]" block: its keys set the section's main settings, a later line replacing an earlier one.
class MainBlock {
public:
  bool take(const SectionLine& at, TSyncCfgRec& main) {
    const std::string_view line = at.text();
    if (startsWith(line, key::KavrenNet) || startsWith(line, key::KavrenCard)) {
      readHexKey(at, startsWith(line, key::KavrenNet), main);
    } else if (startsWith(line, key::KavrenSocket)) {
      at.keyLine(key::KavrenSocket);
      main.Socket = std::string(keyValue(line, key::KavrenSocket));
    } else if (startsWith(line, key::Timer)) {
      at.keyLine(key::Timer);
      readIntegerKey(at, key::Timer, main.Timer, 30000);
    } else if (startsWith(line, key::InitTime)) {
      at.keyLine(key::InitTime);
      main.InitTime = std::string(keyValue(line, key::InitTime));
    } else if (startsWith(line, key::Language)) {
      at.keyLine(key::Language);
      main.Language = readLanguageCode(line.substr(key::Language.size()));
    } else if (startsWith(line, key::LoopDelay)) {
      at.keyLine(key::LoopDelay);
      readIntegerKey(at, key::LoopDelay, main.LoopDelay, 150);
    } else if (startsWith(line, key::ErrorLogLimit)) {
      at.keyLine(key::ErrorLogLimit);
      readIntegerKey(at, key::ErrorLogLimit, main.ErrorLogLimit, 150);
    } else {
      return false;
    }
    return true;
  }
};

// A "PAGES=" line of a watched folder: its entry, or nothing when its page text is not accepted.
std::optional<TSyncPages> readPageEntry(const SectionLine& at) {
  PagesLine pages = parsePagesLine(at.text());
  if (!checkPages(pages.PageText)) {
    at.add(at.aboutLine(FindingKind::PageEntrySkipped, key::Pages, pages.PageText));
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

// A "[FOLDER]" block of the synchronizer section: a watched folder.
class FolderBlock {
public:
  FolderBlock(std::string_view name, std::size_t header) : m_header(header) { m_item.Name = std::string(name); }

  bool take(const SectionLine& at) {
    const std::string_view line = at.text();
    if (startsWith(line, key::WorkingDir)) {
      m_item.WorkingDir = std::string(keyValue(line, key::WorkingDir));
    } else if (startsWith(line, key::Pages)) {
      if (auto entry = readPageEntry(at)) m_item.PageEntries.push_back(std::move(*entry));
    } else {
      return false;
    }
    return true;
  }
  std::optional<TSyncCfgItem> item(const SectionLine& at) && {
    if (m_item.WorkingDir.empty() || m_item.PageEntries.empty()) {
      at.add(itemDropped(ItemKind::WatchedFolder, m_item.Name, m_header,
                         m_item.WorkingDir.empty() ? DropReason::NoWorkingDir : DropReason::NoAcceptedPages));
      return std::nullopt;
    }
    lowerInPlace(m_item.WorkingDir);
    return std::move(m_item);
  }
  std::size_t header() const { return m_header; }

private:
  TSyncCfgItem m_item;
  std::size_t m_header;
};

// A "[FOLDER]" block of the import section: an import job.
class ImportBlock {
public:
  ImportBlock(std::string_view name, std::size_t header) : m_header(header) { m_item.Name = std::string(name); }

  bool take(const SectionLine& at) {
    const std::string_view line = at.text();
    if (startsWith(line, key::Source))
      m_item.Source = std::string(keyValue(line, key::Source));
    else if (startsWith(line, key::Target))
      m_item.Target = std::string(keyValue(line, key::Target));
    else if (startsWith(line, key::Mask))
      m_item.Mask = std::string(keyValue(line, key::Mask));
    else
      return false;
    return true;
  }
  std::optional<TImpCfgItem> item(const SectionLine& at) && {
    if (m_item.Source.empty() || m_item.Target.empty()) {
      at.add(itemDropped(ItemKind::ImportJob, m_item.Name, m_header,
                         m_item.Source.empty() ? DropReason::NoSource : DropReason::NoTarget));
      return std::nullopt;
    }
    lowerInPlace(m_item.Source);
    lowerInPlace(m_item.Target);
    lowerInPlace(m_item.Mask);
    return std::move(m_item);
  }
  std::size_t header() const { return m_header; }

private:
  TImpCfgItem m_item;
  std::size_t m_header;
};

// One job line of the timer block: "<five schedule fields> <action> <source> <target>@<name>".
std::optional<TTimerCfgItem> readTimerJob(const SectionLine& at, std::string_view name, std::string_view job) {
  // Tokens are cut at every single blank; two blanks in a row make an empty token.
  auto nextToken = [&job]() {
    const auto blank = job.find(' ');
    std::string_view token = job.substr(0, blank);
    job = blank == std::string_view::npos ? std::string_view{} : job.substr(blank + 1);
    return token;
  };
  auto dropped = [&](DropReason why, std::string_view value = {}, int field = 0) -> std::optional<TTimerCfgItem> {
    Finding f = itemDropped(ItemKind::TimerJob, name, at.number(), why);
    f.Value = std::string(value);
    f.Field = field;
    at.add(std::move(f));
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

// A "[TIMER]" block: every line of it is a timer job, added as soon as it is read.
class TimerBlock {
public:
  bool take(const SectionLine& at, std::vector<TTimerCfgItem>& jobs) {
    const ItemNameSplit split = splitItemName(at.text());
    if (split.Head.empty()) return false;  // nothing but a name: no job
    if (auto job = readTimerJob(at, split.Name, split.Head))
      append(jobs, std::move(*job), ItemKind::TimerJob, at.number(), at);
    return true;
  }
};

// A "[PAGE]" block of the MFTP section: an MFTP job.
class MftpBlock {
public:
  MftpBlock(std::string_view name, std::size_t header) : m_header(header) {
    m_item.Name = std::string(name);
    m_item.Page = -1;
    m_item.Interval = -1;
  }

  bool take(const SectionLine& at) {
    const std::string_view line = at.text();
    const bool isInterval = startsWith(line, key::Interval);
    if (!isInterval && !startsWith(line, key::Page)) return false;
    const std::string_view keyText = isInterval ? key::Interval : key::Page;
    const std::string_view value = keyValue(line, keyText);
    if (auto number = StrToInt(value)) {
      (isInterval ? m_item.Interval : m_item.Page) = *number;
    } else if (!m_unreadable) {
      m_unreadable = itemDropped(ItemKind::MftpJob, {}, m_header, DropReason::NotAnInteger);
      m_unreadable->Key = keyText;
      m_unreadable->Value = std::string(value);
    }
    return true;
  }
  std::optional<TMftpCfgItem> item(const SectionLine& at) && {
    if (m_unreadable || m_item.Page == -1 || m_item.Interval == -1) {
      Finding f = m_unreadable ? std::move(*m_unreadable)
                               : itemDropped(ItemKind::MftpJob, {}, m_header,
                                             m_item.Page == -1 ? DropReason::NoPage : DropReason::NoInterval);
      f.Name = m_item.Name;
      at.add(std::move(f));
      return std::nullopt;
    }
    return std::move(m_item);
  }
  std::size_t header() const { return m_header; }

private:
  TMftpCfgItem m_item;
  std::size_t m_header;
  std::optional<Finding> m_unreadable;  // the first value that is not an integer
};

// One section of the file: from the first line that is its start marker to its end marker or the end of
// the file. It reads the lines it is handed whatever the other sections make of them.
class SectionReader {
public:
  SectionReader(Section section, TCfgModel& model, ReadFindings* findings)
      : m_section(section), m_kinds(kindsOf(section)), m_model(model), m_findings(findings) {}

  // Whether the section is between its start marker and its end, where it reads every line.
  bool inside() const { return m_state == State::Inside; }

  // The line read last, classified; true when the section made use of it.
  bool take(const FileLines& lines, LineKind kind) {
    if (m_state == State::Ended) return false;
    if (m_state == State::BeforeStart) {
      if (kind != m_kinds.Start) return false;
      m_state = State::Inside;
      return true;
    }
    const SectionLine at(lines, m_section, m_findings);
    if (!std::holds_alternative<std::monostate>(m_block)) {
      if (kind == LineKind::Empty) return false;
      if (kind == LineKind::BlockEnd) {
        endBlock(at);
        return true;
      }
      return takeInBlock(at);
    }
    if (kind == m_kinds.End) {
      end();
      return true;
    }
    return startBlock(at, kind);
  }

  // At the end of the file: the block that is still open ends there, and so does the section. False when
  // the section's start marker never came (its part of the model stays as it was).
  bool finish(const FileLines& lines) {
    if (m_state == State::BeforeStart) {
      Finding f;
      f.Kind = FindingKind::SectionMissing;
      f.Line = 1;
      f.In = m_section;
      if (m_findings) m_findings->add(std::move(f));
      return false;
    }
    if (m_state == State::Inside) {
      endBlock(SectionLine(lines, m_section, m_findings));
      end();
    }
    return true;
  }

private:
  enum class State { BeforeStart, Inside, Ended };

  // A line outside the blocks: true when it opens one of this section's blocks.
  bool startBlock(const SectionLine& at, LineKind kind) {
    const std::size_t header = at.number();
    const auto name = [&] { return splitItemName(at.text()).Name; };
    switch (m_section) {
      case Section::Sync:
        if (kind == LineKind::Folder)
          m_block.emplace<FolderBlock>(name(), header);
        else if (kind == LineKind::Main)
          m_block.emplace<MainBlock>();
        else
          return false;
        return true;
      case Section::Import:
        if (kind != LineKind::Folder) return false;
        m_block.emplace<ImportBlock>(name(), header);
        return true;
      case Section::Timer:
        if (kind != LineKind::Timer) return false;
        m_block.emplace<TimerBlock>();
        return true;
      case Section::Mftp:
        if (kind != LineKind::Page) return false;
        m_block.emplace<MftpBlock>(name(), header);
        return true;
    }
    return false;
  }

  bool takeInBlock(const SectionLine& at) {
    if (auto* block = std::get_if<MainBlock>(&m_block)) return block->take(at, m_main);
    if (auto* block = std::get_if<FolderBlock>(&m_block)) return block->take(at);
    if (auto* block = std::get_if<ImportBlock>(&m_block)) return block->take(at);
    if (auto* block = std::get_if<TimerBlock>(&m_block)) return block->take(at, m_model.TimerJobs);
    if (auto* block = std::get_if<MftpBlock>(&m_block)) return block->take(at);
    return false;
  }

  // The open block ends (at its "[END]" or the end of the file): its item, if it has one, is added.
  void endBlock(const SectionLine& at) {
    if (auto* block = std::get_if<FolderBlock>(&m_block)) {
      const std::size_t header = block->header();
      if (auto item = std::move(*block).item(at))
        append(m_model.Folders, std::move(*item), ItemKind::WatchedFolder, header, at);
    } else if (auto* block = std::get_if<ImportBlock>(&m_block)) {
      const std::size_t header = block->header();
      if (auto item = std::move(*block).item(at))
        append(m_model.ImportJobs, std::move(*item), ItemKind::ImportJob, header, at);
    } else if (auto* block = std::get_if<MftpBlock>(&m_block)) {
      const std::size_t header = block->header();
      if (auto item = std::move(*block).item(at))
        append(m_model.MftpJobs, std::move(*item), ItemKind::MftpJob, header, at);
    }
    m_block.emplace<std::monostate>();
  }

  void end() {
    m_state = State::Ended;
    if (m_section == Section::Sync) m_model.Main = m_main;
  }

  Section m_section;
  SectionKinds m_kinds;
  TCfgModel& m_model;
  ReadFindings* m_findings;
  State m_state = State::BeforeStart;
  TSyncCfgRec m_main = TSyncCfgRec::sectionDefaults();
  std::variant<std::monostate, MainBlock, FolderBlock, ImportBlock, TimerBlock, MftpBlock> m_block;
};

// Notes the line read last, which no section used, unless it is empty once normalised.
void noteIgnored(const FileLines& lines, ReadFindings& findings) {
  const std::string_view raw = lines.raw();
  if (trimBlanks(raw.substr(0, raw.find(';'))).empty()) return;
  findings.addIgnoredLine([&] {
    const std::string line = lines.normalised() ? lines.line() : normalizeLine(raw);
    Finding f;
    f.Kind = isStartMarker(classify(line)) ? FindingKind::SecondSection : FindingKind::LineIgnored;
    f.Line = lines.number();
    f.Value = line;
    f.LineText = lineAsItStands(raw);
    return f;
  });
}

// The one pass over the lines: each line is read and normalised once and handed to every one of
// `sections`, which read it as it stands in them (sections may overlap: one that lacks its end marker
// runs to the end of the file, through the others). With `noteIgnoredLines`, a line that none of them
// used is noted. Returns, for each of `sections` in turn, whether its start marker was found.
std::array<bool, std::size(AllSections)> readLines(std::string_view content, std::span<const Section> sections,
                                                   TCfgModel& model, ReadFindings* findings, bool noteIgnoredLines) {
  const std::size_t firstFinding = findings ? findings->all().size() : 0;
  std::vector<SectionReader> readers;
  readers.reserve(sections.size());
  for (Section section : sections) readers.emplace_back(section, model, findings);
  FileLines lines(content);
  while (lines.next()) {
    // Outside every section only a start marker means anything, and it begins with "[".
    const bool inside = std::any_of(readers.begin(), readers.end(), [](const auto& r) { return r.inside(); });
    bool used = false;
    if (inside || lines.mayBeMarker()) {
      lines.normalize();
      const LineKind kind = classify(lines.line());
      for (SectionReader& reader : readers) used = reader.take(lines, kind) || used;
    }
    if (!findings) continue;
    if (used)
      findings->markUsed(lines.number());
    else if (noteIgnoredLines)
      noteIgnored(lines, *findings);
  }
  std::array<bool, std::size(AllSections)> found{};
  for (std::size_t i = 0; i < readers.size(); ++i) found[i] = readers[i].finish(lines);
  // The findings in the order of the sections, as if each had been read on its own.
  if (findings) findings->sortBySection(firstFinding);
  return found;
}

}  // namespace

bool readSection(Section section, std::string_view content, TCfgModel& model, ReadFindings* findings) {
  return readLines(content, {&section, 1}, model, findings, false)[0];
}

void readConfigContent(std::string_view content, TCfgModel& model, ReadFindings* findings) {
  readLines(content, AllSections, model, findings, false);
}

void readSections(std::string_view content, std::size_t count, TCfgModel& model, ReadFindings* findings) {
  readLines(content, std::span<const Section>(AllSections).first(std::min(count, std::size(AllSections))), model,
            findings, false);
}

std::vector<UnseenMarker> readWholeFile(std::string_view content, TCfgModel& model, ReadFindings* findings) {
  const std::size_t firstFinding = findings ? findings->all().size() : 0;
  readLines(content, AllSections, model, findings, true);
  std::vector<UnseenMarker> unseen = findUnseenMarkers(content);
  if (findings) {
    for (const UnseenMarker& marker : unseen) {
      Finding f;
      f.Kind = FindingKind::UnseenMarker;
      f.Line = marker.Line;
      f.Value = marker.Marker;
      f.Cause = marker.Cause;
      findings->add(std::move(f));
    }
    findings->sortBySection(firstFinding);
  }
  return unseen;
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
    f.Kind = isStartMarker(classify(line)) ? FindingKind::SecondSection : FindingKind::LineIgnored;
    f.Line = lines.lineNumber();
    f.Value = line;
    f.LineText = lineAsItStands(raw);
    note(std::move(f));
  }
}

void noteIgnoredLines(std::string_view content, ReadFindings& findings) {
  forEachIgnoredLine(content, findings, [&](Finding f) { findings.addIgnoredLine([&] { return std::move(f); }); });
}

std::string lineAsItStands(std::string_view raw) {
  // A line may be megabytes long; a quote of it never needs that much.
  constexpr std::size_t QuoteLimit = 1000;
  return std::string(trimBlanks(raw.substr(0, raw.find(';'))).substr(0, QuoteLimit));
}

}  // namespace orv
