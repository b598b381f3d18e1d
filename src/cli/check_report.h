#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "config/findings.h"
#include "config/model.h"
#include "config/unseen_markers.h"

namespace orv::cli {

// The lines of `orvcfg-cli check`, "FILE:LINE: warning: TEXT" or "FILE:LINE: note: TEXT", gathered until
// they can be printed in the order of the file's lines. A file of millions of dropped items gives millions
// of them, so each is kept as the few bytes it prints, in large blocks, not as a finding of its own.
class CheckLines {
public:
  // Where the notes on what a save changes stand among the lines of one file line: after the reader's
  // findings and the unseen markers (placeOnLine).
  static constexpr std::size_t SaveChangePlace = std::size(AllSections) + 1;

  // A finding of the reader, as printedFinding prints it.
  void add(const Finding& finding);
  // `text` in code page 1250, as it may quote the file; `place` orders it among the lines of `line`.
  void add(std::size_t line, std::size_t place, bool warning, std::string_view text);
  std::size_t warnings() const { return m_warnings; }

  // Orders the lines by the file's line, on one line by place and then in the order they came.
  void sort();
  std::size_t size() const { return m_entries.size(); }
  // The `i`th line: the file's line it names, and what is printed after "FILE:LINE: " (UTF-8, control
  // characters shown as \xHH, ended by LF).
  std::size_t line(std::size_t i) const { return static_cast<std::size_t>(m_entries[i].Key >> 4); }
  std::string_view printed(std::size_t i) const;

private:
  void store(std::size_t line, std::size_t place, bool warning, const std::string& printed);

  struct Entry {
    std::uint64_t Key;  // line and place
    std::uint32_t Block;
    std::uint32_t Offset;
  };
  std::deque<Entry> m_entries;
  std::vector<std::string> m_blocks;
  std::size_t m_warnings = 0;
};

// What check prints of a finding after "FILE:LINE: ": a warning when a save would not write back what it
// names, a note otherwise, ended by LF.
std::string printedFinding(const Finding& finding);

// A text of the file made safe for a terminal and converted to UTF-8: control characters (a name may hold
// an ESC or a NUL that the reader keeps) are shown as \xHH, and so are the bytes that code page 1250 leaves
// undefined, which would reach the terminal as C1 controls.
std::string printable(std::string_view cp1250);

// What the reader found, in the tool's words.
std::string describeFinding(const Finding& finding);

// "the section marker [TIMER_START] is not read: ...".
std::string describeUnseenMarker(const UnseenMarker& unseen);

// Adds notes for what the next save changes in the main settings although the reader kept it: values the
// page brings into its ranges, a time that is written differently, a code outside the language list, and
// values that the check before saving refuses. `findings` tells where the keys stand.
void noteSaveChanges(const TCfgModel& model, const ReadFindings& findings, CheckLines& lines);

}  // namespace orv::cli
