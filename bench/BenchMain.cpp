/*
 * Replaces the global allocation functions so that each operator new call here adds one to a
 * shared relaxed counter before taking memory from the C heap, and deletes give it back with free.
 * Benchmarks read the counter before and after a stretch of work.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "AllocCount.h"

namespace cascade::bench {
std::atomic<uint64_t> newCalls{0};
}  // namespace cascade::bench

// Every other form of operator new forwards to these two.
void* operator new(std::size_t size) {
  cascade::bench::newCalls.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhaustion here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  cascade::bench::newCalls.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds the size up to a multiple of the alignment: 100 bytes at 64 become 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

BENCHMARK_MAIN();
