/*
 * Exercises adaptive_allocator and expanding_vector on the real heap. The allocator tests cover
 * standard containers, resizing in place, wide alignment and requests that cannot be met. The
 * vector tests cover both ways of growing, in place and by relocation, and use the vector's own
 * counters to tell which one took place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <new>
#include <quarn/container/adaptive_allocator.hpp>
#include <quarn/container/dlmalloc.hpp>
#include <quarn/container/expanding_vector.hpp>
#include <string>
#include <vector>

namespace qc = quarn::container;

namespace {

TEST(AdaptiveAllocator, ServesStandardContainers) {
  // The counter covers the whole heap, so the test compares against a starting value and not
  // against zero.
  const std::size_t before = qc::dlmalloc_in_use_memory();
  {
    std::vector<int, qc::adaptive_allocator<int>> v;
    for (int i = 0; i < 10000; ++i) v.push_back(i);
    std::map<int, std::string, std::less<int>, qc::adaptive_allocator<std::pair<const int, std::string>>> m;
    for (int i = 0; i < 1000; ++i) m.emplace(i, std::to_string(i));
    std::list<double, qc::adaptive_allocator<double>> l(100, 1.5);
    EXPECT_GT(qc::dlmalloc_in_use_memory(), before);
    EXPECT_EQ(v[9999], 9999);
    EXPECT_EQ(m.at(500), "500");
  }
  // The inner scope has destroyed the containers by now, so any node not given back would show up
  // here.
  EXPECT_EQ(qc::dlmalloc_in_use_memory(), before);
}

TEST(AdaptiveAllocator, AtLeastAndInPlace) {
  qc::adaptive_allocator<std::uint64_t> a;
  const auto block = a.allocate_at_least(5);
  EXPECT_GE(block.count, 5u);
  EXPECT_EQ(block.count, qc::dlmalloc_size(block.ptr) / 8);
  std::size_t received = 0;
  std::size_t capacity = block.count;
  // Growing in place depends on what lies behind the block, so failure is accepted; capacity
  // follows the outcome because deallocation needs it.
  if (a.expand_in_place(block.ptr, 10, 40, received)) {
    EXPECT_GE(received, 10u);
    capacity = received;
  }
  EXPECT_TRUE(a.shrink_in_place(block.ptr, 0, received) || capacity < 8);
  a.deallocate(block.ptr, capacity);
}

TEST(AdaptiveAllocator, OverAlignedAndImpossibleRequests) {
  struct alignas(256) wide {
    char bytes[256];
  };
  qc::adaptive_allocator<wide> a;
  wide* p = a.allocate(3);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 256, 0u);
  a.deallocate(p, 3);
  // The count is 2^56 for a 64-bit size, so multiplying by 256 would wrap to zero bytes if it went
  // unchecked.
  EXPECT_THROW(a.allocate(std::numeric_limits<std::size_t>::max() / 256 + 1), std::bad_alloc);
  qc::adaptive_allocator<char> c;
  // With one-byte elements the multiplication cannot overflow, so this reaches the limit on the
  // size itself.
  EXPECT_THROW(c.allocate(std::numeric_limits<std::size_t>::max() - 64), std::bad_alloc);
  std::size_t received = 0;
  char* q = c.allocate(10);
  // A refused expansion leaves the block valid, and it is freed below with its original count.
  EXPECT_FALSE(c.expand_in_place(q, std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max(), received));
  c.deallocate(q, 10);
  EXPECT_TRUE(qc::adaptive_allocator<int>() == qc::adaptive_allocator<long>());
}

// Counts how often elements are moved or copied.
struct tracked {
  // Shared by all objects, so a test must reset it before counting.
  static int moves;
  int value;
  explicit tracked(int v) : value(v) {}
  tracked(tracked&& other) noexcept : value(other.value) { ++moves; }
  tracked(const tracked& other) : value(other.value) { ++moves; }
};
int tracked::moves = 0;

TEST(ExpandingVector, GrowsInPlaceWithoutMovingElements) {
  tracked::moves = 0;
  qc::expanding_vector<tracked> v;
  const int count = 30000;
  for (int i = 0; i < count; ++i) {
    // Taken before each insertion, so that a growth step can be judged by itself.
    const tracked* before = v.data();
    const int moves = tracked::moves;
    const std::size_t in_place = v.in_place_expansions();
    v.emplace_back(i);
    if (v.in_place_expansions() != in_place) {
      // Grown where it was: same block, no element moved.
      ASSERT_EQ(v.data(), before);
      ASSERT_EQ(tracked::moves, moves);
    }
  }
  // Once the vector's block sits against the top of the heap it grows there.
  EXPECT_GT(v.in_place_expansions(), 0u);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(count));
  // Checks that growth by either route kept every value.
  for (int i = 0; i < count; ++i) ASSERT_EQ(v[i].value, i);
}

TEST(ExpandingVector, ElementsSurviveRelocation) {
  qc::expanding_vector<std::string> v;
  std::vector<void*> fences;
  for (int i = 0; i < 300; ++i) {
    // Forty characters exceed the inline buffer of the common standard libraries, so each string
    // owns heap memory and relocation must move it properly.
    v.push_back(std::string(40, static_cast<char>('a' + i % 26)));
    // A block allocated right after the vector's block keeps it from growing in place.
    fences.push_back(qc::dlmalloc_malloc(8));
  }
  EXPECT_GT(v.relocations(), 0u);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(v[i], std::string(40, static_cast<char>('a' + i % 26)));
  v.pop_back();
  EXPECT_EQ(v.size(), 299u);
  v.clear();
  EXPECT_TRUE(v.empty());
  // The fences are freed only at the end; releasing them earlier could open room for growth in
  // place.
  for (void* p : fences) qc::dlmalloc_free(p);
}

}  // namespace
