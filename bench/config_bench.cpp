// Reading and writing orv.cfg at 1 000, 10 000 and 100 000 items. The floor is what any reader must do:
// read the file and split it at CR; LoadConfig makes four section passes under the edit lock on top.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

#include <sys/resource.h>

#include "config/config_file.h"
#include "config/file_format.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "generated_config.h"
#include "measure.h"

namespace {

using orv::bench::floorWhole;
using orv::bench::threadCpuTime;

const std::string& fileFor(std::size_t items) {
  static std::map<std::size_t, std::string> files;
  auto it = files.find(items);
  if (it == files.end()) it = files.emplace(items, orv::bench::writeGeneratedFile(items)).first;
  return it->second;
}

void BM_Floor(benchmark::State& state) {
  const std::string& path = fileFor(static_cast<std::size_t>(state.range(0)));
  std::string content;
  for (auto _ : state) benchmark::DoNotOptimize(floorWhole(path, content));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}

void BM_LoadConfig(benchmark::State& state) {
  const std::string& path = fileFor(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    orv::TCfgModel model;
    benchmark::DoNotOptimize(orv::LoadConfig(path, model));
  }
}

// Page faults of this process so far: on a virtual machine each first write to fresh memory can cost more
// than reading a page of the file, so they are counted beside the time.
long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// LoadConfig over the floor, the two timed in turn within each iteration, so that a machine whose speed
// drifts affects both alike; by the wall clock (ratio) and by the thread's CPU time (cpu_ratio).
void BM_LoadConfigOverFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& path = fileFor(static_cast<std::size_t>(state.range(0)));
  std::string content;
  Clock::duration whole{}, load{};
  std::chrono::nanoseconds wholeCpu{}, loadCpu{};
  long loadFaults = 0;
  for (auto _ : state) {
    const auto c0 = threadCpuTime();
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(floorWhole(path, content));
    const auto t1 = Clock::now();
    const auto c1 = threadCpuTime();
    orv::TCfgModel model;
    const long f2 = minorFaults();
    benchmark::DoNotOptimize(orv::LoadConfig(path, model));
    const auto t3 = Clock::now();
    const auto c3 = threadCpuTime();
    loadFaults += minorFaults() - f2;
    whole += t1 - t0;
    load += t3 - t1;
    wholeCpu += c1 - c0;
    loadCpu += c3 - c1;
    state.PauseTiming();  // the model is the caller's to keep: freeing it is no part of loading
    model = {};
    state.ResumeTiming();
  }
  const double floor = static_cast<double>(whole.count());
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ratio"] = static_cast<double>(load.count()) / floor;
  state.counters["floor_ms"] = floor / 1e6 / iterations;
  state.counters["load_ms"] = static_cast<double>(load.count()) / 1e6 / iterations;
  const double floorCpu = static_cast<double>(wholeCpu.count());
  state.counters["cpu_ratio"] = static_cast<double>(loadCpu.count()) / floorCpu;
  state.counters["floor_cpu_ms"] = floorCpu / 1e6 / iterations;
  state.counters["load_cpu_ms"] = static_cast<double>(loadCpu.count()) / 1e6 / iterations;
  state.counters["load_faults"] = static_cast<double>(loadFaults) / iterations;
}

// What the editor's load costs over a load without findings: it also notes what the reader dropped or
// passed over (for its question before editing), which counts lines, marks the lines each pass uses and
// reads the file once more for the lines no pass used. Timed in turn within each iteration, by the wall
// clock and by the thread's CPU time.
void BM_FindingsOverLoad(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& path = fileFor(static_cast<std::size_t>(state.range(0)));
  Clock::duration plain{}, noted{};
  std::chrono::nanoseconds plainCpu{}, notedCpu{};
  for (auto _ : state) {
    orv::TCfgModel first;
    orv::TCfgModel second;
    orv::ReadFindings findings;
    const auto c0 = threadCpuTime();
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(orv::LoadConfig(path, first));
    const auto t1 = Clock::now();
    const auto c1 = threadCpuTime();
    benchmark::DoNotOptimize(orv::LoadConfig(path, second, &findings));
    const auto t2 = Clock::now();
    const auto c2 = threadCpuTime();
    plain += t1 - t0;
    noted += t2 - t1;
    plainCpu += c1 - c0;
    notedCpu += c2 - c1;
    state.PauseTiming();
    first = {};
    second = {};
    findings = {};
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ratio"] = static_cast<double>(noted.count()) / static_cast<double>(plain.count());
  state.counters["cpu_ratio"] = static_cast<double>(notedCpu.count()) / static_cast<double>(plainCpu.count());
  state.counters["load_cpu_ms"] = static_cast<double>(plainCpu.count()) / 1e6 / iterations;
  state.counters["findings_cpu_ms"] = static_cast<double>(notedCpu.count()) / 1e6 / iterations;
}

// One line of `megabytes` MB without a CR, as a file that lost its line ends: every section pass passes
// over it, so its time shows whether reading stays linear in the line's length.
const std::string& longLineFile(std::size_t megabytes) {
  static std::map<std::size_t, std::string> files;
  auto it = files.find(megabytes);
  if (it == files.end()) {
    const std::string path = orv::bench::writeGeneratedFile(0) + ".line" + std::to_string(megabytes);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < megabytes; ++i) std::fwrite(block.data(), 1, block.size(), out);
    std::fclose(out);
    it = files.emplace(megabytes, path).first;
  }
  return it->second;
}

void BM_LoadConfigLongLine(benchmark::State& state) {
  const std::string& path = longLineFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    orv::TCfgModel model;
    benchmark::DoNotOptimize(orv::LoadConfig(path, model));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * (1 << 20));
}

// The 50 MB line against the 5 MB line, timed in turn within each iteration as above; linear is 10.
void BM_LongLineRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& small = longLineFile(5);
  const std::string& large = longLineFile(50);
  Clock::duration smallTime{}, largeTime{};
  for (auto _ : state) {
    orv::TCfgModel a, b;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(orv::LoadConfig(small, a));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(orv::LoadConfig(large, b));
    const auto t2 = Clock::now();
    smallTime += t1 - t0;
    largeTime += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(largeTime.count()) / static_cast<double>(smallTime.count());
  state.counters["5MB_ms"] = static_cast<double>(smallTime.count()) / 1e6 / static_cast<double>(state.iterations());
  state.counters["50MB_ms"] = static_cast<double>(largeTime.count()) / 1e6 / static_cast<double>(state.iterations());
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
BENCHMARK(BM_LoadConfigOverFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindingsOverLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConfigLongLine)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
