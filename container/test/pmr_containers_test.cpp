/*
 * Checks that containers really draw memory from the resource they are given, and that elements
 * inside them receive the same resource. The first tests cover the allocator and quarn's own
 * containers; the last two cross the border to std::pmr through an adaptor in each direction.
 * Resources are declared before their containers, and inner scopes end the containers before a
 * resource is released.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory_resource>
#include <new>
#include <quarn/container/pmr/containers.hpp>
#include <quarn/container/pmr/monotonic_buffer_resource.hpp>
#include <quarn/container/pmr/polymorphic_allocator.hpp>
#include <quarn/container/pmr/std_interop.hpp>
#include <quarn/container/pmr/unsynchronized_pool_resource.hpp>
#include <vector>

#include "recording_resource.hpp"

namespace pmr = quarn::container::pmr;

namespace {

TEST(PolymorphicAllocator, StandardVectorDrawsFromTheResource) {
  quarn_test::recording_resource upstream;
  pmr::monotonic_buffer_resource arena(&upstream);
  {
    // The vector must be gone before arena.release(), since its destructor still hands its storage
    // back to the arena.
    std::vector<int, pmr::polymorphic_allocator<int>> v(&arena);
    for (int i = 0; i < 1000; ++i) v.push_back(i);
    EXPECT_EQ(v.get_allocator().resource(), &arena);
    EXPECT_FALSE(upstream.requests().empty());
    EXPECT_EQ(v[999], 999);
  }
  arena.release();
  EXPECT_EQ(upstream.outstanding_blocks(), 0u);
}

TEST(PolymorphicAllocator, DefaultsAndEquality) {
  pmr::polymorphic_allocator<int> a;
  EXPECT_EQ(a.resource(), pmr::get_default_resource());
  pmr::polymorphic_allocator<int> b(nullptr);
  EXPECT_EQ(b.resource(), pmr::get_default_resource());
  pmr::unsynchronized_pool_resource pool;
  // The value type differs from that of a and b, so the comparison rests on the resource alone.
  pmr::polymorphic_allocator<long> c(&pool);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != c);
  // A copied container does not inherit the pool; it starts with the default resource.
  EXPECT_EQ(c.select_on_container_copy_construction().resource(), pmr::get_default_resource());
  // With an 8-byte long, a quarter of the size_t range times 8 overflows, which has to be caught
  // before the multiplied size reaches the pool.
  EXPECT_THROW(c.allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_array_new_length);
}

TEST(PmrContainers, ElementsShareTheContainersResource) {
  quarn_test::recording_resource upstream;
  pmr::unsynchronized_pool_resource pool(&upstream);
  {
    pmr::map<pmr::string, pmr::vector<int>> m(&pool);
    m["a long key that does not fit in the small buffer"].push_back(1);
    // The temporary vector uses the default resource, while the one stored in the map must use the
    // pool, as the loop below verifies.
    m.emplace("another key long enough to need the heap, really", pmr::vector<int>{2, 3});
    for (const auto& entry : m) {
      EXPECT_EQ(entry.first.get_allocator().resource(), &pool);
      EXPECT_EQ(entry.second.get_allocator().resource(), &pool);
    }
    pmr::unordered_map<int, pmr::string> u(&pool);
    u[1] = "one, in a string that is longer than the small buffer";
    EXPECT_EQ(u[1].get_allocator().resource(), &pool);
    pmr::list<pmr::string> l(&pool);
    l.emplace_back("x");
    EXPECT_EQ(l.front().get_allocator().resource(), &pool);
  }
  pool.release();
  // The block that remains is the pool array, which release() keeps.
  EXPECT_EQ(upstream.outstanding_blocks(), 1u);
}

TEST(StdInterop, QuarnResourceServesAStdContainer) {
  quarn_test::recording_resource upstream;
  pmr::unsynchronized_pool_resource pool(&upstream);
  pmr::std_resource_adaptor bridge(&pool);
  {
    std::pmr::vector<std::pmr::string> v(&bridge);
    v.emplace_back("a string long enough to leave the small buffer behind");
    EXPECT_EQ(v.back().get_allocator().resource(), &bridge);
  }
  EXPECT_FALSE(upstream.requests().empty());
  // Two adaptors are equal when they wrap the same resource, even though they are separate
  // objects. Memory from one may then be freed through the other.
  pmr::std_resource_adaptor same(&pool);
  EXPECT_TRUE(bridge.is_equal(same));
  EXPECT_FALSE(bridge.is_equal(*std::pmr::new_delete_resource()));
}

TEST(StdInterop, StdResourceServesAQuarnContainer) {
  // Declared first because the adaptor refers to it and the vector returns its memory through
  // both.
  std::pmr::monotonic_buffer_resource std_arena;
  pmr::resource_from_std back(&std_arena);
  pmr::vector<pmr::string> v(&back);
  v.emplace_back("another string long enough to leave the small buffer");
  EXPECT_EQ(v.back(), "another string long enough to leave the small buffer");
  pmr::resource_from_std same(&std_arena);
  EXPECT_TRUE(back.is_equal(same));
  EXPECT_FALSE(back.is_equal(*pmr::new_delete_resource()));
}

}  // namespace
