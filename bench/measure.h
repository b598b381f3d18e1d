#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace orv::bench {

// The floor that loading is measured against: what any reader must do, read the file whole into `content`
// and split it at CR. Returns the number of lines that are not empty, so that the work cannot be left out.
std::size_t floorWhole(const std::string& path, std::string& content);

// The thread's CPU time (user and system): unlike the wall clock, it does not count the time that other
// programs on a shared machine take the processor away.
std::chrono::nanoseconds threadCpuTime();

}  // namespace orv::bench
