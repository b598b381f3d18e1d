// libFuzzer target: any bytes as orv.cfg. Beyond "no crash, no sanitizer report, no hang" it checks that
// a save is a fixed point: formatting what was read, reading that back and formatting again gives the
// same bytes, and the model read back from the first output equals the model read from the second.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"

namespace {

std::string save(const orv::TCfgModel& model, bool& valid) {
  orv::TSyncFields fields = orv::LoadSyncControls(model.Main);
  valid = !orv::ValidateSyncFields(fields).has_value();
  std::tm fixed{};
  fixed.tm_year = 101;
  fixed.tm_mday = 1;
  return orv::formatConfig(model, fields, fixed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  orv::TCfgModel first;
  orv::ReadFindings findings;
  orv::readConfigContent(input, first, &findings);
  orv::noteIgnoredLines(input, findings);

  bool valid = false;
  const std::string once = save(first, valid);
  if (!valid) return 0;  // the editor would refuse to save this

  orv::TCfgModel second;
  orv::readConfigContent(once, second);
  bool validAgain = false;
  const std::string twice = save(second, validAgain);
  if (!validAgain || twice != once) std::abort();

  orv::TCfgModel third;
  orv::readConfigContent(twice, third);
  if (!(third == second)) std::abort();
  return 0;
}
