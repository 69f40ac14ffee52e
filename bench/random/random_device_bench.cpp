// 32-bit words per second from the kernel's random source.
#include <quarn/random/random_device.hpp>

#include <benchmark/benchmark.h>

#include <random>

namespace {

template <class Device>
void words(benchmark::State& state) {
  Device device;
  for (auto _ : state) benchmark::DoNotOptimize(device());
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(words<quarn::random::random_device>)->Name("random_device_words/quarn");
BENCHMARK(words<std::random_device>)->Name("random_device_words/std");

}  // namespace

BENCHMARK_MAIN();
