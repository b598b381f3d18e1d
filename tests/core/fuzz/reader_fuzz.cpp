// libFuzzer target: any bytes as orv.cfg. Beyond "no crash, no sanitizer report, no hang" it checks that
// the bytes read the same from memory and as a file through LoadConfig, and without findings as with them,
// and that a save is a fixed point: formatting what was read, reading that back and formatting again gives
// the same bytes, and the model read back from the first output equals the model read from the second. The search for section markers the
// reader cannot see finds them only where a lone LF or a 0x1A is, and never in what the editor writes.
// Known exceptions, where the first save changes what the next read sees and the second save is the fixed
// point: an empty hour or minute is saved as "0" (the check before saving puts one "0" in front of a
// short field), which the next save writes as "00"; a timer path that ends in a control character and
// stands last before the job's name loses that character, because the reader trims the job part; and
// lower-case letters that a line whose only "@" is in its comment kept in a value the reader does not
// lower-case (a page text, a schedule expression, the language code) are upper-cased by the next read,
// as on every line without "@".
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/unseen_markers.h"
#include "config/writer.h"
#include "storage/fingerprint.h"

namespace {

std::string save(const orv::TCfgModel& model, bool& valid) {
  orv::TSyncFields fields = orv::LoadSyncControls(model.Main);
  valid = !orv::ValidateSyncFields(fields).has_value();
  std::tm fixed{};
  fixed.tm_year = 101;
  fixed.tm_mday = 1;
  return orv::formatConfig(model, fields, fixed);
}

// The input as orv.cfg in a folder of this process's own.
const std::string& inputFile() {
  static const std::string path = [] {
    char folder[] = "/tmp/orv-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    static std::string made = folder;
    std::atexit([] {
      std::remove((made + "/orv.cfg").c_str());
      ::rmdir(made.c_str());
    });
    return made + "/orv.cfg";
  }();
  return path;
}

void writeInput(std::string_view input) {
  std::FILE* file = std::fopen(inputFile().c_str(), "wb");
  if (!file || std::fwrite(input.data(), 1, input.size(), file) != input.size() || std::fclose(file) != 0)
    std::abort();
}

// What a load reads from the file as orv.cfg is what the passes read from the bytes in memory (`model`,
// `passes`), with what the load adds once every pass has run (the unseen markers, then the lines no pass
// used); and the ignored lines gone through one by one are the ones a load keeps. `unseen`: the markers
// the reader cannot see in `input`.
void compareLoadWithMemory(std::string_view input, const orv::TCfgModel& model, const orv::ReadFindings& passes,
                           const std::vector<orv::UnseenMarker>& unseen) {
  writeInput(input);
  orv::TCfgModel loaded;
  orv::ReadFindings loadedFindings;
  const orv::LoadResult result = orv::LoadConfig(inputFile(), loaded, &loadedFindings);
  if (result.Status != orv::LoadStatus::Loaded && result.Status != orv::LoadStatus::UnseenData) std::abort();
  if (!result.Fingerprint.Exists || result.Fingerprint.Size != input.size() ||
      result.Fingerprint.Hash != orv::contentHash(input))
    std::abort();
  if (result.Unseen != unseen) std::abort();
  orv::ReadFindings memoryFindings = passes;
  for (const auto& marker : unseen) {
    orv::Finding f;
    f.Kind = orv::FindingKind::UnseenMarker;
    f.Line = marker.Line;
    f.Value = marker.Marker;
    f.Cause = marker.Cause;
    memoryFindings.add(std::move(f));
  }
  orv::noteIgnoredLines(input, memoryFindings);
  if (!(loaded == model) || loadedFindings.all() != memoryFindings.all()) std::abort();

  std::vector<orv::Finding> ignored;
  orv::forEachIgnoredLine(input, passes, [&](orv::Finding f) { ignored.push_back(std::move(f)); });
  const auto& all = memoryFindings.all();
  const auto firstIgnored = all.begin() + static_cast<std::ptrdiff_t>(passes.all().size() + unseen.size());
  if (!std::equal(ignored.begin(), ignored.end(), firstIgnored, all.end())) std::abort();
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
  orv::ReadFindings passes;
  orv::readConfigContent(input, first, &passes);
  // Without findings the reader normalises only the lines that a section may read, and reads the same.
  orv::TCfgModel quiet;
  orv::readConfigContent(input, quiet);
  if (!(quiet == first)) std::abort();

  // Only a lone LF or a 0x1A can hide a section marker from the reader.
  const std::vector<orv::UnseenMarker> unseen = orv::findUnseenMarkers(input);
  compareLoadWithMemory(input, first, passes, unseen);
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
