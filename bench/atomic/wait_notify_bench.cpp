// Waiting and notification on an int: quarn::atomic<int> against the standard library's
// std::atomic<int>::wait and notify_one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <quarn/atomic/atomic.hpp>
#include <thread>

namespace {

// Blocks while a holds old; returns what ended the wait.
int wait_while(const quarn::atomic<int>& a, int old) { return a.wait(old); }
int wait_while(const std::atomic<int>& a, int old) {
  a.wait(old);
  return a.load();
}

// The objects live on the heap, as shared state between threads usually does.

// Notifications that find nobody waiting, the common case of a release path: a few cycles
// each, so 16 per iteration, to keep the benchmark loop and its alignment out of the figure.
constexpr int notifications_per_iteration = 16;

template <class Atomic>
void notify_one_without_waiters(benchmark::State& state) {
  const auto a = std::make_unique<Atomic>(0);
  for (auto _ : state) {
    for (int i = 0; i < notifications_per_iteration; ++i) a->notify_one();
  }
  state.SetItemsProcessed(state.iterations() * notifications_per_iteration);
}

template <class Atomic>
void notify_all_without_waiters(benchmark::State& state) {
  const auto a = std::make_unique<Atomic>(0);
  for (auto _ : state) {
    for (int i = 0; i < notifications_per_iteration; ++i) a->notify_all();
  }
  state.SetItemsProcessed(state.iterations() * notifications_per_iteration);
}

// A change of the value and its notification, nobody waiting.
template <class Atomic>
void store_and_notify_without_waiters(benchmark::State& state) {
  const auto a = std::make_unique<Atomic>(0);
  int next = 0;
  for (auto _ : state) {
    a->store(++next);
    a->notify_one();
  }
}

// One round trip between two threads: this one hands the turn over and waits for it back.
template <class Atomic>
void ping_pong(benchmark::State& state) {
  constexpr int stop = -1;
  Atomic turn(0);
  std::thread partner([&turn] {
    for (int mine = 1;; mine += 2) {
      if (wait_while(turn, mine - 1) == stop) return;
      turn.store(mine + 1);
      turn.notify_one();
    }
  });
  int mine = 0;
  for (auto _ : state) {
    turn.store(mine + 1);
    turn.notify_one();
    mine = wait_while(turn, mine + 1);
  }
  turn.store(stop);
  turn.notify_one();
  partner.join();
}

BENCHMARK_TEMPLATE(notify_one_without_waiters, quarn::atomic<int>)
    ->Name("notify_one_no_waiter/quarn");
BENCHMARK_TEMPLATE(notify_one_without_waiters, std::atomic<int>)->Name("notify_one_no_waiter/std");
BENCHMARK_TEMPLATE(notify_all_without_waiters, quarn::atomic<int>)
    ->Name("notify_all_no_waiter/quarn");
BENCHMARK_TEMPLATE(notify_all_without_waiters, std::atomic<int>)->Name("notify_all_no_waiter/std");
BENCHMARK_TEMPLATE(store_and_notify_without_waiters, quarn::atomic<int>)
    ->Name("store_notify_no_waiter/quarn");
BENCHMARK_TEMPLATE(store_and_notify_without_waiters, std::atomic<int>)
    ->Name("store_notify_no_waiter/std");
BENCHMARK_TEMPLATE(ping_pong, quarn::atomic<int>)
    ->Name("wait_notify_ping_pong/quarn")
    ->UseRealTime();
BENCHMARK_TEMPLATE(ping_pong, std::atomic<int>)->Name("wait_notify_ping_pong/std")->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
