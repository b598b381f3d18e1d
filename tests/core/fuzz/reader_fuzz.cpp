// libFuzzer target: any bytes as orv.cfg. Beyond "no crash, no sanitizer report, no hang" it checks that
// the bytes read the same from memory and from a file in blocks of 1 to 16 bytes (larger ones for inputs
// beyond 4 KiB), and that a save is a
// fixed point: formatting what was read, reading that back and formatting again gives the
// same bytes, and the model read back from the first output equals the model read from the second. The
// search for section markers the reader cannot see finds them only where a lone LF or a 0x1A is, and never
// in what the editor writes.
// Known exceptions, where the first save changes what the next read sees and the second save is the fixed
// point: an empty hour or minute is saved as "0" (the check before saving puts one "0" in front of a
// short field), which the next save writes as "00"; a timer path that ends in a control character and
// stands last before the job's name loses that character, because the reader trims the job part; and
// lower-case letters that a line whose only "@" is in its comment kept in a value the reader does not
// lower-case (a page text, a schedule expression, the language code) are upper-cased by the next read,
// as on every line without "@".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "config/atomic_file.h"
#include "config/reader.h"
#include "config/unseen_markers.h"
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

bool sameFindings(const orv::ReadFindings& a, const orv::ReadFindings& b) { return a.all() == b.all(); }

// The four section passes reading the bytes as a file, each from its start, in small blocks.
void readInBlocks(const std::uint8_t* data, std::size_t size, std::size_t block, orv::TCfgModel& model,
                  orv::ReadFindings& findings) {
  for (orv::Section section : {orv::Section::Sync, orv::Section::Import, orv::Section::Timer, orv::Section::Mftp}) {
    const orv::FileHandle file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
    if (!file) std::abort();
    orv::readSection(section, file.get(), model, &findings, block);
  }
}

bool endsInControl(const std::string& path) { return !path.empty() && static_cast<unsigned char>(path.back()) <= 32; }

bool hasLowerCase(std::string_view text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

bool firstSaveMayChange(const orv::TCfgModel& model) {
  const orv::TSyncFields shown = orv::LoadSyncControls(model.Main);
  if (shown.Ck1.empty() || shown.Ck2.empty()) return true;
  if (hasLowerCase(std::string_view(&model.Main.Language, 1))) return true;
  for (const auto& job : model.TimerJobs)
    if (endsInControl(job.Target.empty() ? job.Source : job.Target) || hasLowerCase(job.Schedule)) return true;
  for (const auto& folder : model.Folders)
    for (const auto& entry : folder.PageEntries)
      if (hasLowerCase(entry.pageText())) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  orv::TCfgModel first;
  orv::ReadFindings findings;
  orv::readConfigContent(input, first, &findings);
  orv::noteIgnoredLines(input, findings);

  if (size > 0) {  // fmemopen wants at least one byte
    orv::TCfgModel blocks;
    orv::ReadFindings blockFindings;
    // Blocks of 1 to 16 bytes; a long input in proportionally larger ones, so that a run stays short.
    readInBlocks(data, size, (1 + data[size - 1] % 16) * (1 + size / 4096), blocks, blockFindings);
    orv::noteIgnoredLines(input, blockFindings);
    if (!(blocks == first) || !sameFindings(blockFindings, findings)) std::abort();
  }

  // Only a lone LF or a 0x1A can hide a section marker from the reader.
  const std::vector<orv::UnseenMarker> unseen = orv::findUnseenMarkers(input);
  if (!unseen.empty() && !orv::mayHideMarkers(input, '\0')) std::abort();
  for (const auto& marker : unseen)
    if (marker.Offset >= size || marker.Line == 0) std::abort();

  bool valid = false;
  const std::string once = save(first, valid);
  if (!valid) return 0;  // the editor would refuse to save this
  // The editor's own file hides nothing from its reader.
  if (!orv::findUnseenMarkers(once).empty()) std::abort();

  orv::TCfgModel second;
  orv::readConfigContent(once, second);
  bool validAgain = false;
  const std::string twice = save(second, validAgain);
  if (!validAgain) std::abort();
  const bool mayChange = firstSaveMayChange(first);
  if (twice != once && !mayChange) std::abort();

  orv::TCfgModel third;
  orv::readConfigContent(twice, third);
  bool validThird = false;
  const std::string thrice = save(third, validThird);
  if (!validThird || thrice != twice) std::abort();
  if (!mayChange && !(third == second)) std::abort();
  return 0;
}
