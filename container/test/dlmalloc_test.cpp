/*
 * Exercises the extended allocator's C-style interface with fixed cases: block sizes, alignment,
 * in-place growth and shrinking, chained multiallocation, trimming, options, spin locks and
 * misuse. The fixture records the bytes in use before each test and expects the same count
 * afterwards, so a test has to free whatever it allocates. Tests of in-place growth take three
 * adjacent blocks and free one to open a gap of known size beside a live block. Many expected
 * numbers follow from one rule: a heap chunk is the request plus 8 bytes, rounded up to a multiple
 * of 16, and at least 32.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <quarn/container/dlmalloc.hpp>
#include <vector>

namespace qc = quarn::container;

namespace {

constexpr std::size_t size_max = std::numeric_limits<std::size_t>::max();
constexpr std::size_t too_large = size_max - 127;  // 2^64 - 128 on 64-bit targets

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The link to the next node is the first word of each node, so this must run before anything is
// written into the nodes or any of them is freed.
std::vector<void*> nodes_of(const qc::quarn_cont_memchain_impl& chain) {
  std::vector<void*> nodes;
  for (void* node = chain.first_node; node != nullptr; node = *static_cast<void**>(node)) {
    nodes.push_back(node);
  }
  return nodes;
}

// Three adjacent blocks of the same chunk size (the last may be larger), freeable one by one.
struct neighbours {
  // A contiguity of size_max puts all three nodes in one stretch. A constructor cannot use ASSERT,
  // hence EXPECT. There is no destructor: each test frees the blocks it still owns.
  explicit neighbours(std::size_t bytes) {
    qc::init_memchain(chain);
    EXPECT_TRUE(qc::dlmalloc_multialloc_nodes(3, bytes, size_max, &chain));
    const std::vector<void*> nodes = nodes_of(chain);
    for (int i = 0; i < 3; ++i) block[i] = nodes[i];
  }
  // Stale once a block has been freed or written to; the tests use block[] instead.
  qc::quarn_cont_memchain_impl chain;
  void* block[3];
};

// Compares the in-use count around each test, which turns a leaked block into a failure of the
// test that leaked it.
class Dlmalloc : public ::testing::Test {
 protected:
  void SetUp() override { in_use_before_ = qc::dlmalloc_in_use_memory(); }
  void TearDown() override {
    EXPECT_EQ(qc::dlmalloc_in_use_memory(), in_use_before_);
    // The count must be the same by both routes.
    EXPECT_EQ(qc::dlmalloc_malloc_stats().in_use_bytes, qc::dlmalloc_in_use_memory());
  }

 private:
  std::size_t in_use_before_ = 0;
};

// For a request of 25, 25 + 8 = 33 rounds up to a chunk of 48, which leaves 40 usable bytes. A
// request of 24 gives exactly 32, so it still fits the smallest chunk.
TEST_F(Dlmalloc, UsableAndChunkSizes) {
  struct row {
    std::size_t request;
    std::size_t usable;
  };
  const row rows[] = {{0, 24}, {1, 24}, {23, 24}, {24, 24}, {25, 40}, {40, 40},
                      {41, 56}, {100, 104}, {248, 248}, {249, 264}, {100000, 100008}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.request);
    void* p = qc::dlmalloc_malloc(r.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(address(p) % 16, 0u);
    EXPECT_EQ(qc::dlmalloc_size(p), r.usable);
    EXPECT_EQ(qc::dlmalloc_chunksize(p), r.usable + 8);
    // Fills the whole usable size, not just the request: the bytes gained by rounding belong to
    // the caller too.
    std::memset(p, 0xee, r.usable);
    qc::dlmalloc_free(p);
  }
  // Above the mapping threshold a block has its own mapping and 16 bytes of overhead.
  void* mapped = qc::dlmalloc_malloc(1 << 20);
  ASSERT_NE(mapped, nullptr);
  EXPECT_GE(qc::dlmalloc_size(mapped), std::size_t(1) << 20);
  // Twice the 8 bytes that a heap block costs.
  EXPECT_EQ(qc::dlmalloc_chunksize(mapped) - qc::dlmalloc_size(mapped), 16u);
  qc::dlmalloc_free(mapped);
  // Null is a valid argument for both calls: it has size 0, and freeing it does nothing.
  EXPECT_EQ(qc::dlmalloc_size(nullptr), 0u);
  qc::dlmalloc_free(nullptr);
}

// Sizes this close to the top of the range must be refused before any rounding. Adding the 8 bytes
// of overhead to size_max would wrap round to 7 and look like a tiny request.
TEST_F(Dlmalloc, RequestsTooLargeFailCleanly) {
  for (std::size_t n : {too_large, too_large + 1, size_max, size_max - 15, too_large - 1}) {
    SCOPED_TRACE(n);
    // Cleared on each pass, so that ENOMEM can only come from the call that follows.
    errno = 0;
    EXPECT_EQ(qc::dlmalloc_malloc(n), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    // Starts at 1 to show that a failed call writes 0 here.
    std::size_t received = 1;
    const qc::command_result r = qc::dlmalloc_alloc(n, n, &received);
    EXPECT_EQ(r.first, nullptr);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(qc::dlmalloc_memalign(n, 64), nullptr);
  }
}

TEST_F(Dlmalloc, AlignedAllocation) {
  const std::size_t sizes[] = {0, 1, 100, 5000, 300000};
  const std::size_t alignments[] = {1, 8, 16, 32, 64, 256, 4096, 65536, 1 << 20};
  // The blocks stay live until the end, so later ones have to be placed among earlier ones of
  // other sizes and alignments.
  std::vector<void*> blocks;
  for (std::size_t bytes : sizes) {
    for (std::size_t alignment : alignments) {
      SCOPED_TRACE(bytes);
      SCOPED_TRACE(alignment);
      void* p = qc::dlmalloc_memalign(bytes, alignment);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(address(p) % alignment, 0u);
      EXPECT_GE(qc::dlmalloc_size(p), bytes);
      std::memset(p, 0x11, bytes);
      blocks.push_back(p);
    }
  }
  for (void* p : blocks) qc::dlmalloc_free(p);
}

// 0, 3, 48 and size_max are not powers of two. The last value, size_max / 2 + 1, is 2^63 on 64-bit
// targets: a power of two, but far too large to serve. The aligned call and the general command
// must both refuse.
TEST_F(Dlmalloc, AlignmentsThatCannotBeServed) {
  for (std::size_t alignment : {std::size_t(0), std::size_t(3), std::size_t(48), size_max,
                                size_max / 2 + 1}) {
    SCOPED_TRACE(alignment);
    EXPECT_EQ(qc::dlmalloc_memalign(64, alignment), nullptr);
    std::size_t received = 0;
    EXPECT_EQ(qc::dlmalloc_allocation_command(qc::cmd_allocate, 1, alignment, 8, 8, &received,
                                              nullptr).first,
              nullptr);
  }
}

TEST_F(Dlmalloc, MinimumAbovePreferredIsRefused) {
  // Starts at 99 to show that the refusal resets it to 0.
  std::size_t received = 99;
  const qc::command_result r = qc::dlmalloc_allocation_command(qc::cmd_allocate, 1, 1, 200, 100,
                                                               &received, nullptr);
  EXPECT_EQ(r.first, nullptr);
  EXPECT_FALSE(r.second);
  EXPECT_EQ(received, 0u);
}

TEST_F(Dlmalloc, ForwardExpansionToThePreferredSizeWinsOverANewBlock) {
  neighbours n(100);
  // Read while block[1] is still live. A 100-byte request has 104 usable bytes in a chunk of 112,
  // so the expansion can reach 104 + 112 = 216.
  const std::size_t grown = qc::dlmalloc_size(n.block[0]) + qc::dlmalloc_chunksize(n.block[1]);
  std::memset(n.block[0], 0x42, 104);
  // Opens the gap directly behind block[0]; block[2] stays live and bounds it.
  qc::dlmalloc_free(n.block[1]);
  std::size_t received = 0;
  const qc::command_result r = qc::dlmalloc_allocation_command(
      qc::cmd_allocate | qc::cmd_expand_forward, 1, 1, 50, grown, &received, n.block[0]);
  EXPECT_EQ(r.first, n.block[0]);
  EXPECT_TRUE(r.second);
  EXPECT_EQ(received, grown);
  EXPECT_EQ(qc::dlmalloc_size(n.block[0]), grown);
  for (int i = 0; i < 104; ++i) ASSERT_EQ(static_cast<unsigned char*>(n.block[0])[i], 0x42);
  // The space of block[1] is now part of block[0], so only two blocks are left to free.
  qc::dlmalloc_free(n.block[0]);
  qc::dlmalloc_free(n.block[2]);
}

// Only 216 bytes can be reached in place, but 716 are preferred. The expansion would meet the
// minimum of 50, yet with permission to allocate a new block of the full preferred size is chosen.
TEST_F(Dlmalloc, NewBlockWinsOverAShortExpansion) {
  neighbours n(100);
  const std::size_t reachable = qc::dlmalloc_size(n.block[0]) + qc::dlmalloc_chunksize(n.block[1]);
  qc::dlmalloc_free(n.block[1]);
  std::size_t received = 0;
  const qc::command_result r = qc::dlmalloc_allocation_command(
      qc::cmd_allocate | qc::cmd_expand_forward, 1, 1, 50, reachable + 500, &received, n.block[0]);
  ASSERT_NE(r.first, nullptr);
  EXPECT_NE(r.first, n.block[0]);
  EXPECT_FALSE(r.second);
  EXPECT_GE(received, reachable + 500);
  // The old block is still live after a new one has been returned; freeing it is the caller's
  // task.
  qc::dlmalloc_free(r.first);
  // Without permission to allocate, the expansion takes what there is above the minimum.
  const qc::command_result partial = qc::dlmalloc_allocation_command(
      qc::cmd_expand_forward, 1, 1, 50, reachable + 500, &received, n.block[0]);
  EXPECT_EQ(partial.first, n.block[0]);
  EXPECT_TRUE(partial.second);
  EXPECT_EQ(received, reachable);
  qc::dlmalloc_free(n.block[0]);
  qc::dlmalloc_free(n.block[2]);
}

// The new start must lie a whole number of objects before the old one and keep 16-byte alignment.
// With objects of 24 bytes the smallest such step is 48, and 40 extra bytes with objects of 48
// also need a step of at least 48.
TEST_F(Dlmalloc, BackwardExpansionKeepsContentsInPlace) {
  struct row {
    std::size_t object_size;
    std::size_t wanted_extra;
  };
  const row rows[] = {{8, 16}, {16, 48}, {24, 48}, {48, 40}, {1, 100}, {112, 112}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.object_size);
    neighbours n(200);
    const std::size_t usable = qc::dlmalloc_size(n.block[1]);
    std::memset(n.block[1], 0x37, usable);
    // Opens the gap in front of block[1]. block[2] stays live, so all the growth has to come from
    // the front.
    qc::dlmalloc_free(n.block[0]);
    std::size_t received = 0;
    const qc::command_result result = qc::dlmalloc_allocation_command(
        qc::cmd_expand_backward, r.object_size, 1, usable + r.wanted_extra,
        usable + r.wanted_extra, &received, n.block[1]);
    ASSERT_NE(result.first, nullptr);
    EXPECT_TRUE(result.second);
    const std::size_t moved = static_cast<char*>(n.block[1]) - static_cast<char*>(result.first);
    EXPECT_GT(moved, 0u);
    EXPECT_EQ(moved % r.object_size, 0u);
    EXPECT_EQ(moved % 16, 0u);
    EXPECT_EQ(received, usable + moved);
    EXPECT_EQ(qc::dlmalloc_size(result.first), received);
    // The bytes are still at their old address; moving them to the new start is left to the
    // caller.
    for (std::size_t i = 0; i < usable; ++i) ASSERT_EQ(static_cast<unsigned char*>(n.block[1])[i], 0x37);
    // The block now begins at the new start, so that is the pointer to free.
    qc::dlmalloc_free(result.first);
    qc::dlmalloc_free(n.block[2]);
  }
}

// The backward step must be a multiple of the object size, which has no meaning for 0. The refusal
// leaves block[1] valid, so it is freed as usual.
TEST_F(Dlmalloc, BackwardExpansionWithObjectSizeZeroIsRefused) {
  neighbours n(200);
  qc::dlmalloc_free(n.block[0]);
  std::size_t received = 0;
  const qc::command_result r = qc::dlmalloc_allocation_command(
      qc::cmd_expand_backward, 0, 1, 300, 300, &received, n.block[1]);
  EXPECT_EQ(r.first, nullptr);
  EXPECT_FALSE(r.second);
  qc::dlmalloc_free(n.block[1]);
  qc::dlmalloc_free(n.block[2]);
}

// A 64-byte request has 72 usable bytes in a chunk of 80, so the gap allows growth to 152. A
// minimum of 153 fails and changes nothing, 73 to 88 gives 88, and a last call takes the rest up
// to 152.
TEST_F(Dlmalloc, GrowInPlace) {
  neighbours n(64);
  const std::size_t usable = qc::dlmalloc_size(n.block[0]);
  const std::size_t neighbour = qc::dlmalloc_chunksize(n.block[1]);
  qc::dlmalloc_free(n.block[1]);
  std::size_t received = 0;
  EXPECT_FALSE(qc::dlmalloc_grow(n.block[0], usable + neighbour + 1, usable + neighbour + 100, &received));
  EXPECT_EQ(qc::dlmalloc_size(n.block[0]), usable);
  EXPECT_TRUE(qc::dlmalloc_grow(n.block[0], usable + 1, usable + 16, &received));
  EXPECT_EQ(received, usable + 16);
  // The minimum of 72 is already met by the present 88 bytes, yet the call still grows towards the
  // maximum.
  EXPECT_TRUE(qc::dlmalloc_grow(n.block[0], usable, usable + neighbour, &received));
  EXPECT_EQ(received, usable + neighbour);
  // A maximum below the minimum and a null block are both refused.
  EXPECT_FALSE(qc::dlmalloc_grow(n.block[0], 10, 5, &received));
  EXPECT_FALSE(qc::dlmalloc_grow(nullptr, 10, 20, &received));
  qc::dlmalloc_free(n.block[0]);
  qc::dlmalloc_free(n.block[2]);
}

TEST_F(Dlmalloc, ShrinkHeapBlock) {
  struct row {
    std::size_t min;
    std::size_t max;
    bool expected;
    std::size_t received;
  };
  // A 1000-byte block: usable 1000, chunk 1008.
  const row rows[] = {
      {100, 1000, true, 104}, {0, 1000, true, 24},   {960, 1000, true, 968},
      {990, 1000, false, 1000}, {500, 400, false, 1000}, {too_large, 2000, false, 1000},
      {100, size_max, false, 1000},
  };
  for (const row& r : rows) {
    // Without commit, the answer and the reported size are the same but the block keeps its 1000
    // bytes.
    for (int commit = 0; commit < 2; ++commit) {
      SCOPED_TRACE(r.min);
      SCOPED_TRACE(commit);
      void* p = qc::dlmalloc_malloc(1000);
      std::memset(p, 0x21, 1000);
      std::size_t received = 0;
      EXPECT_EQ(qc::dlmalloc_shrink(p, r.min, r.max, &received, commit), r.expected);
      EXPECT_EQ(received, r.received);
      EXPECT_EQ(qc::dlmalloc_size(p), r.expected && commit ? r.received : 1000u);
      for (std::size_t i = 0; i < qc::dlmalloc_size(p); ++i) ASSERT_EQ(static_cast<unsigned char*>(p)[i], 0x21);
      // The shrink commands ask the same; only cmd_shrink commits.
      std::size_t command_received = 0;
      const unsigned command = commit ? qc::cmd_shrink : qc::cmd_try_shrink;
      const qc::command_result again =
          qc::dlmalloc_allocation_command(command, 1, 1, r.max, r.min, &command_received, p);
      // After a committed shrink the block is already at its target, so the second request finds
      // nothing to cut and returns null. The command takes the limit before the preferred size,
      // hence r.max ahead of r.min.
      EXPECT_EQ(again.first, r.expected && !commit ? p : nullptr);
      qc::dlmalloc_free(p);
    }
  }
}

TEST_F(Dlmalloc, ShrinkMappedBlockCommitsLikeAHeapBlock) {
  const long page = sysconf(_SC_PAGESIZE);
  void* p = qc::dlmalloc_malloc(1 << 20);
  ASSERT_NE(p, nullptr);
  const std::size_t usable = qc::dlmalloc_size(p);
  // Only these first 5000 bytes have to survive the cut, so only they are filled and compared.
  std::memset(p, 0x5c, 5000);
  const std::size_t footprint = qc::dlmalloc_footprint();
  std::size_t received = 0;
  // A mapped block is not cut down to a size as small as 100 to 200 bytes.
  EXPECT_FALSE(qc::dlmalloc_shrink(p, 100, 200, &received, 1));
  // With commit 0 this only asks: the usable size stays the same, and received tells what a commit
  // would leave.
  EXPECT_TRUE(qc::dlmalloc_shrink(p, 5000, 6000, &received, 0));
  EXPECT_EQ(qc::dlmalloc_size(p), usable);
  EXPECT_GE(received, 5000u);
  EXPECT_LT(received, 5000u + 2 * page);
  // The committed shrink must end at exactly the size the trial reported.
  const std::size_t predicted = received;
  EXPECT_TRUE(qc::dlmalloc_shrink(p, 5000, 6000, &received, 1));
  EXPECT_EQ(received, predicted);
  EXPECT_EQ(qc::dlmalloc_size(p), predicted);
  // Unlike a cut in a heap block, this one has to show in the footprint.
  EXPECT_LT(qc::dlmalloc_footprint(), footprint);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(static_cast<unsigned char*>(p)[i], 0x5c);
  // Shedding less than two granularity units is not worth a system call.
  EXPECT_FALSE(qc::dlmalloc_shrink(p, 4000, 6000, &received, 1));
  qc::dlmalloc_free(p);
}

TEST_F(Dlmalloc, MultiallocNodes) {
  struct row {
    std::size_t n;
    std::size_t node_size;
    std::size_t contiguous;
    std::size_t usable;
    std::size_t per_block;
  };
  // With contiguity 0 the expected stretch holds the chunks that fit in 4096 bytes: 128 of 32
  // bytes for 24-byte nodes, 19 of 208 bytes for 200-byte nodes. A 5000-byte node exceeds that and
  // stands alone. size_max or n itself puts all nodes in one stretch.
  const row rows[] = {{10, 24, 0, 24, 128},  {300, 24, 0, 24, 128}, {5, 100, size_max, 104, 5},
                      {7, 1, 7, 24, 7},      {3, 5000, 0, 5000, 1}, {40, 200, 0, 200, 19}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.n);
    SCOPED_TRACE(r.node_size);
    qc::quarn_cont_memchain_impl chain;
    qc::init_memchain(chain);
    const std::size_t before = qc::dlmalloc_in_use_memory();
    ASSERT_TRUE(qc::dlmalloc_multialloc_nodes(r.n, r.node_size, r.contiguous, &chain));
    EXPECT_EQ(chain.node_count, r.n);
    const std::vector<void*> nodes = nodes_of(chain);
    ASSERT_EQ(nodes.size(), r.n);
    EXPECT_EQ(chain.last_link, nodes.back());
    std::size_t total = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // For 300 nodes at 128 per stretch these are nodes 127, 255 and 299. Such a node may be
      // larger than the rest, and the next node need not follow it in memory.
      const bool last_of_block = (i + 1) % r.per_block == 0 || i + 1 == nodes.size();
      if (!last_of_block) {
        EXPECT_EQ(qc::dlmalloc_size(nodes[i]), r.usable);
        EXPECT_EQ(static_cast<char*>(nodes[i]) + qc::dlmalloc_chunksize(nodes[i]), nodes[i + 1]);
      } else {
        EXPECT_GE(qc::dlmalloc_size(nodes[i]), r.usable);
      }
      // Summed from the real chunk sizes, because the last node of a stretch may have taken the
      // remainder.
      total += qc::dlmalloc_chunksize(nodes[i]);
    }
    EXPECT_EQ(qc::dlmalloc_in_use_memory(), before + total);
    qc::dlmalloc_multidealloc(&chain);
    EXPECT_EQ(qc::dlmalloc_in_use_memory(), before);
    // Deallocation also empties the chain.
    EXPECT_EQ(chain.node_count, 0u);
    EXPECT_EQ(chain.first_node, nullptr);
  }
}

TEST_F(Dlmalloc, MultiallocNodesAppendsToAChain) {
  qc::quarn_cont_memchain_impl chain;
  qc::init_memchain(chain);
  ASSERT_TRUE(qc::dlmalloc_multialloc_nodes(3, 16, 0, &chain));
  // The second call must hang its nodes behind this one and leave the first three in place.
  const void* third = chain.last_link;
  ASSERT_TRUE(qc::dlmalloc_multialloc_nodes(2, 16, 0, &chain));
  EXPECT_EQ(chain.node_count, 5u);
  EXPECT_EQ(nodes_of(chain).size(), 5u);
  EXPECT_EQ(nodes_of(chain)[2], third);
  qc::dlmalloc_multidealloc(&chain);
  EXPECT_TRUE(nodes_of(chain).empty());
}

TEST_F(Dlmalloc, MultiallocNodesRefusals) {
  struct row {
    std::size_t n;
    std::size_t node_size;
    std::size_t contiguous;
  };
  // Refused are a node size of 0, a contiguity of 5 that is below the 10 nodes, single nodes that
  // are too large, one stretch of 2^40 bytes, and a count times size that overflows.
  const row rows[] = {{10, 0, 0},              {10, 16, 5},
                      {2, size_max / 2, 0},    {2, too_large, 0},
                      {1u << 20, 1u << 20, size_max}, {size_max, 1 << 10, size_max}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.node_size);
    qc::quarn_cont_memchain_impl chain;
    qc::init_memchain(chain);
    // One node is put in first, to show that a refusal leaves a non-empty chain as it was: same
    // count, same last node, and a null link at its end.
    ASSERT_TRUE(qc::dlmalloc_multialloc_nodes(1, 8, 0, &chain));
    void* const last = chain.last_link;
    EXPECT_FALSE(qc::dlmalloc_multialloc_nodes(r.n, r.node_size, r.contiguous, &chain));
    EXPECT_EQ(chain.node_count, 1u);
    EXPECT_EQ(chain.last_link, last);
    EXPECT_EQ(*static_cast<void**>(last), nullptr);
    qc::dlmalloc_multidealloc(&chain);
  }
}

TEST_F(Dlmalloc, MultiallocArrays) {
  const std::size_t counts[] = {1, 10, 100, 0, 1000, 3};
  for (std::size_t contiguous : {std::size_t(0), std::size_t(1), std::size_t(64), size_max}) {
    SCOPED_TRACE(contiguous);
    qc::quarn_cont_memchain_impl chain;
    qc::init_memchain(chain);
    ASSERT_TRUE(qc::dlmalloc_multialloc_arrays(6, counts, 8, contiguous, &chain));
    const std::vector<void*> nodes = nodes_of(chain);
    ASSERT_EQ(nodes.size(), 6u);
    // Taken out of the chain, each array is a block of its own.
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_GE(qc::dlmalloc_size(nodes[i]), counts[i] * 8);
      // This overwrites the links, which is why the nodes were collected beforehand.
      std::memset(nodes[i], 0x3c, counts[i] * 8);
    }
    for (void* node : nodes) qc::dlmalloc_free(node);
  }
  // On 64-bit targets size_max / 4 is 2^62 - 1, and eight times that does not fit in 64 bits. The
  // first array alone would be fine, but the call fails as a whole and adds nothing to the chain.
  const std::size_t overflowing[] = {4, size_max / 4};
  qc::quarn_cont_memchain_impl chain;
  qc::init_memchain(chain);
  EXPECT_FALSE(qc::dlmalloc_multialloc_arrays(2, overflowing, 8, 0, &chain));
  EXPECT_EQ(chain.node_count, 0u);
  EXPECT_EQ(chain.first_node, nullptr);
  EXPECT_FALSE(qc::dlmalloc_multialloc_arrays(2, nullptr, 8, 0, &chain));
  // A null table of counts is accepted when there are no arrays to describe.
  EXPECT_TRUE(qc::dlmalloc_multialloc_arrays(0, nullptr, 8, 0, &chain));
}

// The blocks hold at least 200 * 16000 = 3200000 bytes. After they are freed and the heap is
// trimmed, more than 2000000 of them must have left the footprint.
TEST_F(Dlmalloc, TrimGivesTopMemoryBack) {
  std::vector<void*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(qc::dlmalloc_malloc(16000));
  const std::size_t footprint = qc::dlmalloc_footprint();
  const qc::allocator_stats stats = qc::dlmalloc_malloc_stats();
  EXPECT_EQ(stats.system_bytes, footprint);
  EXPECT_GE(stats.max_system_bytes, footprint);
  EXPECT_GE(stats.in_use_bytes, 200u * 16000);
  for (void* p : blocks) qc::dlmalloc_free(p);
  qc::dlmalloc_trim(0);
  EXPECT_LT(qc::dlmalloc_footprint(), footprint - 2000000);
  EXPECT_FALSE(qc::dlmalloc_trim(size_max));
}

TEST_F(Dlmalloc, AllocatedMemoryAndAllDeallocated) {
  void* p = qc::dlmalloc_malloc(100);
  EXPECT_FALSE(qc::dlmalloc_all_deallocated());
  // A request of 100 occupies a chunk of 112.
  EXPECT_GE(qc::dlmalloc_in_use_memory(), 112u);
  EXPECT_LE(qc::dlmalloc_allocated_memory(), qc::dlmalloc_malloc_stats().in_use_bytes);
  qc::dlmalloc_free(p);
  EXPECT_EQ(qc::dlmalloc_malloc_check(), 1);
}

TEST_F(Dlmalloc, Mallopt) {
  const int page = static_cast<int>(sysconf(_SC_PAGESIZE));
  struct row {
    int param;
    int value;
    int result;
  };
  // The order matters: accepted values are settings of the whole process and outlast this test.
  // Later tests run with the last one accepted for each parameter: 65536 for -2, 2097152 for -1
  // and 262144 for -3.
  const row rows[] = {{-2, 3000, 0},        {-2, page / 2, 0}, {-2, 0, 0},  {-2, -4096, 0},
                      {-2, page * 4, 1},    {-2, 65536, 1},    {-1, 1 << 22, 1},
                      {-1, 2097152, 1},     {-3, 1 << 19, 1},  {-3, 262144, 1},
                      {0, 1, 0},            {-4, 1, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.param);
    SCOPED_TRACE(r.value);
    EXPECT_EQ(qc::dlmalloc_mallopt(r.param, r.value), r.result);
  }
}

TEST_F(Dlmalloc, SpinLocks) {
  void* lock = qc::dlmalloc_sync_create();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(qc::dlmalloc_sync_lock(lock), 1);
  qc::dlmalloc_sync_unlock(lock);
  // Taking the lock a second time shows that unlock released it; otherwise this call would spin
  // for ever.
  EXPECT_EQ(qc::dlmalloc_sync_lock(lock), 1);
  qc::dlmalloc_sync_unlock(lock);
  qc::dlmalloc_sync_destroy(lock);
  qc::dlmalloc_sync_destroy(nullptr);
  EXPECT_EQ(qc::dlmalloc_global_sync_lock(), 1);
  qc::dlmalloc_global_sync_unlock();
}

using DlmallocDeathTest = Dlmalloc;

TEST_F(DlmallocDeathTest, DoubleFreeAborts) {
  // The threadsafe style runs the statement in a freshly started child process, so the parent's
  // heap is untouched and the fixture's leak check still holds.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        void* keep = qc::dlmalloc_malloc(64);
        void* p = qc::dlmalloc_malloc(64);
        void* after = qc::dlmalloc_malloc(64);
        qc::dlmalloc_free(p);
        qc::dlmalloc_free(p);
        qc::dlmalloc_free(keep);
        qc::dlmalloc_free(after);
      },
      "");
}

#if defined(__SANITIZE_ADDRESS__)
// Built only with AddressSanitizer. The expected report is the one for memory marked by hand, so a
// freed block must have been poisoned by the allocator itself.
TEST_F(DlmallocDeathTest, UseAfterFreeIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        char* keep = static_cast<char*>(qc::dlmalloc_malloc(200));
        char* p = static_cast<char*>(qc::dlmalloc_malloc(200));
        char* after = static_cast<char*>(qc::dlmalloc_malloc(200));
        qc::dlmalloc_free(p);
        p[100] = 1;
        qc::dlmalloc_free(keep);
        qc::dlmalloc_free(after);
      },
      "use-after-poison");
}
#endif

}  // namespace
