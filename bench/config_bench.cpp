// Reading and writing orv.cfg at 1 000, 10 000 and 100 000 items. The floor is what any reader must do:
// read the file and split it at CR; LoadConfig makes four section passes under the edit lock on top.
#include <benchmark/benchmark.h>

#include <map>

#include "config/file_format.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "generated_config.h"

namespace {

const std::string& fileFor(std::size_t items) {
  static std::map<std::size_t, std::string> files;
  auto it = files.find(items);
  if (it == files.end()) it = files.emplace(items, orv::bench::writeGeneratedFile(items)).first;
  return it->second;
}

void BM_Floor(benchmark::State& state) {
  const std::string& path = fileFor(static_cast<std::size_t>(state.range(0)));
  std::string content;
  for (auto _ : state) {
    orv::readConfigBytes(path, content);
    orv::LineCursor lines(content);
    std::size_t count = 0;
    while (!lines.atEnd()) count += lines.next().size() > 0 ? 1 : 0;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}

void BM_LoadConfig(benchmark::State& state) {
  const std::string& path = fileFor(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    orv::TCfgModel model;
    benchmark::DoNotOptimize(orv::LoadConfig(path, model));
  }
}

void BM_Format(benchmark::State& state) {
  const orv::TCfgModel model = orv::bench::generatedModel(static_cast<std::size_t>(state.range(0)));
  const orv::TSyncFields fields = orv::LoadSyncControls(model.Main);
  const std::tm time = orv::currentLocalTime();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = orv::formatConfig(model, fields, time);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Save(benchmark::State& state) {
  const orv::TCfgModel model = orv::bench::generatedModel(static_cast<std::size_t>(state.range(0)));
  const orv::TSyncFields fields = orv::LoadSyncControls(model.Main);
  const std::string path = fileFor(static_cast<std::size_t>(state.range(0))) + ".saved";
  for (auto _ : state) benchmark::DoNotOptimize(orv::SaveConfig(path, model, fields));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * orv::formatConfig(model, fields, {}).size()));
}

}  // namespace

BENCHMARK(BM_Floor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConfig)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
