#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orv {

// The five fields of a schedule, in the order of the schedule text.
enum class ScheduleField { Minutes = 0, Hours = 1, Weekdays = 2, Days = 3, Months = 4 };
inline constexpr int ScheduleFieldCount = 5;

struct FieldBounds {
  int Min;
  int Max;
};
// Bounds that the field editor lets the user compose in; neither the reader nor the display checks them.
FieldBounds fieldBounds(ScheduleField field);

// The shown form of a field expression ("Kdykoliv", "Každých: 15", "Když nastane: 1,5,10-20"), or ""
// when the expression is not valid.
std::string ScheduleFieldDisplay(std::string_view expression);
// Whether ScheduleFieldDisplay gives a non-empty text, without composing it.
bool isValidScheduleField(std::string_view expression);

// The forms in which the field editor composes a field.
enum class ScheduleForm { None, Any, Repeat, OneValue, SeveralValues };

struct DisplayReading {
  ScheduleForm Form = ScheduleForm::None;  // None: the text has no form; the editor keeps its mode
  std::string Expression;
};
// Reads a display text back into its form and expression.
DisplayReading readDisplayText(std::string_view display);

using ScheduleFields = std::array<std::string, ScheduleFieldCount>;
std::string joinSchedule(const ScheduleFields& fields);
// Missing pieces give empty (invalid) expressions; pieces after the fifth are ignored.
ScheduleFields splitSchedule(std::string_view schedule);

}  // namespace orv
