// Our memory resources against the standard library's <memory_resource> on the same work:
// many small allocations from an arena, a map of a million nodes, and allocate/free churn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory_resource>
#include <quarn/container/pmr/containers.hpp>
#include <quarn/container/pmr/monotonic_buffer_resource.hpp>
#include <quarn/container/pmr/synchronized_pool_resource.hpp>
#include <quarn/container/pmr/unsynchronized_pool_resource.hpp>
#include <random>
#include <vector>

namespace {

namespace qpmr = quarn::container::pmr;

// The same sizes for every implementation.
const std::vector<std::size_t>& small_sizes() {
  // Built once, on the first call, from a fixed seed, so each resource type serves the same 10000
  // requests in the same order and drawing the numbers stays out of later iterations.
  static const std::vector<std::size_t> sizes = [] {
    std::mt19937 random(7);
    std::vector<std::size_t> s(10000);
    // The remainder runs from 0 to 56, so sizes run from 8 to 64 bytes.
    for (std::size_t& size : s) size = 8 + random() % 57;
    return s;
  }();
  return sizes;
}

// The arena is created and destroyed inside the timed loop, so an iteration pays for getting
// memory from upstream and giving it back as well as for the 10000 allocations. Nothing is
// deallocated one by one; the destructor releases it all.
template <class Resource>
void monotonic_small(benchmark::State& state) {
  for (auto _ : state) {
    Resource arena;
    for (std::size_t size : small_sizes()) benchmark::DoNotOptimize(arena.allocate(size, 8));
  }
}
BENCHMARK_TEMPLATE(monotonic_small, qpmr::monotonic_buffer_resource)->Name("monotonic_small/quarn");
BENCHMARK_TEMPLATE(monotonic_small, std::pmr::monotonic_buffer_resource)->Name("monotonic_small/std_pmr");

constexpr int map_nodes = 1000000;

template <class Resource, class Map>
void map_million(benchmark::State& state) {
  for (auto _ : state) {
    Resource pools;
    // The map keeps a pointer to the resource, so it must be declared after it: destruction runs
    // in reverse, and the nodes go back before the resource goes away.
    Map m(&pools);
    // The unsigned product wraps at 2^32 and scatters the keys, so inserts don't arrive in sorted
    // order. For i = 1 the key is 2654435761 % 1000000 = 435761; for i = 2 the product wraps to
    // 1013904226 and gives 904226. A key that repeats leaves the map as it was.
    for (int i = 0; i < map_nodes; ++i) m.emplace(static_cast<int>((i * 2654435761u) % map_nodes), i);
    benchmark::DoNotOptimize(m.size());
  }
}
BENCHMARK_TEMPLATE(map_million, qpmr::unsynchronized_pool_resource, qpmr::map<int, int>)
    ->Name("map_million/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(map_million, std::pmr::unsynchronized_pool_resource, std::pmr::map<int, int>)
    ->Name("map_million/std_pmr")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(map_million, qpmr::monotonic_buffer_resource, qpmr::map<int, int>)
    ->Name("map_million_arena/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(map_million, std::pmr::monotonic_buffer_resource, std::pmr::map<int, int>)
    ->Name("map_million_arena/std_pmr")->Unit(benchmark::kMillisecond);

// Allocations and frees in random order over a live set of 1000 blocks of 8 to 1024 bytes.
struct churn_step {
  std::uint32_t slot;
  std::uint32_t size;
};

const std::vector<churn_step>& churn_steps() {
  static const std::vector<churn_step> steps = [] {
    std::mt19937 random(11);
    std::vector<churn_step> s(100000);
    // Slots run from 0 to 999 and sizes from 8 to 8 + 1016 = 1024. Braces evaluate left to right,
    // so the slot is always drawn before the size and the sequence is repeatable.
    for (churn_step& step : s) step = {static_cast<std::uint32_t>(random() % 1000),
                                       static_cast<std::uint32_t>(8 + random() % 1017)};
    return s;
  }();
  return steps;
}

template <class Resource>
void pool_churn(benchmark::State& state) {
  // The resource and the live set outlast the timed loop: the first iteration starts with empty
  // slots, and later ones start with the blocks the previous one left.
  Resource pools;
  std::vector<std::pair<void*, std::size_t>> live(1000, {nullptr, 0});
  for (auto _ : state) {
    for (const churn_step& step : churn_steps()) {
      auto& slot = live[step.slot];
      // Deallocation must be given the size used at allocation, which is why each slot stores it
      // beside the pointer. Null marks a slot not filled yet.
      if (slot.first != nullptr) pools.deallocate(slot.first, slot.second);
      slot = {pools.allocate(step.size), step.size};
    }
  }
  // Timing has ended here; the blocks still held go back before the resource is destroyed.
  for (auto& slot : live) {
    if (slot.first != nullptr) pools.deallocate(slot.first, slot.second);
  }
}
BENCHMARK_TEMPLATE(pool_churn, qpmr::unsynchronized_pool_resource)->Name("pool_churn/quarn");
BENCHMARK_TEMPLATE(pool_churn, std::pmr::unsynchronized_pool_resource)->Name("pool_churn/std_pmr");
BENCHMARK_TEMPLATE(pool_churn, qpmr::synchronized_pool_resource)->Name("pool_churn_synchronized/quarn");
BENCHMARK_TEMPLATE(pool_churn, std::pmr::synchronized_pool_resource)->Name("pool_churn_synchronized/std_pmr");

}  // namespace
