/*
 * Follows a monotonic buffer resource through its arithmetic: how it picks the size of the next
 * block, how it carves aligned pieces from the current one, and what release() resets. Requests
 * are served from the current buffer until one does not fit; then a larger block is fetched from
 * upstream. A recording upstream shows those fetches, while the null resource stands in where a
 * test expects no fetch at all. Upstreams and buffers are declared before the resource that uses
 * them, so they outlive it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <quarn/container/exceptions.hpp>
#include <quarn/container/pmr/monotonic_buffer_resource.hpp>
#include <vector>

#include "recording_resource.hpp"

namespace pmr = quarn::container::pmr;

namespace {

constexpr std::size_t size_max = std::numeric_limits<std::size_t>::max();
// The largest power of two a size_t can hold: size_max / 2 has all bits but the top one set, and
// the subtraction leaves just that top bit.
constexpr std::size_t top_bit = size_max - size_max / 2;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// An initial size is rounded up to a power of two, with 16 as the minimum: 17 gives 32 and 257
// gives 512. Above top_bit there is no larger power of two, so the size is kept as given.
TEST(MonotonicBufferResource, NextBufferSizeFromConstruction) {
  struct row {
    std::size_t initial_size;
    std::size_t next;
  };
  const row rows[] = {
      {0, 16},       {1, 16},        {16, 16},           {17, 32},
      {256, 256},    {257, 512},     {top_bit, top_bit}, {top_bit + 1, top_bit + 1},
      {size_max, size_max},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.initial_size);
    pmr::monotonic_buffer_resource m(r.initial_size, pmr::null_memory_resource());
    EXPECT_EQ(m.next_buffer_size(), r.next);
  }
}

// With an initial buffer, the next size is the first power of two above the buffer's size,
// counting sizes below 256 as 256. So 300 gives 512 but 512 gives 1024, and from top_bit on the
// result is size_max.
TEST(MonotonicBufferResource, NextBufferSizeAfterInitialBuffer) {
  struct row {
    std::size_t size;
    std::size_t next;
  };
  const row rows[] = {{0, 512}, {100, 512}, {256, 512}, {300, 512}, {512, 1024},
                      {top_bit - 1, top_bit}, {top_bit, size_max}, {size_max, size_max}};
  // One byte is enough although the rows claim far more, because nothing is allocated and so the
  // buffer is never written.
  char buffer[1];
  for (const row& r : rows) {
    SCOPED_TRACE(r.size);
    pmr::monotonic_buffer_resource m(buffer, r.size, pmr::null_memory_resource());
    EXPECT_EQ(m.next_buffer_size(), r.next);
    EXPECT_EQ(m.current_buffer(), buffer);
  }
}

TEST(MonotonicBufferResource, InitialBufferFirstThenDoublingBlocks) {
  quarn_test::recording_resource upstream;
  alignas(16) char buffer[100];
  pmr::monotonic_buffer_resource m(buffer, sizeof buffer, &upstream);
  EXPECT_EQ(m.upstream_resource(), &upstream);
  void* first = m.allocate(60, 4);
  EXPECT_EQ(first, buffer);
  EXPECT_TRUE(upstream.requests().empty());
  // The first request left 40 of the 100 bytes, so this one needs the 512-byte block.
  m.allocate(60, 4);
  m.allocate(600, 8);
  // Usable sizes 512 and 1024 behind a 16-byte header: 600 bytes no longer fit in the rest of
  // the 512-byte block.
  EXPECT_EQ(upstream.requests(), (std::vector<std::size_t>{512 + 16, 1024 + 16}));
  EXPECT_EQ(m.next_buffer_size(), 2048u);
  m.release();
  EXPECT_EQ(upstream.outstanding_blocks(), 0u);
  EXPECT_EQ(m.current_buffer(), buffer);
  EXPECT_EQ(m.remaining_storage(), sizeof buffer);
  // release() goes back to the caller's buffer but sets the next size to 256, not to the 512 that
  // construction had derived from 100 bytes.
  EXPECT_EQ(m.next_buffer_size(), 256u);
}

TEST(MonotonicBufferResource, LargeRequestRaisesTheBlockToAPowerOfTwo) {
  quarn_test::recording_resource upstream;
  pmr::monotonic_buffer_resource m(&upstream);
  // 1000 bytes are rounded up to a block of 1024, which leaves 24 and makes 2048 the next size.
  m.allocate(1000, 1);
  EXPECT_EQ(upstream.requests(), (std::vector<std::size_t>{1024 + 16}));
  EXPECT_EQ(m.next_buffer_size(), 2048u);
  EXPECT_EQ(m.remaining_storage(), 24u);
}

TEST(MonotonicBufferResource, ReleaseResetsNextBufferSizeTo256) {
  quarn_test::recording_resource upstream;
  pmr::monotonic_buffer_resource m(16, &upstream);
  m.allocate(8);
  m.release();
  EXPECT_EQ(m.next_buffer_size(), 256u);
  EXPECT_EQ(m.current_buffer(), nullptr);
}

TEST(MonotonicBufferResource, ZeroBytesTakeNoSpace) {
  quarn_test::recording_resource upstream;
  pmr::monotonic_buffer_resource fresh(&upstream);
  // A zero-byte request returns the current position without moving it. A fresh resource has no
  // buffer yet, so that position is null and upstream is not asked.
  EXPECT_EQ(fresh.allocate(0, 1), nullptr);
  EXPECT_TRUE(upstream.requests().empty());
  char buffer[32];
  pmr::monotonic_buffer_resource m(buffer, sizeof buffer, &upstream);
  EXPECT_EQ(m.allocate(0, 1), buffer);
  EXPECT_EQ(m.allocate(0, 1), buffer);
  EXPECT_EQ(m.remaining_storage(), sizeof buffer);
}

TEST(MonotonicBufferResource, AlignmentWithinTheBuffer) {
  quarn_test::recording_resource upstream;
  alignas(16) char buffer[64];
  pmr::monotonic_buffer_resource m(buffer, sizeof buffer, &upstream);
  m.allocate(1, 1);
  std::size_t wasted = 0;
  // One byte is used, so the next multiple of 8 is 7 bytes on, and 64 - 1 - 7 = 56 remain. The
  // query moves nothing: the following allocation still finds offset 8.
  EXPECT_EQ(m.remaining_storage(8, wasted), 56u);
  EXPECT_EQ(wasted, 7u);
  EXPECT_EQ(m.allocate(4, 8), buffer + 8);
  // The position is now offset 12, so 4 bytes are skipped to reach 16.
  void* p = m.allocate(8, 16);
  EXPECT_EQ(address(p) % 16, 0u);
  EXPECT_EQ(p, buffer + 16);
}

TEST(MonotonicBufferResource, RefusedRequests) {
  quarn_test::recording_resource upstream;
  pmr::monotonic_buffer_resource m(&upstream);
  // Alignments above 16, and those that are not a power of two, are refused before upstream sees a
  // request.
  EXPECT_THROW(m.allocate(8, 32), std::bad_alloc);
  EXPECT_THROW(m.allocate(8, 3), std::bad_alloc);
  EXPECT_THROW(m.allocate(8, 0), std::bad_alloc);
  // A block header no longer fits in a size_t.
  EXPECT_THROW(m.allocate(size_max - 15, 1), quarn::container::bad_alloc);
  EXPECT_THROW(m.allocate(size_max, 1), quarn::container::bad_alloc);
  EXPECT_TRUE(upstream.requests().empty());
}

TEST(MonotonicBufferResource, FailingUpstreamLeavesTheBufferAsItWas) {
  quarn_test::recording_resource upstream;
  char buffer[32];
  pmr::monotonic_buffer_resource m(buffer, sizeof buffer, &upstream);
  m.allocate(8, 1);
  // Upstream may fail by throwing or by returning null; both must reach the caller as bad_alloc
  // and leave position and remaining size untouched, so that the 24 bytes left can still be used.
  upstream.fail_next(1);
  EXPECT_THROW(m.allocate(64, 1), std::bad_alloc);
  EXPECT_EQ(m.current_buffer(), buffer + 8);
  EXPECT_EQ(m.remaining_storage(), 24u);
  upstream.fail_next(1, true);
  EXPECT_THROW(m.allocate(64, 1), std::bad_alloc);
  EXPECT_EQ(m.current_buffer(), buffer + 8);
  EXPECT_EQ(upstream.outstanding_blocks(), 0u);
}

// Makes the single steps behind an allocation callable from a test, and inherits the constructors.
class exposed_monotonic : public pmr::monotonic_buffer_resource {
 public:
  using monotonic_buffer_resource::monotonic_buffer_resource;
  using monotonic_buffer_resource::allocate_from_current;
  using monotonic_buffer_resource::increase_next_buffer;
  using monotonic_buffer_resource::increase_next_buffer_at_least_to;
};

TEST(MonotonicBufferResource, BufferArithmeticSteps) {
  char buffer[64];
  exposed_monotonic m(buffer, sizeof buffer, pmr::null_memory_resource());
  // Skips 4 bytes for alignment and takes 10, so the position moves to 14 and 50 of the 64 bytes
  // remain.
  EXPECT_EQ(m.allocate_from_current(4, 10), buffer + 4);
  EXPECT_EQ(m.current_buffer(), buffer + 14);
  EXPECT_EQ(m.remaining_storage(), 50u);
  m.increase_next_buffer();
  EXPECT_EQ(m.next_buffer_size(), 1024u);
  // The next size is already 1024, so a lower bound of 1000 changes nothing; 3000 then raises it
  // to 4096.
  m.increase_next_buffer_at_least_to(1000);
  EXPECT_EQ(m.next_buffer_size(), 1024u);
  m.increase_next_buffer_at_least_to(3000);
  EXPECT_EQ(m.next_buffer_size(), 4096u);
  m.increase_next_buffer_at_least_to(top_bit + 5);
  EXPECT_EQ(m.next_buffer_size(), top_bit + 5);
  // Doubling would overflow here, so the size stops at size_max.
  m.increase_next_buffer();
  EXPECT_EQ(m.next_buffer_size(), size_max);
}

}  // namespace
