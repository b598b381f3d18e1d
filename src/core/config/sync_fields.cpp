/*
 * Turns a synchronizer record into the page's field texts, checks those texts before a save and
 * picks the language code to store. LoadSyncControls writes the card and network bytes as two hex
 * digits each, clamps the spin values to their ranges and splits the start time at its first
 * colon. ValidateSyncFields walks the fields in enum order: fieldText maps each enum value onto
 * its string, and checkSyncField pads that string in place before testing it.
 */
#include "config/sync_fields.h"

#include <algorithm>

#include "config/value_text.h"
#include "text/ascii_text.h"

namespace orv {

namespace {

std::string hexByte(std::uint8_t byte) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  // High nibble first: the byte 0x3A gives "3A".
  return {Digits[byte >> 4], Digits[byte & 0x0F]};
}

std::string clamped(std::int32_t value, const SpinRange& range) {
  // A record value outside its range is brought into it: a timer of 100 with TimerValueRange gives
  // "3000".
  return std::to_string(std::clamp(value, range.Min, range.Max));
}

bool isHexText(const std::string& text) {
  try {
    // Only whether the conversion throws matters; the converted value is discarded.
    HexToInt(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

bool isNumberWithin(const std::string& text, int low, int high) {
  const auto value = StrToInt(text);
  return value && *value >= low && *value <= high;
}

}  // namespace

TSyncFields LoadSyncControls(const TSyncCfgRec& record) {
  TSyncFields fields;
  for (std::size_t i = 0; i < fields.Pc.size(); ++i) fields.Pc[i] = hexByte(record.Card[i]);
  for (std::size_t i = 0; i < fields.Pn.size(); ++i) fields.Pn[i] = hexByte(record.Net[i]);
  fields.Socket = record.Socket;
  fields.TimerValue = clamped(record.Timer, TimerValueRange);
  const std::string_view time = record.InitTime;
  const auto colon = time.find(':');
  if (colon == std::string_view::npos) {
    fields.Ck1.clear();
    // Without a colon, the hour stays empty and the whole time, up to TimeTailLimit characters,
    // goes to the minute field.
    fields.Ck2 = std::string(trimBlanks(time.substr(0, TimeTailLimit)));
  } else {
    fields.Ck1 = std::string(trimBlanks(time.substr(0, colon)));
    fields.Ck2 = std::string(trimBlanks(time.substr(colon + 1, TimeTailLimit)));
  }
  fields.ErrorLogLimitSpin = clamped(record.ErrorLogLimit, ErrorLogLimitRange);
  fields.DelayLoopSpin = clamped(record.LoopDelay, DelayLoopRange);
  // A language that languagePosition does not find leaves the list without a selection (-1).
  fields.LangVer = languagePosition(record.Language).value_or(-1);
  return fields;
}

std::string& fieldText(TSyncFields& fields, SyncField field) {
  const int index = static_cast<int>(field);
  // Relies on the enum order: Pn1 to Pn4 are 0 to 3 and Pc1 to Pc6 are 4 to 9, so Pc3 (6) maps to
  // Pc[2].
  if (field <= SyncField::Pn4) return fields.Pn[static_cast<std::size_t>(index)];
  if (field <= SyncField::Pc6) return fields.Pc[static_cast<std::size_t>(index - static_cast<int>(SyncField::Pc1))];
  if (field == SyncField::Socket) return fields.Socket;
  return field == SyncField::Ck1 ? fields.Ck1 : fields.Ck2;
}

const char* syncFieldName(SyncField field) {
  static const char* const Names[SyncFieldCount] = {"Pn1", "Pn2", "Pn3", "Pn4", "Pc1", "Pc2", "Pc3",
                                                    "Pc4", "Pc5", "Pc6", "Socket", "Ck1", "Ck2"};
  return Names[static_cast<int>(field)];
}

bool checkSyncField(SyncField field, std::string& text) {
  switch (field) {
    case SyncField::Socket:
      return isHexText(text);
    case SyncField::Ck1:
    case SyncField::Ck2:
      // One leading zero, as the page always did: a lone 7 becomes 07, an empty field 0.
      if (text.size() < 2) text.insert(text.begin(), '0');
      return isNumberWithin(text, 0, field == SyncField::Ck1 ? 23 : 59);
    default:
      // Pair fields are joined into one hex value, so each must stay two characters wide.
      if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
      return isHexText(text);
  }
}

std::optional<SyncField> ValidateSyncFields(TSyncFields& fields) {
  for (int i = 0; i < SyncFieldCount; ++i) {
    const auto field = static_cast<SyncField>(i);
    if (!checkSyncField(field, fieldText(fields, field))) return field;
  }
  return std::nullopt;
}

char savedLanguageCode(const TSyncFields& fields, char recordCode) {
  if (fields.LangVer >= 0 && fields.LangVer < static_cast<int>(LanguageCodes.size())) return languageCode(fields.LangVer);
  // With no selection, a record code read as unsigned 0 to 32 becomes a blank, so a record code of
  // '\0' is saved as ' '.
  return static_cast<unsigned char>(recordCode) > 32 ? recordCode : ' ';
}

}  // namespace orv
