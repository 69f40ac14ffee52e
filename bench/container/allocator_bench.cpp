// The extended allocator against glibc's malloc, mimalloc and jemalloc: a churn of mixed sizes
// on one thread and on two, and a vector growing to 100 million elements.
//
// The binary links mimalloc and jemalloc, and mimalloc takes over malloc and free, even under
// glibc's internal names __libc_malloc and __libc_free. glibc's own allocator is therefore
// looked up in the C library itself; mimalloc is called as mi_malloc and mi_free, jemalloc as
// mallocx and dallocx.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <mimalloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <quarn/container/adaptive_allocator.hpp>
#include <quarn/container/dlmalloc.hpp>
#include <quarn/container/expanding_vector.hpp>
#include <random>
#include <vector>

extern "C" {
void* mallocx(std::size_t size, int flags);
void dallocx(void* p, int flags);
}

namespace {

struct quarn_heap {
  static void* allocate(std::size_t n) { return quarn::container::dlmalloc_malloc(n); }
  static void release(void* p) { quarn::container::dlmalloc_free(p); }
};
// malloc and free as the C library defines them: a lookup through the C library's own handle
// sees only it and its dependencies, never the allocators loaded before it.
template <class Function>
Function* c_library_function(const char* name) {
  void* library = dlopen(LIBC_SO, RTLD_NOW | RTLD_NOLOAD);
  void* function = library != nullptr ? dlsym(library, name) : nullptr;
  if (function == nullptr) std::abort();
  return reinterpret_cast<Function*>(function);
}

void* (*const glibc_malloc)(std::size_t) = c_library_function<void*(std::size_t)>("malloc");
void (*const glibc_free)(void*) = c_library_function<void(void*)>("free");

struct glibc_heap {
  static void* allocate(std::size_t n) { return glibc_malloc(n); }
  static void release(void* p) { glibc_free(p); }
};
struct mimalloc_heap {
  static void* allocate(std::size_t n) { return mi_malloc(n); }
  static void release(void* p) { mi_free(p); }
};
struct jemalloc_heap {
  static void* allocate(std::size_t n) { return mallocx(n, 0); }
  static void release(void* p) {
    if (p != nullptr) dallocx(p, 0);
  }
};

// Mostly small blocks, some of a few kilobytes, a few large ones, replacing each other at
// random in a live set of 4096.
struct churn_step {
  std::uint32_t slot;
  std::uint32_t size;
};

std::vector<churn_step> make_steps(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<churn_step> steps(200000);
  for (churn_step& step : steps) {
    const unsigned kind = random() % 100;
    const std::uint32_t size = kind < 85 ? 8 + random() % 249
                             : kind < 99 ? 256 + random() % 8000
                                         : 8192 + random() % 120000;
    step = {static_cast<std::uint32_t>(random() % 4096), size};
  }
  return steps;
}

template <class Heap>
void churn(benchmark::State& state) {
  static const std::vector<churn_step> per_thread[2] = {make_steps(3), make_steps(5)};
  const std::vector<churn_step>& steps = per_thread[state.thread_index() % 2];
  std::vector<void*> live(4096, nullptr);
  for (auto _ : state) {
    for (const churn_step& step : steps) {
      void*& slot = live[step.slot];
      Heap::release(slot);
      slot = Heap::allocate(step.size);
      static_cast<char*>(slot)[0] = 1;
    }
  }
  for (void* p : live) Heap::release(p);
}
BENCHMARK_TEMPLATE(churn, quarn_heap)->Name("churn_mixed/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(churn, glibc_heap)->Name("churn_mixed/glibc")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(churn, mimalloc_heap)->Name("churn_mixed/mimalloc")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(churn, jemalloc_heap)->Name("churn_mixed/jemalloc")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(churn, quarn_heap)->Name("churn_two_threads/quarn")->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(churn, glibc_heap)->Name("churn_two_threads/glibc")->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(churn, mimalloc_heap)->Name("churn_two_threads/mimalloc")->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(churn, jemalloc_heap)->Name("churn_two_threads/jemalloc")->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr std::size_t vector_elements = 100000000;

void growing_vector_quarn(benchmark::State& state) {
  for (auto _ : state) {
    quarn::container::expanding_vector<int> v;
    for (std::size_t i = 0; i < vector_elements; ++i) v.push_back(static_cast<int>(i));
    benchmark::DoNotOptimize(v.data());
    state.counters["in_place"] = static_cast<double>(v.in_place_expansions());
    state.counters["relocations"] = static_cast<double>(v.relocations());
  }
}
BENCHMARK(growing_vector_quarn)->Name("growing_vector/quarn")->Unit(benchmark::kMillisecond);

template <class Heap>
struct heap_allocator {
  using value_type = int;
  template <class U>
  struct rebind {
    using other = heap_allocator;
  };
  heap_allocator() = default;
  int* allocate(std::size_t n) { return static_cast<int*>(Heap::allocate(n * sizeof(int))); }
  void deallocate(int* p, std::size_t) { Heap::release(p); }
  bool operator==(const heap_allocator&) const { return true; }
  bool operator!=(const heap_allocator&) const { return false; }
};

template <class Heap>
void growing_vector(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int, heap_allocator<Heap>> v;
    for (std::size_t i = 0; i < vector_elements; ++i) v.push_back(static_cast<int>(i));
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK_TEMPLATE(growing_vector, glibc_heap)->Name("growing_vector/glibc")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(growing_vector, mimalloc_heap)->Name("growing_vector/mimalloc")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(growing_vector, jemalloc_heap)->Name("growing_vector/jemalloc")->Unit(benchmark::kMillisecond);

}  // namespace
