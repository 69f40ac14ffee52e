// The thread layer against the standard library: thread start and join, call_once on a done
// flag, a thread-specific pointer against thread_local, an uncontended mutex, and a
// two-thread condition-variable ping-pong.
#include <quarn/thread/condition_variable.hpp>
#include <quarn/thread/once.hpp>
#include <quarn/thread/thread.hpp>
#include <quarn/thread/tss.hpp>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Measures threading primitives in pairs, either one template run with quarn and standard types or
// two matching functions. The single-threaded cases time one operation per iteration, and
// create_join() a whole thread life with an empty body. ping_pong() instead passes a turn flag
// between the benchmark thread and a helper, with that flag and the stop signal guarded by the
// mutex under test.
template <class Thread>
void create_join(benchmark::State& state) {
  for (auto _ : state) {
    Thread t([] {});
    t.join();
  }
}

void call_once_quarn(benchmark::State& state) {
  // The flag outlives the loop: the first iteration runs the lambda, later ones take the path of a
  // finished flag, and runs stays 1.
  quarn::once_flag flag;
  int runs = 0;
  for (auto _ : state) {
    quarn::call_once(flag, [&] { ++runs; });
    benchmark::DoNotOptimize(runs);
  }
}

void call_once_std(benchmark::State& state) {
  std::once_flag flag;
  int runs = 0;
  for (auto _ : state) {
    std::call_once(flag, [&] { ++runs; });
    benchmark::DoNotOptimize(runs);
  }
}

void tss_quarn(benchmark::State& state) {
  static quarn::thread_specific_ptr<int> value(nullptr);
  static int slot = 0;
  for (auto _ : state) {
    value.reset(&slot);
    benchmark::DoNotOptimize(*value.get() += 1);
  }
}

void tss_std(benchmark::State& state) {
  static thread_local int* value = nullptr;
  static int slot = 0;
  for (auto _ : state) {
    // Makes the compiler assume that value is read here, so the previous iteration's store cannot
    // be dropped.
    benchmark::DoNotOptimize(value);
    value = &slot;
    benchmark::DoNotOptimize(*value += 1);
  }
}

template <class Mutex>
void mutex_lock_unlock(benchmark::State& state) {
  Mutex m;
  for (auto _ : state) {
    m.lock();
    m.unlock();
  }
}

template <class Mutex, class CV, class Lock>
void ping_pong(benchmark::State& state) {
  Mutex m;
  CV cv;
  int turn = 0;
  bool stop = false;
  quarn::thread other([&] {
    Lock lock(m);
    for (;;) {
      // The predicate is tested before sleeping and after waking, so an early notification or a
      // spurious wake-up does no harm.
      cv.wait(lock, [&] { return turn == 1 || stop; });
      if (stop) return;
      turn = 0;
      cv.notify_one();
    }
  });
  {
    Lock lock(m);
    for (auto _ : state) {
      turn = 1;
      cv.notify_one();
      cv.wait(lock, [&] { return turn == 0; });
    }
    // Set under the lock so the helper cannot miss it between testing its predicate and going to
    // sleep.
    stop = true;
  }
  cv.notify_one();
  // The helper uses m, cv and the flags on this stack, so it must end before they are destroyed.
  other.join();
}

BENCHMARK(create_join<quarn::thread>)->Name("thread_create_join/quarn");
BENCHMARK(create_join<std::thread>)->Name("thread_create_join/std");
BENCHMARK(call_once_quarn)->Name("call_once_done/quarn");
BENCHMARK(call_once_std)->Name("call_once_done/std");
BENCHMARK(tss_quarn)->Name("thread_specific_get_set/quarn");
BENCHMARK(tss_std)->Name("thread_specific_get_set/std");
BENCHMARK(mutex_lock_unlock<quarn::mutex>)->Name("mutex_uncontended/quarn");
BENCHMARK(mutex_lock_unlock<std::mutex>)->Name("mutex_uncontended/std");
// Real time, because the benchmark thread blocks while the helper takes its turn, and its own CPU
// time leaves that out.
BENCHMARK(ping_pong<quarn::mutex, quarn::condition_variable, quarn::unique_lock<quarn::mutex>>)
    ->Name("condition_variable_ping_pong/quarn")
    ->UseRealTime();
BENCHMARK(ping_pong<std::mutex, std::condition_variable, std::unique_lock<std::mutex>>)
    ->Name("condition_variable_ping_pong/std")
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
