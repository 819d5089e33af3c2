#pragma once
// Counts calls of the global operator new (replaced in BenchMain.cpp), so a benchmark can show
// how many allocations a frame makes.
#include <atomic>
#include <cstdint>

namespace cascade::bench {

extern std::atomic<uint64_t> newCalls;

inline uint64_t NewCalls() {
  return newCalls.load(std::memory_order_relaxed);
}

}  // namespace cascade::bench
