// The allocator's statistics against our own record after every step of a long random mix.
#include <gtest/gtest.h>

#include <quarn/container/dlmalloc.hpp>
#include <quarn_test/scale.hpp>

#include "allocator_stress.hpp"

namespace qc = quarn::container;

namespace {

TEST(DlmallocStress, StatisticsFollowEveryStep) {
  // Memory already in use before the test is not ours, so the comparisons are made relative to it.
  const std::size_t base = qc::dlmalloc_in_use_memory();
  const int steps = quarn_test::scaled(200000);
  {
    // The inner scope ends the object's life, and with it its blocks, before the final comparison
    // with base.
    quarn_test::allocator_stress stress(20261216, 160);
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(step);
      stress.step();
      // A failed ASSERT inside step() does not stop this loop by itself.
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      ASSERT_EQ(qc::dlmalloc_in_use_memory(), base + stress.own_bytes());
      const qc::allocator_stats stats = qc::dlmalloc_malloc_stats();
      ASSERT_EQ(stats.in_use_bytes, qc::dlmalloc_in_use_memory());
      ASSERT_LE(stats.in_use_bytes, stats.system_bytes);
      ASSERT_LE(stats.system_bytes, stats.max_system_bytes);
      // Reading every live block is costly, so it is done only now and then.
      if (step % 4096 == 0) stress.check_all();
    }
    stress.check_all();
  }
  EXPECT_EQ(qc::dlmalloc_in_use_memory(), base);
  EXPECT_EQ(qc::dlmalloc_malloc_stats().in_use_bytes, base);
}

}  // namespace
