// libFuzzer target: any bytes as orv.cfg. Beyond "no crash, no sanitizer report, no hang" it checks that
// the bytes read the same from memory and as a file through LoadConfig, and that a save is a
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

#include <unistd.h>

#include "config/config_file.h"
#include "storage/safe_save.h"
#include "config/reader.h"
#include "reader_before.h"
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

// The input as orv.cfg in a folder of this process's own.
const std::string& inputFile() {
  static const std::string path = [] {
    char folder[] = "/tmp/orv-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    return std::string(folder) + "/orv.cfg";
  }();
  return path;
}

void writeInput(std::string_view input) {
  std::FILE* file = std::fopen(inputFile().c_str(), "wb");
  if (!file || std::fwrite(input.data(), 1, input.size(), file) != input.size() || std::fclose(file) != 0)
    std::abort();
}

// The reader as it was agrees with the reader as it is: the model, every finding with its line, what a
// load says and the fingerprint it keeps.
void compareWithTheReaderBefore(std::string_view input, std::size_t keptIgnoredLines) {
  orv::TCfgModel before, now;
  orv::ReadFindings beforeFindings, nowFindings;
  orv::before::readConfigContent(input, before, &beforeFindings);
  orv::before::noteIgnoredLines(input, beforeFindings);
  orv::readConfigContent(input, now, &nowFindings);
  orv::noteIgnoredLines(input, nowFindings);
  if (!(before == now) || beforeFindings.all() != nowFindings.all()) std::abort();
  if (orv::before::findUnseenMarkers(input) != orv::findUnseenMarkers(input)) std::abort();
  if (orv::before::mayHideMarkers(input, '\0') != orv::mayHideMarkers(input, '\0')) std::abort();

  writeInput(input);
  orv::TCfgModel loadedBefore, loadedNow;
  orv::ReadFindings loadedBeforeFindings, loadedNowFindings;
  loadedBeforeFindings.setIgnoredLinesKept(keptIgnoredLines);
  loadedNowFindings.setIgnoredLinesKept(keptIgnoredLines);
  const orv::LoadResult a = orv::before::LoadConfig(inputFile(), loadedBefore, &loadedBeforeFindings);
  const orv::LoadResult b = orv::LoadConfig(inputFile(), loadedNow, &loadedNowFindings);
  if (a.Status != b.Status || a.Kind != b.Kind || !(a.Error == b.Error) || a.Link != b.Link ||
      a.Unseen != b.Unseen || a.Backup != b.Backup || !(a.Fingerprint == b.Fingerprint))
    std::abort();
  if (!(loadedBefore == loadedNow) || loadedBeforeFindings.all() != loadedNowFindings.all() ||
      loadedBeforeFindings.ignoredLinesNotKept() != loadedNowFindings.ignoredLinesNotKept())
    std::abort();
  // What a load reads from the file is what the passes read from memory, plus what it adds at the end.
  if (b.Status != orv::LoadStatus::Loaded && b.Status != orv::LoadStatus::UnseenData) std::abort();
  orv::TCfgModel loaded, fromMemory;
  orv::ReadFindings loadedFindings, memoryFindings;
  orv::LoadConfig(inputFile(), loaded, &loadedFindings);
  orv::readConfigContent(input, fromMemory, &memoryFindings);
  for (const auto& marker : orv::findUnseenMarkers(input)) {
    orv::Finding f;
    f.Kind = orv::FindingKind::UnseenMarker;
    f.Line = marker.Line;
    f.Value = marker.Marker;
    f.Cause = marker.Cause;
    memoryFindings.add(std::move(f));
  }
  orv::noteIgnoredLines(input, memoryFindings);
  if (!(loaded == fromMemory) || loadedFindings.all() != memoryFindings.all()) std::abort();
  std::vector<orv::Finding> ignoredBefore, ignoredNow;
  orv::before::forEachIgnoredLine(input, beforeFindings, [&](orv::Finding f) { ignoredBefore.push_back(std::move(f)); });
  orv::forEachIgnoredLine(input, nowFindings, [&](orv::Finding f) { ignoredNow.push_back(std::move(f)); });
  if (ignoredBefore != ignoredNow) std::abort();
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

  compareWithTheReaderBefore(input, size > 0 ? data[0] % 4 : 0);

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
