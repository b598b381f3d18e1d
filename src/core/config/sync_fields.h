#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "config/model.h"

namespace orv {

// The texts of the synchronizer page's fields: the main settings as they are edited and saved.
struct TSyncFields {
  std::array<std::string, 4> Pn{"00", "00", "00", "00"};              // network number, two hex digits each
  std::array<std::string, 6> Pc{"00", "00", "00", "00", "00", "00"};  // card address
  std::string Socket = "0000";
  std::string TimerValue = "10000";
  std::string Ck1 = "01";  // hour
  std::string Ck2 = "30";  // minute
  int LangVer = -1;        // selected position of the language list, -1 for none
  std::string DelayLoopSpin = "0";
  std::string ErrorLogLimitSpin = "0";
  bool operator==(const TSyncFields&) const = default;
};

struct SpinRange {
  int Min;
  int Max;
  int Step;
};
inline constexpr SpinRange TimerValueRange{3000, 60000, 100};
inline constexpr SpinRange DelayLoopRange{0, 500, 20};
inline constexpr SpinRange ErrorLogLimitRange{0, 1024, 50};
inline constexpr std::size_t TimeTailLimit = 20;  // characters of the minute part that the page takes

// The fields in the order in which the validation before saving checks them.
enum class SyncField { Pn1, Pn2, Pn3, Pn4, Pc1, Pc2, Pc3, Pc4, Pc5, Pc6, Socket, Ck1, Ck2 };
inline constexpr int SyncFieldCount = 13;

// Record to fields, as the page is filled when the window is first activated.
TSyncFields LoadSyncControls(const TSyncCfgRec& record);

std::string& fieldText(TSyncFields& fields, SyncField field);
const char* syncFieldName(SyncField field);  // the control's name: "Pn1", ..., "Ck2"

// Checks one field's text, first bringing it to the length the field needs (pair fields to two
// characters with leading zeros, the time fields to at least two with one leading zero), which changes
// `text`. True when the text passes.
bool checkSyncField(SyncField field, std::string& text);

// Checks the fields in order and stops at the first that fails; fields up to and including it may have
// been given leading zeros. nullopt when all pass.
std::optional<SyncField> ValidateSyncFields(TSyncFields& fields);

// The language code that "LANGUAGE=" gets: the selected entry's code; with no selection, the record's
// own code when it is a character above 32 (a code outside the table is kept), otherwise a blank.
char savedLanguageCode(const TSyncFields& fields, char recordCode);

}  // namespace orv
