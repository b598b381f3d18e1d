/*
 * Builds a synthetic configuration for the benchmarks: generatedModel deals the items in turn over
 * the four lists, and writeGeneratedFile formats that model with a fixed time and stores it in the
 * system's temporary folder.
 */
#include "generated_config.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "config/sync_fields.h"
#include "config/writer.h"
#include "text/texts.h"

namespace orv::bench {

TCfgModel generatedModel(std::size_t items) {
  TCfgModel model;
  model.Main = TSyncCfgRec::sectionDefaults();
  const std::string czech = "\xC8" "esk\xE9 zpr\xE1vy ";  // "České zprávy " in code page 1250
  for (std::size_t i = 0; i < items; ++i) {
    const std::string n = std::to_string(i);
    // Item i goes to list i % 4, so 1000 items give 250 watched folders, 250 timer jobs, 250
    // import jobs and 250 MFTP jobs.
    switch (i % 4) {
      case 0:
        model.Folders.push_back({czech + n, "/srv/orvane/folder" + n,
                                 {{text(2) + " 100..199", "*.pg"}, {text(1) + " " + std::to_string(100 + i % 800), ""}}});
        break;
      case 1:
        model.TimerJobs.push_back({czech + n, std::to_string(i % 60) + " */2 1-5 1,15 *", TTimerAction::Copy,
                                   "/srv/orvane/in" + n, "/srv/orvane/out" + n});
        break;
      case 2:
        model.ImportJobs.push_back({czech + n, "/srv/import/src" + n, "/srv/orvane/dst" + n, "p" + n + "*.pg"});
        break;
      default:
        model.MftpJobs.push_back({czech + n, static_cast<std::int32_t>(100 + i % 800), static_cast<std::int32_t>(1 + i % 5000)});
        break;
    }
  }
  return model;
}

std::string writeGeneratedFile(std::size_t items) {
  // One file per item count; a later call with the same count truncates and rewrites it.
  const auto path = std::filesystem::temp_directory_path() / ("orvcfg-bench-" + std::to_string(items) + ".cfg");
  const TCfgModel model = generatedModel(items);
  // A fixed time instead of the current clock, so each call formats the model with the same stamp.
  std::tm time{};
  time.tm_year = 126;
  time.tm_mday = 1;
  const std::string bytes = formatConfig(model, LoadSyncControls(model.Main), time);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

}  // namespace orv::bench
