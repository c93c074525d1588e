#pragma once
// Counts every heap allocation of the benchmark program that includes this header: global new and
// delete go straight to malloc and free. Include it in one file of a program only (each benchmark
// program is one file).
#include <atomic>
#include <cstdlib>
#include <new>

namespace sw::bench {
inline std::atomic<long> allocations{0};
// Allocations made so far by the whole program.
inline long Allocations() {
  return allocations.load(std::memory_order_relaxed);
}
}  // namespace sw::bench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  sw::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
