#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/unseen_markers.h"

namespace orv {

enum class Section { Sync, Import, Timer, Mftp };
// In the order of a load's passes.
inline constexpr Section AllSections[] = {Section::Sync, Section::Import, Section::Timer, Section::Mftp};

// What the reader noticed while it read a file, as data: each user of it (orvcfg-cli check, the editor's
// question before it edits such a file) words it in its own language. Texts are code page 1250 bytes, as
// the file holds them.
enum class FindingKind {
  SectionMissing,       // Section: its start marker is not in the file (line 1)
  AutomaticName,        // Item, Name: an unnamed item got this automatic name
  ItemDropped,          // Item, Name (as in the file, "" when unnamed), Reason, and what the reason names
  PageEntrySkipped,     // Value: the page text of a PAGES= line that is neither a page nor a range
  NotAnInteger,         // Key, Value; Replacement: the number used instead
  BadHexPair,           // Key, Value: a pair is not two hexadecimal digits, so all bytes are read as 00
  HexPairsBeyondField,  // Key, Value; Count: the pairs beyond the field, which are not read
  LineIgnored,          // Value: the normalised line, which no section made use of
  SecondSection,        // Value: the start marker of a second copy of a section, which is never read
  UnseenMarker,         // Value: the marker; Cause: why the reader does not see it
};

enum class ItemKind { WatchedFolder, TimerJob, ImportJob, MftpJob };

// Why an item was dropped.
enum class DropReason {
  NoWorkingDir,      // watched folder: no WORKING DIR=
  NoAcceptedPages,   // watched folder: no PAGES= entry that was accepted
  NoSource,          // import job: no SOURCE=; timer job: no source path
  NoTarget,          // import job: no TARGET=; timer job: no target, which only a delete job may omit
  BadScheduleField,  // timer job: Field (0 minutes .. 4 months) holds Value, which is no schedule expression
  BadAction,         // timer job: its action Value is not C, D or M
  NotAnInteger,      // MFTP job: Key's Value is not an integer
  NoPage,            // MFTP job: no PAGE= (or it is -1)
  NoInterval,        // MFTP job: no INTERVAL= (or it is -1)
};

struct Finding {
  FindingKind Kind = FindingKind::LineIgnored;
  std::size_t Line = 0;                     // 1-based
  Section In = Section::Sync;               // the section that found it; SectionMissing: the one not found
  ItemKind Item = ItemKind::WatchedFolder;  // AutomaticName, ItemDropped
  std::string Name;                         // AutomaticName, ItemDropped
  DropReason Reason = DropReason::NoWorkingDir;
  std::string_view Key;                        // the key with its "=", as the file format names it
  std::string Value;                           // as the reader saw it: normalised, so upper case outside names
  int Field = 0;                               // BadScheduleField: 0 minutes, 1 hours, 2 weekdays, 3 days, 4 months
  std::size_t Count = 0;                       // HexPairsBeyondField
  std::int32_t Replacement = 0;                // NotAnInteger
  UnseenCause Cause = UnseenCause::LfLineEnd;  // UnseenMarker
  // The line as it stands in the file, without its comment and the blanks around it, for what concerns a
  // line rather than an item (page entries, values, ignored lines, second sections); empty otherwise.
  std::string LineText;

  bool operator==(const Finding&) const = default;
};

// What a save would not write back, so that the file loses it: everything the reader dropped, replaced,
// cut short or passed over. Automatic names and missing sections lose nothing; comments and empty lines
// are never findings (the canonical layout has its own). The editor asks before it lets the user edit a
// file that holds any of these, and orvcfg-cli check warns of exactly these.
bool isLostOnSave(FindingKind kind);

// Where a finding stands among the findings of its line: those of the sections in the order of a load's
// passes (synchronizer, import, timer, MFTP), then the markers the reader cannot see, then the note that
// no section used the line.
std::size_t placeOnLine(const Finding& finding);

class ReadFindings {
public:
  void add(Finding finding) {
    if (m_handOver)
      m_handOver(std::move(finding));
    else
      m_items.push_back(std::move(finding));
  }
  // Hands every finding to `handOver` as it is found, in place of keeping it (all() stays empty): a file
  // of millions of dropped items would take many times its size in memory as findings.
  void handOver(std::function<void(Finding)> handOver) { m_handOver = std::move(handOver); }

  // A file may hold millions of lines that no section uses; a user of the findings that shows only the
  // first of them keeps only so many (the rest are counted), and one that shows them all can go through
  // them itself (forEachIgnoredLine) instead of keeping any. By default all are kept.
  void setIgnoredLinesKept(std::size_t most) { m_ignoredLinesKept = most; }
  // `make` gives the finding, asked only when it is kept.
  template <typename Make>
  void addIgnoredLine(Make&& make) {
    if (m_ignoredLinesAdded++ < m_ignoredLinesKept)
      add(make());
    else
      ++m_ignoredLinesNotKept;
  }
  // The ignored lines that were passed over and not kept.
  std::size_t ignoredLinesNotKept() const { return m_ignoredLinesNotKept; }

  // Lines that some section made use of (markers, block headers, keys, job lines).
  void markUsed(std::size_t line) {
    if (line == 0) return;
    if (m_used.size() < line) m_used.resize(line, false);
    m_used[line - 1] = true;
  }
  bool used(std::size_t line) const { return line > 0 && line <= m_used.size() && m_used[line - 1]; }

  // The line of the last occurrence of a main-settings key, 0 when the key was not read.
  void setKeyLine(std::string_view key, std::size_t line) { m_keyLines[std::string(key)] = line; }
  std::size_t keyLine(std::string_view key) const {
    const auto it = m_keyLines.find(std::string(key));
    return it == m_keyLines.end() ? 0 : it->second;
  }

  const std::vector<Finding>& all() const { return m_items; }
  // Orders the findings by line, and on one line by placeOnLine, keeping the order in which they were found.
  void sortByLine();
  // Orders the findings from the `from`th on by placeOnLine alone, keeping the order in which they were
  // found otherwise: first all of the synchronizer section, then all of the import section, and so on.
  void sortBySection(std::size_t from);
  // The findings that a save would not write back, in the order they stand in.
  std::vector<Finding> lostOnSave() const;

private:
  std::function<void(Finding)> m_handOver;
  std::vector<Finding> m_items;
  std::vector<bool> m_used;
  std::map<std::string, std::size_t> m_keyLines;
  std::size_t m_ignoredLinesKept = static_cast<std::size_t>(-1);
  std::size_t m_ignoredLinesAdded = 0;
  std::size_t m_ignoredLinesNotKept = 0;
};

}  // namespace orv
