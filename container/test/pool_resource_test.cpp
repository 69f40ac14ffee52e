/*
 * Runs one set of tests against the unsynchronized and the synchronized pool, which must behave
 * alike in a single thread. Small requests go to a pool of power-of-two blocks that is refilled
 * from upstream in growing chunks; large or over-aligned ones go to upstream singly. The pool
 * array is fetched from upstream on first use and survives release(), so many tests expect exactly
 * one outstanding block at the end. The recording upstream makes chunk sizes visible and can be
 * told to fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <quarn/container/exceptions.hpp>
#include <quarn/container/pmr/synchronized_pool_resource.hpp>
#include <quarn/container/pmr/unsynchronized_pool_resource.hpp>
#include <vector>

#include "recording_resource.hpp"

namespace pmr = quarn::container::pmr;

namespace {

constexpr std::size_t size_max = std::numeric_limits<std::size_t>::max();

// The fixture holds no state; it exists so that each test body is instantiated once per pool type,
// available there as TypeParam.
template <class Pool>
class PoolResource : public ::testing::Test {};
using pool_types = ::testing::Types<pmr::unsynchronized_pool_resource, pmr::synchronized_pool_resource>;
TYPED_TEST_SUITE(PoolResource, pool_types);

// Zero selects the defaults of 32 blocks and 4096 bytes, which are also the upper limits. The
// largest block is rounded up to a power of two of at least 16, and there is one pool per power
// from 16 up to it: 1000 becomes 1024, which makes 7 pools.
TYPED_TEST(PoolResource, OptionsAreNormalised) {
  struct row {
    pmr::pool_options given;
    pmr::pool_options normalised;
    std::size_t pool_count;
  };
  const row rows[] = {
      {{0, 0}, {32, 4096}, 9},    {{100, 4097}, {32, 4096}, 9}, {{5, 17}, {5, 32}, 2},
      {{5, 1}, {5, 16}, 1},       {{31, 1000}, {31, 1024}, 7},  {{32, 64}, {32, 64}, 3},
      {{1, size_max}, {1, 4096}, 9},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.given.max_blocks_per_chunk);
    SCOPED_TRACE(r.given.largest_required_pool_block);
    TypeParam pool(r.given, pmr::null_memory_resource());
    EXPECT_EQ(pool.options().max_blocks_per_chunk, r.normalised.max_blocks_per_chunk);
    EXPECT_EQ(pool.options().largest_required_pool_block, r.normalised.largest_required_pool_block);
    EXPECT_EQ(pool.pool_count(), r.pool_count);
  }
}

TYPED_TEST(PoolResource, ConstructorsFillInTheDefaults) {
  quarn_test::recording_resource upstream;
  TypeParam defaults;
  EXPECT_EQ(defaults.upstream_resource(), pmr::get_default_resource());
  EXPECT_EQ(defaults.options().max_blocks_per_chunk, 32u);
  TypeParam with_upstream(&upstream);
  EXPECT_EQ(with_upstream.upstream_resource(), &upstream);
  TypeParam with_options(pmr::pool_options{4, 64});
  EXPECT_EQ(with_options.upstream_resource(), pmr::get_default_resource());
  EXPECT_EQ(with_options.options().largest_required_pool_block, 64u);
  // A null upstream is replaced by the default resource at construction.
  TypeParam null_upstream(pmr::pool_options{}, nullptr);
  EXPECT_EQ(null_upstream.upstream_resource(), pmr::get_default_resource());
}

// The index is that of the smallest block that holds the request, so 17 bytes go to pool 1 with
// its 32-byte blocks. Anything above 4096 yields 9, one past the last pool, which means that no
// pool serves it.
TYPED_TEST(PoolResource, PoolIndexAndBlockSize) {
  struct row {
    std::size_t bytes;
    std::size_t index;
  };
  const row rows[] = {{0, 0}, {1, 0}, {16, 0}, {17, 1}, {32, 1}, {33, 2},
                      {4095, 8}, {4096, 8}, {4097, 9}, {size_max, 9}};
  TypeParam pool(pmr::null_memory_resource());
  for (const row& r : rows) {
    SCOPED_TRACE(r.bytes);
    EXPECT_EQ(pool.pool_index(r.bytes), r.index);
  }
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(TypeParam::pool_block(i), std::size_t(16) << i);
}

// Each refill doubles the number of blocks until the maximum cuts it off: with 5 as the limit the
// chunks hold 1, 2, 4, 5 and 5 blocks.
TYPED_TEST(PoolResource, ReplenishmentDoublesUpToTheMaximum) {
  struct row {
    std::size_t max_blocks;
    std::vector<std::size_t> blocks_per_chunk;
  };
  const row rows[] = {
      {32, {1, 2, 4, 8, 16, 32, 32}},
      {5, {1, 2, 4, 5, 5}},
      {1, {1, 1, 1}},
      {6, {1, 2, 4, 6}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.max_blocks);
    quarn_test::recording_resource upstream;
    TypeParam pool(pmr::pool_options{r.max_blocks, 0}, &upstream);
    // The query already works before the pool array exists and reports the starting value.
    EXPECT_EQ(pool.pool_next_blocks_per_chunk(1), 1u);
    // Creates the pool array first, so that each later request is one chunk.
    pool.deallocate(pool.allocate(16), 16);
    std::vector<void*> blocks;
    for (std::size_t expected : r.blocks_per_chunk) {
      const std::size_t before = upstream.requests().size();
      // Takes exactly as many blocks as the chunk should hold. One upstream request and an empty
      // cache afterwards prove its size; a chunk of 4 blocks is requested as 4 * 32 + 16 = 144
      // bytes, header included.
      for (std::size_t k = 0; k < expected; ++k) blocks.push_back(pool.allocate(32));
      ASSERT_EQ(upstream.requests().size(), before + 1);
      EXPECT_EQ(upstream.requests().back(), expected * 32 + 16);
      EXPECT_EQ(pool.pool_cached_blocks(1), 0u);
    }
    for (void* p : blocks) pool.deallocate(p, 32);
    // Freed blocks stay cached in the pool instead of going back to upstream, 17 of them in the
    // row with limit 5.
    EXPECT_EQ(pool.pool_cached_blocks(1), blocks.size());
    pool.release();
    EXPECT_EQ(pool.pool_cached_blocks(1), 0u);
    EXPECT_EQ(pool.pool_next_blocks_per_chunk(1), 1u);
    // Only the pool array stays with upstream.
    EXPECT_EQ(upstream.outstanding_blocks(), 1u);
  }
}

TYPED_TEST(PoolResource, HighestAddressOfAChunkComesFirstAndFreedBlocksAreReused) {
  quarn_test::recording_resource upstream;
  TypeParam pool(&upstream);
  EXPECT_EQ(pool.pool_cached_blocks(0), 0u);
  // The first chunk holds a single block, so b and c come from the second.
  void* a = pool.allocate(16);
  void* b = pool.allocate(16);
  void* c = pool.allocate(16);
  // The second chunk holds two blocks; its upper one is handed out first.
  EXPECT_EQ(static_cast<char*>(c) + 16, b);
  EXPECT_EQ(pool.pool_cached_blocks(0), 0u);
  pool.deallocate(b, 16);
  EXPECT_EQ(pool.pool_cached_blocks(0), 1u);
  // 10 bytes belong to the same 16-byte pool, so the block just freed is handed out again without
  // a new chunk.
  EXPECT_EQ(pool.allocate(10), b);
  pool.deallocate(a, 16);
  pool.deallocate(b, 16);
  pool.deallocate(c, 16);
}

TYPED_TEST(PoolResource, OversizedBlocksGoToUpstreamAndComeBackAtRelease) {
  quarn_test::recording_resource upstream;
  TypeParam pool(&upstream);
  // Both sizes exceed the largest pool block of 4096, so each becomes an upstream block of its own
  // with 32 extra bytes.
  void* kept = pool.allocate(5000);
  void* freed = pool.allocate(10000);
  std::memset(kept, 1, 5000);
  // The subtraction takes off the pool array, which has one entry for each of the nine pools.
  EXPECT_EQ(upstream.outstanding_bytes() - 9 * 24, 5000u + 32 + 10000 + 32);
  // An oversized block goes back to upstream at once, while the one still held is returned by
  // release().
  pool.deallocate(freed, 10000);
  EXPECT_EQ(upstream.outstanding_bytes() - 9 * 24, 5000u + 32);
  pool.release();
  EXPECT_EQ(upstream.outstanding_blocks(), 1u);
}

TYPED_TEST(PoolResource, EveryAlignmentIsHonoured) {
  const std::size_t sizes[] = {1, 16, 100, 4096, 5000};
  const std::size_t alignments[] = {1, 2, 8, 16, 32, 64, 256, 4096, 65536};
  quarn_test::recording_resource upstream;
  TypeParam pool(&upstream);
  std::vector<void*> blocks;
  for (std::size_t bytes : sizes) {
    for (std::size_t alignment : alignments) {
      SCOPED_TRACE(bytes);
      SCOPED_TRACE(alignment);
      void* p = pool.allocate(bytes, alignment);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u);
      // Fills the whole block, so that an overlap with a neighbour or a header would disturb the
      // frees that follow.
      std::memset(p, 0x5a, bytes);
      blocks.push_back(p);
    }
  }
  std::size_t k = 0;
  for (std::size_t bytes : sizes) {
    // Repeats the order of the allocation loops, because a block must be freed with the size and
    // alignment it was requested with.
    for (std::size_t alignment : alignments) pool.deallocate(blocks[k++], bytes, alignment);
  }
  // Over-aligned blocks went to upstream and are already back.
  pool.release();
  EXPECT_EQ(upstream.outstanding_blocks(), 1u);
  // This over-aligned block is deliberately not freed, so release() has to find it and return it.
  void* p = pool.allocate(64, 128);
  (void)p;
  pool.release();
  EXPECT_EQ(upstream.outstanding_blocks(), 1u);
}

TYPED_TEST(PoolResource, RefusedRequests) {
  quarn_test::recording_resource upstream;
  TypeParam pool(&upstream);
  // Adding the 32 extra bytes to size_max - 31 would wrap around to 0, and a tiny block would pass
  // for a huge one.
  EXPECT_THROW(pool.allocate(size_max - 31), quarn::container::bad_alloc);
  EXPECT_THROW(pool.allocate(size_max), quarn::container::bad_alloc);
  // Here it is the room needed for the alignment that overflows the size.
  EXPECT_THROW(pool.allocate(size_max - 100, 4096), quarn::container::bad_alloc);
  EXPECT_THROW(pool.allocate(8, 3), std::bad_alloc);
  EXPECT_THROW(pool.allocate(8, 0), std::bad_alloc);
}

TYPED_TEST(PoolResource, UpstreamFailureThrowsAndLeavesThePoolUsable) {
  quarn_test::recording_resource upstream;
  TypeParam pool(&upstream);
  // Creates the pool array and leaves one 64-byte block cached, so the failure below hits the
  // chunk request and there is something to compare afterwards.
  pool.deallocate(pool.allocate(64), 64);
  EXPECT_EQ(pool.pool_cached_blocks(2), 1u);
  upstream.fail_next(1);
  EXPECT_THROW(pool.allocate(128), std::bad_alloc);
  // An upstream that returns null is not taken as a chunk.
  upstream.fail_next(1, true);
  EXPECT_THROW(pool.allocate(128), std::bad_alloc);
  upstream.fail_next(1, true);
  EXPECT_THROW(pool.allocate(9000), std::bad_alloc);
  // A failed refill must not count as one: the next chunk for 128 bytes still starts at a single
  // block, and the other pool keeps its cached block.
  EXPECT_EQ(pool.pool_next_blocks_per_chunk(3), 1u);
  EXPECT_EQ(pool.pool_cached_blocks(2), 1u);
  void* p = pool.allocate(128);
  pool.deallocate(p, 128);
  EXPECT_EQ(pool.pool_cached_blocks(3), 1u);
}

TYPED_TEST(PoolResource, FailingPoolArrayAllocation) {
  quarn_test::recording_resource upstream;
  TypeParam pool(&upstream);
  // The first upstream request is for the pool array itself. After its failure the pool counts as
  // not yet set up, and the next allocation tries again.
  upstream.fail_next(1, true);
  EXPECT_THROW(pool.allocate(16), std::bad_alloc);
  EXPECT_EQ(pool.pool_cached_blocks(0), 0u);
  pool.deallocate(pool.allocate(16), 16);
}

TYPED_TEST(PoolResource, EqualOnlyToItself) {
  TypeParam a(pmr::null_memory_resource());
  // Sharing an upstream does not make pools equal, since each keeps its own chunks and free
  // blocks.
  TypeParam b(pmr::null_memory_resource());
  EXPECT_TRUE(a.is_equal(a));
  EXPECT_FALSE(a.is_equal(b));
}

}  // namespace
