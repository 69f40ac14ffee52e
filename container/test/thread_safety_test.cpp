// What may be shared between threads in the container library beyond the synchronized pool
// and the heap functions (synchronized_pool_threads_test.cpp, dlmalloc_threads_test.cpp): the
// process-wide default resource, the two singletons, shared resources behind the containers
// of both libraries, and the extended allocator's containers of every thread on one heap.
#include <gtest/gtest.h>

#include <memory_resource>
#include <numeric>
#include <quarn/container/adaptive_allocator.hpp>
#include <quarn/container/expanding_vector.hpp>
#include <quarn/container/pmr/containers.hpp>
#include <quarn/container/pmr/std_interop.hpp>
#include <quarn/container/pmr/synchronized_pool_resource.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>
#include <string>
#include <vector>

namespace pmr = quarn::container::pmr;

namespace {

constexpr int thread_count = 4;

// Threads exchange the default resource while others allocate through whatever it is.
TEST(SharedResources, DefaultResourceIsExchangedWhileOthersAllocateThroughIt) {
  pmr::synchronized_pool_resource pool;
  const int rounds = quarn_test::scaled(2000);
  quarn_test::run_together(thread_count, [&](int index) {
    for (int round = 0; round < rounds; ++round) {
      if (index == 0) {
        pmr::set_default_resource(round % 2 == 0 ? &pool : nullptr);
        continue;
      }
      pmr::memory_resource* resource = pmr::get_default_resource();
      EXPECT_TRUE(resource == &pool || resource == pmr::new_delete_resource());
      void* p = resource->allocate(48, 16);
      resource->deallocate(p, 48, 16);
      EXPECT_THROW(pmr::null_memory_resource()->allocate(8, 8), std::bad_alloc);
    }
  });
  pmr::set_default_resource(nullptr);
}

// One synchronized pool behind containers of both libraries, and a thread-safe standard
// resource behind quarn's containers.
TEST(SharedResources, SharedResourcesServeQuarnAndStandardContainersInEveryThread) {
  pmr::synchronized_pool_resource pool;
  pmr::std_resource_adaptor bridge(&pool);
  pmr::resource_from_std back(std::pmr::new_delete_resource());
  const int rounds = quarn_test::scaled(200);
  quarn_test::run_together(thread_count, [&](int index) {
    for (int round = 0; round < rounds; ++round) {
      pmr::vector<pmr::string> names(&pool);
      std::pmr::vector<int> numbers(&bridge);
      pmr::vector<int> more_numbers(&back);
      const std::string name = "a name long enough for the heap, thread " + std::to_string(index);
      for (int i = 0; i < 40; ++i) {
        names.emplace_back(name.c_str());
        numbers.push_back(i);
        more_numbers.push_back(i);
      }
      EXPECT_EQ(names.back().c_str(), name);
      EXPECT_EQ(std::accumulate(numbers.begin(), numbers.end(), 0), 780);
      EXPECT_EQ(std::accumulate(more_numbers.begin(), more_numbers.end(), 0), 780);
    }
  });
}

// Every thread grows containers over the one heap, in place where it can.
TEST(SharedHeap, ContainersOfTheExtendedAllocatorGrowInEveryThread) {
  const int size = quarn_test::scaled(20000);
  quarn_test::run_together(thread_count, [&](int index) {
    quarn::container::expanding_vector<long> grown;
    std::vector<int, quarn::container::adaptive_allocator<int>> plain;
    for (int i = 0; i < size; ++i) {
      grown.push_back(static_cast<long>(i) * index);
      plain.push_back(i);
    }
    ASSERT_EQ(grown.size(), static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
      EXPECT_EQ(grown[static_cast<std::size_t>(i)], static_cast<long>(i) * index);
      EXPECT_EQ(plain[static_cast<std::size_t>(i)], i);
    }
  });
}

}  // namespace
