// One LoadConfig and one floor pass (read the file, split it at CR) over a generated file, each in a function
// of its own, so that an instruction counter can count them apart: scripts/bench-load-instructions.sh runs
// this under callgrind. Instructions do not drift with a shared or virtual machine's speed, so they show a
// change of a few per cent that the timings of config_bench cannot.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "config/reader.h"
#include "generated_config.h"
#include "measure.h"

namespace {

[[gnu::noinline]] std::size_t countedFloor(const std::string& path, std::string& content) {
  return orv::bench::floorWhole(path, content);
}

// Into a fresh model, as the editor loads at start-up; the models are freed after the counting.
[[gnu::noinline]] void countedLoad(const std::string& path, orv::TCfgModel& model) { orv::LoadConfig(path, model); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string_view(argv[2]) != "load" && std::string_view(argv[2]) != "floor")) {
    std::fprintf(stderr, "usage: load_instructions ITEMS load|floor TIMES\n");
    return 2;
  }
  const std::string path = orv::bench::writeGeneratedFile(std::strtoul(argv[1], nullptr, 10));
  const int times = std::atoi(argv[3]);
  std::vector<orv::TCfgModel> models(static_cast<std::size_t>(times));
  std::string content;
  std::size_t lines = 0;
  for (int i = 0; i < times; ++i) {
    if (std::string_view(argv[2]) == "load")
      countedLoad(path, models[static_cast<std::size_t>(i)]);
    else
      lines += countedFloor(path, content);
  }
  std::printf("%zu %zu\n", lines, models.back().Folders.size());
}
