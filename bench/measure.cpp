/*
 * Implements the benchmarks' floor and CPU clock: floorWhole reads the file into the caller's
 * buffer and counts its non-empty lines through LineSource, and threadCpuTime reads
 * CLOCK_THREAD_CPUTIME_ID.
 */
#include "measure.h"

#include <ctime>

#include "config/file_format.h"
#include "config/reader.h"
#include "storage/file_access.h"

namespace orv::bench {

namespace {

std::size_t nonEmptyLines(LineSource lines) {
  std::size_t count = 0;
  while (!lines.atEnd()) count += lines.next().empty() ? 0 : 1;
  return count;
}

}  // namespace

std::size_t floorWhole(const std::string& path, std::string& content) {
  content = readFile(path).Bytes;
  return nonEmptyLines(LineSource(content));
}

std::chrono::nanoseconds threadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace orv::bench
