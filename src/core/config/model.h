#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// All texts are byte strings in code page 1250, exactly as in orv.cfg.

// Main synchronizer settings.
struct TSyncCfgRec {
  std::array<std::uint8_t, 4> Net{};   // Kavren network number, byte 1 first
  std::array<std::uint8_t, 6> Card{};  // Kavren network card address, byte 1 first
  std::string Socket;                  // IPX socket as the hex text that was read or typed
  std::int32_t Timer = 0;              // scan interval
  std::string InitTime;                // reconfiguration time, normally "hh:mm"
  char Language = '\0';                // page language code; '\0' is outside LanguageCodes
  std::int32_t LoopDelay = 0;
  std::int32_t ErrorLogLimit = 0;      // kB

  // The record as the editor creates it: what stays when nothing of a synchronizer section is read.
  static TSyncCfgRec created() { return {}; }
  // The values a synchronizer section starts from, kept for every key the section does not carry.
  static TSyncCfgRec sectionDefaults();

  bool operator==(const TSyncCfgRec&) const = default;
};

// One page-access entry of a watched folder. Pages is the display form: an 8-character label
// (text 1 or text 2), a blank, then the page text ("150" or "100..199").
struct TSyncPages {
  std::string Pages;
  std::string Mask;

  // The page text as the writer takes it: the label cut off, blanks trimmed.
  std::string pageText() const;
  bool operator==(const TSyncPages&) const = default;
};

struct TSyncCfgItem {
  std::string Name;
  std::string WorkingDir;
  std::vector<TSyncPages> PageEntries;
  bool operator==(const TSyncCfgItem&) const = default;
};

struct TImpCfgItem {
  std::string Name;
  std::string Source;
  std::string Target;
  std::string Mask;
  bool operator==(const TImpCfgItem&) const = default;
};

enum class TTimerAction { Copy = 0, Delete = 1, Move = 2 };

struct TTimerCfgItem {
  std::string Name;
  std::string Schedule;  // five field expressions joined by single blanks
  TTimerAction Action = TTimerAction::Copy;
  std::string Source;
  std::string Target;
  bool operator==(const TTimerCfgItem&) const = default;
};

// The teletext pages, from the first to the last: what an MFTP job and a single page's access entry take.
inline constexpr int FirstTeletextPage = 100;
inline constexpr int LastTeletextPage = 899;

struct TMftpCfgItem {
  std::string Name;
  std::int32_t Page = 0;
  std::int32_t Interval = 0;
  bool operator==(const TMftpCfgItem&) const = default;
};

struct TCfgModel {
  TSyncCfgRec Main;
  std::vector<TSyncCfgItem> Folders;
  std::vector<TTimerCfgItem> TimerJobs;
  std::vector<TImpCfgItem> ImportJobs;
  std::vector<TMftpCfgItem> MftpJobs;
  bool operator==(const TCfgModel&) const = default;
};

// Page language codes; position p is entry p of the language list (texts 3 to 11).
inline constexpr std::string_view LanguageCodes = "QDFIZSCR ";
// First position of the code, or nullopt for a code outside the table.
std::optional<int> languagePosition(char code);
// The code at position p (0 to 8).
char languageCode(int position);

// Timer actions: file code, text shown in the list (texts 36 to 38) and position in the action list.
char actionCode(TTimerAction action);
std::optional<TTimerAction> actionFromCode(char code);  // C, D or M (upper case only)
std::string actionText(TTimerAction action);
std::optional<TTimerAction> actionFromText(std::string_view shownText);

// The name an unnamed item read from the file gets at 1-based position n: "#n".
std::string automaticName(std::size_t position);

}  // namespace orv
