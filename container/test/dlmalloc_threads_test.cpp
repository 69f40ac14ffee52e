// The same random mix from several threads at once, and spin locks guarding a shared counter.
#include <gtest/gtest.h>

#include <quarn/container/dlmalloc.hpp>
#include <quarn_test/scale.hpp>
#include <thread>
#include <vector>

#include "allocator_stress.hpp"

namespace qc = quarn::container;

namespace {

// Each thread has its own mix, seed and set of blocks, so the allocator is what they share. A
// block handed out twice would show up as a wrong fill byte.
TEST(DlmallocThreads, ConcurrentMixKeepsBlocksIntact) {
  const std::size_t base = qc::dlmalloc_in_use_memory();
  const int steps = quarn_test::scaled(6000);
  std::vector<std::thread> threads;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    threads.emplace_back([seed, steps] {
      quarn_test::allocator_stress stress(seed, 64);
      for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) stress.step();
      stress.check_all();
    });
  }
  // Reads the statistics while the counts are changing, so only the inequality can be expected
  // here.
  std::thread observer([&] {
    for (int i = 0; i < 200; ++i) {
      const qc::allocator_stats stats = qc::dlmalloc_malloc_stats();
      EXPECT_LE(stats.in_use_bytes, stats.system_bytes);
      qc::dlmalloc_in_use_memory();
      qc::dlmalloc_footprint();
    }
  });
  for (std::thread& t : threads) t.join();
  observer.join();
  // Exact again only after the joins: each mix has freed its blocks by the time its thread ends.
  EXPECT_EQ(qc::dlmalloc_in_use_memory(), base);
  EXPECT_EQ(qc::dlmalloc_malloc_stats().in_use_bytes, base);
}

TEST(DlmallocThreads, SpinLocksExcludeEachOther) {
  void* lock = qc::dlmalloc_sync_create();
  ASSERT_NE(lock, nullptr);
  // A plain long, so only the lock keeps increments from being lost: two threads of 5000 rounds
  // must reach 10000.
  long counter = 0;
  const int rounds = quarn_test::scaled(5000);
  auto work = [&](bool global) {
    for (int i = 0; i < rounds; ++i) {
      if (global) {
        qc::dlmalloc_global_sync_lock();
        ++counter;
        qc::dlmalloc_global_sync_unlock();
      } else {
        qc::dlmalloc_sync_lock(lock);
        ++counter;
        qc::dlmalloc_sync_unlock(lock);
      }
    }
  };
  // Both threads use the same lock in a pass; one on each lock would not exclude the other.
  for (bool global : {false, true}) {
    counter = 0;
    std::thread a(work, global);
    std::thread b(work, global);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2L * rounds);
  }
  qc::dlmalloc_sync_destroy(lock);
}

}  // namespace
