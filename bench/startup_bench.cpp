// The editor's start-up with 20 000 items: window creation (load, filling the five lists, fitting their
// columns) and first activation, against LoadConfig alone on the same file.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/main_window.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "generated_config.h"

namespace {

constexpr std::size_t Items = 20000;

const std::string& file() {
  static const std::string path = orv::bench::writeGeneratedFile(Items);
  return path;
}

void BM_LoadConfigAlone(benchmark::State& state) {
  for (auto _ : state) {
    orv::TCfgModel model;
    benchmark::DoNotOptimize(orv::LoadConfig(file(), model));
  }
}

void BM_EditorStartup(benchmark::State& state) {
  for (auto _ : state) {
    orv::MainWindow form("/nonexistent/", {"/c" + file()});
    form.activate();
    benchmark::DoNotOptimize(form.model().Folders.size());
  }
}

}  // namespace

BENCHMARK(BM_LoadConfigAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStartup)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
