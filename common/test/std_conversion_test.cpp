/*
 * Checks the conversion of the library's codes, conditions and categories to their standard
 * counterparts. The built-in categories become the standard objects themselves, while any other
 * category is given an adapter that forwards name, message and comparisons to it. Standard
 * categories compare by address, so one category must keep giving the same adapter, even when two
 * threads convert it for the first time together.
 */
#include "test_categories.hpp"

#include <quarn/system/error_code.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qs = quarn::system;

namespace {

TEST(StdConversion, BuiltInCategoriesMapToTheStandardOnes) {
  EXPECT_EQ(&static_cast<const std::error_category&>(qs::system_category()),
            &std::system_category());
  EXPECT_EQ(&static_cast<const std::error_category&>(qs::generic_category()),
            &std::generic_category());
  EXPECT_EQ(static_cast<std::error_code>(qs::error_code()),
            std::error_code(0, std::system_category()));
  EXPECT_EQ(static_cast<std::error_code>(qs::error_code(2, qs::system_category())),
            std::error_code(2, std::system_category()));
  EXPECT_EQ(static_cast<std::error_condition>(qs::error_condition(2, qs::generic_category())),
            std::errc::no_such_file_or_directory);
}

TEST(StdConversion, AdapterForwardsToTheCategory) {
  static const quarn_test::signed_category category;
  const std::error_category& adapter = category;
  EXPECT_STREQ(adapter.name(), "signed");
  EXPECT_EQ(adapter.message(4), "signed error 4");
  // A second conversion must return the same object; a new adapter would make equal codes compare
  // unequal.
  EXPECT_EQ(&static_cast<const std::error_category&>(category), &adapter);

  const std::error_code converted = qs::error_code(4, category);
  EXPECT_EQ(&converted.category(), &adapter);
  EXPECT_EQ(converted.value(), 4);
  // The default condition of a library category is itself, so the standard comparison holds.
  EXPECT_EQ(converted, adapter.default_error_condition(4));
  // Both directions of equivalence are covered: a value against a condition, then a code against a
  // value. The number 4 matches throughout, so the category alone decides each result.
  EXPECT_TRUE(adapter.equivalent(4, std::error_condition(4, adapter)));
  EXPECT_FALSE(adapter.equivalent(4, std::error_condition(4, std::system_category())));
  EXPECT_TRUE(adapter.equivalent(std::error_code(4, adapter), 4));
  EXPECT_FALSE(adapter.equivalent(std::error_code(4, std::generic_category()), 4));
}

TEST(StdConversion, AdapterOfSystemMappedConditionsIsGeneric) {
  // A library category that defers to the generic category for its conditions.
  class errno_like final : public qs::error_category {
   public:
    const char* name() const noexcept override { return "errno-like"; }
    std::string message(int ev) const override { return std::to_string(ev); }
    // Sends each value to the generic condition of the same number, so ENOENT converted to a
    // standard code equals std::errc::no_such_file_or_directory.
    qs::error_condition default_error_condition(int ev) const noexcept override {
      return qs::error_condition(ev, qs::generic_category());
    }
  };
  static const errno_like category;
  const std::error_code converted = qs::error_code(ENOENT, category);
  EXPECT_EQ(converted, std::errc::no_such_file_or_directory);
  EXPECT_NE(converted, std::errc::permission_denied);
}

TEST(StdConversion, ConcurrentFirstConversionsBuildOneAdapter) {
  for (int round = 0; round < 20; ++round) {
    // A fresh category per round, so that every round races on a first conversion.
    auto* category = new quarn_test::signed_category;
    // A start gate: both threads spin until it opens, which makes their conversions likely to
    // overlap.
    std::atomic<bool> go{false};
    const std::error_category* seen[2] = {nullptr, nullptr};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
      // The index is copied because the loop goes on changing it; everything else is shared by
      // reference.
      threads.emplace_back([&, t] {
        while (!go.load()) {
        }
        // Each thread writes a slot of its own, and the slots are read after the joins, so they
        // need no lock.
        seen[t] = &static_cast<const std::error_category&>(*category);
      });
    }
    go.store(true);
    for (auto& thread : threads) thread.join();
    EXPECT_NE(seen[0], nullptr);
    // Whichever thread comes first, both must end up with the same adapter.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_STREQ(seen[0]->name(), "signed");
    // Categories are never deleted in real programs; a test category may leak.
    static std::vector<std::unique_ptr<quarn_test::signed_category>> keep;
    keep.emplace_back(category);
  }
}

}  // namespace
