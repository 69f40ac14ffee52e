/*
 * Checks the parts of the library that are shared by a whole process: the exception texts, the two
 * singleton resources and the replaceable default resource. Each test fetches the resources
 * through their accessor functions, so pointer comparison is enough to tell them apart. The
 * default-resource test changes global state and puts it back by its last exchange.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <quarn/container/exceptions.hpp>
#include <quarn/container/pmr/memory_resource.hpp>
#include <string>

namespace pmr = quarn::container::pmr;

TEST(ContainerExceptions, Texts) {
  EXPECT_STREQ(quarn::container::bad_alloc().what(), "quarn::container::bad_alloc thrown");
  EXPECT_STREQ(quarn::container::exception().what(), "unknown quarn::container exception");
  EXPECT_STREQ(quarn::container::exception("custom").what(), "custom");
  // Binding to a const reference keeps the temporary alive to the end of the test, and what()
  // still answers for the derived type.
  const quarn::container::exception& base = quarn::container::bad_alloc();
  EXPECT_STREQ(base.what(), "quarn::container::bad_alloc thrown");
}

TEST(GlobalResources, SingletonsAreStableAndOnlyEqualToThemselves) {
  EXPECT_EQ(pmr::new_delete_resource(), pmr::new_delete_resource());
  EXPECT_EQ(pmr::null_memory_resource(), pmr::null_memory_resource());
  EXPECT_TRUE(pmr::new_delete_resource()->is_equal(*pmr::new_delete_resource()));
  EXPECT_FALSE(pmr::new_delete_resource()->is_equal(*pmr::null_memory_resource()));
  EXPECT_FALSE(pmr::null_memory_resource()->is_equal(*pmr::new_delete_resource()));
}

TEST(GlobalResources, NewDeleteHonoursEveryAlignment) {
  for (std::size_t alignment : {1, 8, 16, 32, 64, 4096, 65536}) {
    SCOPED_TRACE(alignment);
    void* p = pmr::new_delete_resource()->allocate(100, alignment);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u);
    std::memset(p, 0xab, 100);
    pmr::new_delete_resource()->deallocate(p, 100, alignment);
  }
}

TEST(GlobalResources, NullResourceRefusesEverything) {
  EXPECT_THROW(pmr::null_memory_resource()->allocate(1), std::bad_alloc);
  // A zero-byte request is refused as well; it gets no null or dummy pointer.
  EXPECT_THROW(pmr::null_memory_resource()->allocate(0), std::bad_alloc);
  pmr::null_memory_resource()->deallocate(nullptr, 0);
}

TEST(GlobalResources, DefaultResourceExchange) {
  EXPECT_EQ(pmr::get_default_resource(), pmr::new_delete_resource());
  EXPECT_EQ(pmr::set_default_resource(pmr::null_memory_resource()), pmr::new_delete_resource());
  EXPECT_EQ(pmr::get_default_resource(), pmr::null_memory_resource());
  // Each exchange returns the resource it replaces, and null stands for new_delete_resource().
  // This call therefore also undoes the earlier exchange, without which later tests in the process
  // would allocate from the null resource.
  EXPECT_EQ(pmr::set_default_resource(nullptr), pmr::null_memory_resource());
  EXPECT_EQ(pmr::get_default_resource(), pmr::new_delete_resource());
}
