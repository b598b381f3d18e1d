#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

// Whether a value that the user typed comes back from orv.cfg unchanged after a save and the next read.
// The file has room for far less than a text field: a line ends its values at the first ";", a timer job's
// line is cut into tokens at blanks and at its first "@", and so on. The answer follows the file's grammar:
// the value is put on its line as the writer puts it and taken back as the reader takes it.
//
// Two changes are the file's rules, not losses, and count as coming back unchanged: paths and masks come
// back in lower case (A-Z only), and codes 0 to 32 at both ends of a value are trimmed.

// Every text value that the writer takes from the lists (numbers and composed schedules always survive).
enum class StoredValue {
  ItemName,      // the name of a watched folder, timer job, import job or MFTP job: after the line's "@"
  FolderPath,    // a watched folder's "WORKING DIR="
  PageText,      // a page entry's pages without their label: "150", "100..199"
  Mask,          // the "MASK=" of a page entry or of an import job
  TimerSource,   // a timer job's source, one blank-separated token of its line
  TimerTarget,   // a timer job's target, the token after the source; empty for a delete job
  ImportSource,  // an import job's "SOURCE="
  ImportTarget,  // an import job's "TARGET="
};

// What keeps a value from coming back as it was, in the order in which it is looked for.
enum class SaveBreak {
  None,
  LineEnd,        // a CR or a 0x1A byte would end the line or the file; the writer leaves them out
  Semicolon,      // ";" starts a comment: the rest of the line is lost
  Blank,          // a blank inside a timer job's path splits it into two tokens
  At,             // an "@" in a timer job's path: the job's name would begin there
  Empty,          // nothing left once trimmed: a name becomes automatic ("#n"), the item or entry is dropped
  TooLong,        // more than NameTailLimit characters from the line's first "@" on: the rest is cut off
  BlankBeforeAt,  // codes 0 to 32 just before the line's first "@" are trimmed away
  MaskKey,        // "MASK=" inside a page text: the mask would begin there
  LowerCase,      // a page text is upper-cased up to its first "@"
  RangeStart,     // a range (with "..") whose first three characters are not a number: the entry is dropped
  RangeEnd,       // a range whose characters 6 to 8 are not a number: the entry is dropped
  NotAPage,       // a page text without ".." that is not a number: the entry is dropped
  Changed,        // comes back otherwise changed (no rule above explains it)
};

struct SaveSurvival {
  SaveBreak Break = SaveBreak::None;
  // The byte of the value that breaks it, for LineEnd, Semicolon, Blank, At, BlankBeforeAt, MaskKey,
  // LowerCase and TooLong (the first byte cut off); 0 otherwise.
  std::size_t Position = 0;
  // The value as the next read gives it (lower-cased and trimmed as the file does); empty when the item
  // or the entry is dropped or gets an automatic name.
  std::string ComesBack;

  bool survives() const { return Break == SaveBreak::None; }
};

// `value` in code page 1250, as the list holds it.
SaveSurvival survivesSave(StoredValue kind, std::string_view value);

}  // namespace orv
