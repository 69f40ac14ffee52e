// Several threads allocate, fill, check and free blocks of random sizes and alignments through
// one synchronized pool while another thread reads its queries.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <quarn/container/pmr/synchronized_pool_resource.hpp>
#include <quarn_test/scale.hpp>
#include <random>
#include <thread>
#include <vector>

namespace pmr = quarn::container::pmr;

namespace {

// Remembers what deallocate() needs, the size and alignment of the request, plus the byte value
// the block was filled with.
struct block {
  unsigned char* p;
  std::size_t bytes;
  std::size_t alignment;
  unsigned char fill;
};

// A changed byte means that another block overlaps this one or that the pool wrote into memory in
// use. A block of zero bytes is trivially intact.
bool intact(const block& b) {
  for (std::size_t i = 0; i < b.bytes; ++i) {
    if (b.p[i] != b.fill) return false;
  }
  return true;
}

TEST(SynchronizedPoolThreads, MixedTrafficKeepsEveryBlockIntact) {
  // Requests of up to 2047 bytes and alignments of up to 128 go beyond this pool's limits, so the
  // upstream path is exercised as well as the pools.
  pmr::synchronized_pool_resource pool(pmr::pool_options{8, 1024});
  const int steps = quarn_test::scaled(20000);
  std::atomic<bool> done{false};
  std::atomic<int> corrupted{0};
  auto worker = [&](unsigned seed) {
    std::mt19937 random(seed);
    std::vector<block> live;
    for (int step = 0; step < steps; ++step) {
      // Allocates in about two of three steps, and whenever nothing is held; 64 live blocks per
      // thread are the cap.
      if (live.size() < 64 && (live.empty() || random() % 3 != 0)) {
        const std::size_t bytes = random() % 2 == 0 ? random() % 64 : random() % 2048;
        const std::size_t alignment = std::size_t(1) << (random() % 8);
        block b{static_cast<unsigned char*>(pool.allocate(bytes, alignment)), bytes, alignment,
                static_cast<unsigned char>(random())};
        if (reinterpret_cast<std::uintptr_t>(b.p) % alignment != 0) ++corrupted;
        std::memset(b.p, b.fill, bytes);
        live.push_back(b);
      } else {
        const std::size_t k = random() % live.size();
        if (!intact(live[k])) ++corrupted;
        pool.deallocate(live[k].p, live[k].bytes, live[k].alignment);
        // Fills the gap with the last entry, since order does not matter.
        live[k] = live.back();
        live.pop_back();
      }
    }
    for (const block& b : live) pool.deallocate(b.p, b.bytes, b.alignment);
  };
  std::thread reader([&] {
    while (!done.load()) {
      for (std::size_t i = 0; i < pool.pool_count(); ++i) {
        EXPECT_LE(pool.pool_next_blocks_per_chunk(i), 8u);
        // The result is dropped because it can change at any moment; the call itself is the test.
        pool.pool_cached_blocks(i);
      }
    }
  });
  std::vector<std::thread> workers;
  for (unsigned seed = 1; seed <= 3; ++seed) workers.emplace_back(worker, seed);
  for (std::thread& t : workers) t.join();
  // Set after the workers are joined, so the queries overlap all their traffic, and before
  // reader.join(), which would otherwise wait forever.
  done = true;
  reader.join();
  EXPECT_EQ(corrupted.load(), 0);
}

}  // namespace
