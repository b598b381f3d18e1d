// How much of a load its allocations cost, as an upper bound for any other storage of the model's texts:
// built twice, once as the program is and once (FREE_ALLOCATION) with an `operator new` that hands out
// memory from one block and never frees it, an arena that costs nothing. Each times the floor (read the
// file, split it at CR) and LoadConfig in turn and prints the medians of their CPU times.
// Usage: load_allocation_as_is ITEMS ROUNDS / load_allocation_free ITEMS ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/reader.h"
#include "generated_config.h"
#include "measure.h"

#ifdef FREE_ALLOCATION
namespace {
constexpr std::size_t ArenaSize = std::size_t{1} << 31;
char* arena = nullptr;
std::size_t used = 0;
std::size_t mark = 0;
void markArena() { mark = used; }
void resetArena() { used = mark; }
}  // namespace

void* operator new(std::size_t size) {
  if (!arena && !(arena = static_cast<char*>(std::malloc(ArenaSize)))) throw std::bad_alloc();
  void* p = arena + used;
  used += (size + 15) & ~std::size_t{15};
  if (used > ArenaSize) throw std::bad_alloc();
  return p;
}
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}
#else
namespace {
void markArena() {}
void resetArena() {}
}  // namespace
#endif

namespace {

double cpuMs() { return std::chrono::duration<double, std::milli>(orv::bench::threadCpuTime()).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ITEMS ROUNDS\n", argv[0]);
    return 2;
  }
  const std::string path = orv::bench::writeGeneratedFile(std::strtoul(argv[1], nullptr, 10));
  const int rounds = std::max(1, std::atoi(argv[2]));
  std::string content;
  content = orv::readFile(path).Bytes;  // the floor's buffer, grown before the arena's mark
  std::vector<double> floors, loads;
  floors.reserve(static_cast<std::size_t>(rounds));
  loads.reserve(static_cast<std::size_t>(rounds));
  markArena();
  std::size_t items = 0;
  for (int round = 0; round < rounds; ++round) {
    const double c0 = cpuMs();
    items += orv::bench::floorWhole(path, content);
    const double c1 = cpuMs();
    auto* model = new orv::TCfgModel;
    if (orv::LoadConfig(path, *model).Status != orv::LoadStatus::Loaded) return 1;
    const double c2 = cpuMs();
    items += model->Folders.size();
    delete model;  // freeing is not timed; with the arena it frees nothing, and the arena starts again
    resetArena();
    floors.push_back(c1 - c0);
    loads.push_back(c2 - c1);
  }
  const double floor = median(floors);
  const double load = median(loads);
  std::printf("floor %.3f ms  LoadConfig %.3f ms  ratio %.2f  (%zu)\n", floor, load, load / floor, items);
}
