#pragma once

#include <string>

namespace orv {

// Language of the user interface. Texts are looked up as language * 1000 + n, so a further language
// would live at 1000 + n, 2000 + n and so on; only language 0 (Czech) exists.
inline constexpr unsigned char InterfaceLanguage = 0;

// The numbers of the texts in the table, by what each text is for. Code names a text by its id, never by
// its number.
enum class TextId : int {
  SinglePageLabel = 1,  // "Stránka:", the label of a single page's access entry
  RangeLabel = 2,       // "Rozsah :", the label of a page range's access entry
  FirstLanguage = 3,    // texts 3 to 11: the page languages, in the order of the language codes
  LastLanguage = 11,
  NewPageEntry = 12,      // "Nová položka"
  RemoveQuestion = 13,    // before a folder, a job or a page-access entry is removed
  Caution = 14,           // "Pozor", the caption of confirmations and of the locked notice
  InvalidValues = 15,     // a synchronizer field fails the check before saving
  LockedNotice = 16,      // the configuration is locked by another process
  FirstAction = 36,       // texts 36 to 38: the timer actions copy, delete and move
  IntervalStart = 39,     // "Začátek"
  SingleValue = 40,       // "Termín"
  AnyTime = 41,           // "Kdykoliv", the display of a schedule field that matches any value
  Every = 42,             // "Každých", the display word of a repeating field
  WhenOccurs = 43,        // "Když nastane", the display word of a list of values
  EmptyLogQuestion = 44,  // before the error log is emptied
  WriteFailed = 45,       // the emptied error log could not be written
};

// The text of the language at position 0 to 8 of the language list, and of the timer action at position
// 0 to 2 of the action list.
constexpr TextId languageText(int position) { return TextId(int(TextId::FirstLanguage) + position); }
constexpr TextId actionTextId(int position) { return TextId(int(TextId::FirstAction) + position); }

// The numbered user-visible text n in code page 1250, at most 1023 bytes; an unknown number gives "".
std::string text(int n);
inline std::string text(TextId id) { return text(static_cast<int>(id)); }

}  // namespace orv
