// 32-bit words per second from the kernel's random source. The standard library's default
// device may use the processor's random instruction instead of the kernel; its "/dev/urandom"
// token reads the same source as ours.
#include <quarn/random/random_device.hpp>

#include <benchmark/benchmark.h>

#include <random>

namespace {

template <class Device>
void words(benchmark::State& state, const char* token) {
  Device device(token);
  for (auto _ : state) benchmark::DoNotOptimize(device());
  state.SetItemsProcessed(state.iterations());
}

void ours(benchmark::State& state) { words<quarn::random::random_device>(state, "/dev/urandom"); }
void std_urandom(benchmark::State& state) { words<std::random_device>(state, "/dev/urandom"); }
void std_default(benchmark::State& state) { words<std::random_device>(state, "default"); }

BENCHMARK(ours)->Name("random_device_words/quarn");
BENCHMARK(std_urandom)->Name("random_device_words/std_urandom");
BENCHMARK(std_default)->Name("random_device_words/std_default");

}  // namespace

BENCHMARK_MAIN();
