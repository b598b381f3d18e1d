#include "timer/schedule.h"

#include "text/ascii_text.h"
#include "text/texts.h"

namespace orv {

namespace {

constexpr std::string_view WordSeparator = ": ";

// The part of s from its (1-based) character `first` on; empty when s is shorter.
std::string_view fromCharacter(std::string_view s, std::size_t first) {
  return first - 1 < s.size() ? s.substr(first - 1) : std::string_view{};
}

// An element of a list: a value, or an interval "start-end". The start is checked as it stands (only
// leading spaces pass), the end may carry blanks on either side.
bool isListElement(std::string_view element) {
  const auto dash = element.find('-');
  if (dash == std::string_view::npos) return IsWholeNumber(element);
  return IsWholeNumber(element.substr(0, dash)) && IsWholeNumber(trimBlanks(element.substr(dash + 1)));
}

bool isList(std::string_view expression) {
  // Cutting "e," at every comma: a trailing comma in e leaves an empty last element, which fails.
  std::size_t start = 0;
  while (true) {
    const auto comma = expression.find(',', start);
    const auto end = comma == std::string_view::npos ? expression.size() : comma;
    if (!isListElement(expression.substr(start, end - start))) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

FieldBounds fieldBounds(ScheduleField field) {
  switch (field) {
    case ScheduleField::Minutes:
      return {0, 59};
    case ScheduleField::Hours:
      return {0, 23};
    case ScheduleField::Weekdays:
      return {1, 7};
    case ScheduleField::Days:
      return {1, 31};
    case ScheduleField::Months:
      return {1, 12};
  }
  return {0, 0};
}

bool isValidScheduleField(std::string_view expression) {
  if (expression == "*") return true;
  if (expression.find('/') != std::string_view::npos) return IsWholeNumber(trimBlanks(fromCharacter(expression, 3)));
  return isList(expression);
}

std::string ScheduleFieldDisplay(std::string_view expression) {
  if (expression == "*") return text(TextId::AnyTime);

  if (expression.find('/') != std::string_view::npos) {
    // The first two characters are "*/" in every composed expression and are not looked at; a file may
    // hold anything there.
    const std::string_view n = fromCharacter(expression, 3);
    if (!IsWholeNumber(trimBlanks(n))) return {};
    std::string display = text(TextId::Every);
    display += WordSeparator;
    display += n;
    return display;
  }

  if (!isList(expression)) return {};
  std::string display = text(TextId::WhenOccurs);
  display += WordSeparator;
  display += expression;
  return display;
}

DisplayReading readDisplayText(std::string_view display) {
  const std::string any = text(TextId::AnyTime);
  if (display == any) return {ScheduleForm::Any, "*"};

  // The two characters after the word (": ") are skipped unexamined.
  const std::string repeat = text(TextId::Every);
  if (startsWith(display, repeat)) {
    return {ScheduleForm::Repeat, "*/" + std::string(fromCharacter(display, repeat.size() + 3))};
  }

  const std::string list = text(TextId::WhenOccurs);
  if (startsWith(display, list)) {
    std::string rest(fromCharacter(display, list.size() + 3));
    // A list of one plain value cannot be told from the one-value form, so it comes back as that.
    const bool several = rest.find_first_of("-,") != std::string::npos;
    return {several ? ScheduleForm::SeveralValues : ScheduleForm::OneValue, std::move(rest)};
  }

  return {};
}

std::string joinSchedule(const ScheduleFields& fields) {
  std::string schedule;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) schedule += ' ';
    schedule += fields[i];
  }
  return schedule;
}

ScheduleFields splitSchedule(std::string_view schedule) {
  // Every piece ends at a blank; the blank appended to the copy ends the last one. Two blanks in a row
  // give an empty piece, and missing pieces stay empty.
  std::string rest(schedule);
  rest += ' ';
  std::string_view remaining = rest;
  ScheduleFields fields;
  for (std::string& field : fields) {
    const auto blank = remaining.find(' ');
    if (blank == std::string_view::npos) break;
    field = remaining.substr(0, blank);
    remaining.remove_prefix(blank + 1);
  }
  return fields;
}

}  // namespace orv
