// now() of each clock against the standard library's matching clock. The thread and process
// clocks have no std::chrono counterpart; std::clock() is the standard way to read CPU time.
#include <quarn/chrono/clocks.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

template <class Clock>
void now(benchmark::State& state) {
  // The reading is otherwise unused; DoNotOptimize makes the compiler produce it in every
  // iteration.
  for (auto _ : state) benchmark::DoNotOptimize(Clock::now());
}

void std_clock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::clock());
}

template <class Clock>
void now_with_error_code(benchmark::State& state) {
  // One error_code serves all iterations, so constructing it is not part of the time.
  quarn::system::error_code ec;
  for (auto _ : state) benchmark::DoNotOptimize(Clock::now(ec));
}

namespace qc = quarn::chrono;

// The part before the slash names the comparison and the part after it the peer, so lines with the
// same prefix belong together.
BENCHMARK(now<qc::system_clock>)->Name("system_clock/quarn");
BENCHMARK(now<std::chrono::system_clock>)->Name("system_clock/std");
BENCHMARK(now<qc::steady_clock>)->Name("steady_clock/quarn");
BENCHMARK(now<std::chrono::steady_clock>)->Name("steady_clock/std");
BENCHMARK(now_with_error_code<qc::steady_clock>)->Name("steady_clock_error_code/quarn");
// std::chrono's now() has no overload taking an error code, so the plain call is the peer here.
BENCHMARK(now<std::chrono::steady_clock>)->Name("steady_clock_error_code/std");
BENCHMARK(now<qc::thread_clock>)->Name("thread_clock/quarn");
// The same function is registered again under each CPU clock's prefix, which gives every one of
// them a baseline beside it. std::clock() reports the CPU time of the whole process, also where it
// stands next to thread_clock.
BENCHMARK(std_clock)->Name("thread_clock/std_clock");
BENCHMARK(now<qc::process_real_cpu_clock>)->Name("process_real_cpu_clock/quarn");
BENCHMARK(std_clock)->Name("process_real_cpu_clock/std_clock");
BENCHMARK(now<qc::process_user_cpu_clock>)->Name("process_user_cpu_clock/quarn");
BENCHMARK(std_clock)->Name("process_user_cpu_clock/std_clock");
BENCHMARK(now<qc::process_system_cpu_clock>)->Name("process_system_cpu_clock/quarn");
BENCHMARK(std_clock)->Name("process_system_cpu_clock/std_clock");
BENCHMARK(now<qc::process_cpu_clock>)->Name("process_cpu_clock/quarn");
BENCHMARK(std_clock)->Name("process_cpu_clock/std_clock");

}  // namespace

BENCHMARK_MAIN();
