/*
 * Gives the model's records their starting values and maps between the codes the file holds and
 * what the editor shows. Language codes map by their position in LanguageCodes, and timer actions
 * by a switch over C, D and M. actionFromText compares the shown text with each action's text in
 * turn, so only the exact text that actionText gives is matched.
 */
#include "config/model.h"

#include "text/ascii_text.h"
#include "text/texts.h"

namespace orv {

namespace {
constexpr std::size_t PagesLabelLength = 8;  // texts 1 and 2
}  // namespace

TSyncCfgRec TSyncCfgRec::sectionDefaults() {
  TSyncCfgRec rec;
  rec.Socket = "0000";
  rec.Timer = 30000;
  rec.InitTime = "01:30";
  rec.Language = ' ';
  rec.LoopDelay = 150;
  rec.ErrorLogLimit = 150;
  return rec;
}

std::string TSyncPages::pageText() const {
  const std::string_view pages = Pages;
  // For "Rozsah : 100..199" this cuts the 8-character label, and the trim drops the blank, giving
  // "100..199"; a text of 8 characters or fewer gives "".
  return std::string(trimBlanks(pages.size() > PagesLabelLength ? pages.substr(PagesLabelLength) : std::string_view{}));
}

std::optional<int> languagePosition(char code) {
  const auto pos = LanguageCodes.find(code);
  if (pos == std::string_view::npos) return std::nullopt;
  return static_cast<int>(pos);
}

char languageCode(int position) {
  // Any position outside 0 to 8 gives a blank, the same code as position 8.
  return (position >= 0 && position < static_cast<int>(LanguageCodes.size())) ? LanguageCodes[static_cast<std::size_t>(position)] : ' ';
}

char actionCode(TTimerAction action) {
  switch (action) {
    case TTimerAction::Copy: return 'C';
    case TTimerAction::Delete: return 'D';
    case TTimerAction::Move: return 'M';
  }
  return 'C';
}

std::optional<TTimerAction> actionFromCode(char code) {
  switch (code) {
    case 'C': return TTimerAction::Copy;
    case 'D': return TTimerAction::Delete;
    case 'M': return TTimerAction::Move;
    default: return std::nullopt;
  }
}

std::string actionText(TTimerAction action) { return text(actionTextId(static_cast<int>(action))); }

std::optional<TTimerAction> actionFromText(std::string_view shownText) {
  for (auto action : {TTimerAction::Copy, TTimerAction::Delete, TTimerAction::Move})
    if (shownText == actionText(action)) return action;
  return std::nullopt;
}

std::string automaticName(std::size_t position) {
  std::string name = "#";
  name += std::to_string(position);
  return name;
}

}  // namespace orv
