// The shared error support is compiled into every library, yet its process-wide objects must
// be one: the category singletons, and the type information of the exception classes, so that
// an exception thrown by one library is caught by type anywhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <quarn/chrono/clocks.hpp>
#include <quarn/random/random_device.hpp>
#include <quarn/throw_exception.hpp>
#include <typeinfo>

#include "failing_platform_calls.hpp"

namespace qs = quarn::system;

namespace {

// The pointers stay null when nothing was thrown. They may outlive the exception, because they
// refer to a category singleton and to type_info objects, which last until the program ends.
struct caught {
  const qs::error_category* category = nullptr;
  const std::type_info* type = nullptr;
  const std::type_info* wrapped_type = nullptr;
};

caught from_chrono() {
  quarn_test::failing f(EINVAL);
  try {
    quarn::chrono::steady_clock::now(qs::throw_sentinel());
  } catch (const qs::system_error& e) {
    // typeid on a reference to a polymorphic object gives the dynamic type, so both entries name
    // the class actually thrown, although it was caught through a base.
    return {&e.code().category(), &typeid(e), &typeid(static_cast<const std::runtime_error&>(e))};
  }
  return {};
}

// Needs no forced failure: a path that does not exist makes the constructor throw.
caught from_random() {
  try {
    quarn::random::random_device rd("/nonexistent/device");
  } catch (const qs::system_error& e) {
    return {&e.code().category(), &typeid(e), &typeid(static_cast<const std::runtime_error&>(e))};
  }
  return {};
}

TEST(CrossLibrary, OneSystemCategoryAndOneTypeInfoPerProcess) {
  const caught chrono = from_chrono();
  const caught random = from_random();
  // Stops here on null, since two empty results would compare equal below.
  ASSERT_NE(chrono.category, nullptr) << "libquarn_chrono did not throw a system_error";
  ASSERT_NE(random.category, nullptr) << "libquarn_random did not throw a system_error";

  EXPECT_EQ(chrono.category, &qs::system_category());
  EXPECT_EQ(random.category, &qs::system_category());

  // Compares addresses, which is stricter than type_info's own ==: a duplicate in one library
  // would show up even if the names matched.
  EXPECT_EQ(chrono.type, random.type);
  EXPECT_EQ(chrono.type, &typeid(quarn::wrapexcept<qs::system_error>));
  EXPECT_EQ(chrono.wrapped_type, &typeid(quarn::wrapexcept<qs::system_error>));
}

TEST(CrossLibrary, ExceptionsAreCaughtByTheirExactType) {
  bool caught_wrapped = false;
  try {
    quarn::random::random_device rd("/nonexistent/device");
  } catch (const quarn::wrapexcept<qs::system_error>& e) {
    // ENOENT confirms that the exception came from the missing device path.
    caught_wrapped = e.code().value() == ENOENT;
  }
  EXPECT_TRUE(caught_wrapped);

  bool caught_mixin = false;
  try {
    quarn_test::failing f(EFAULT);
    quarn::chrono::thread_clock::now(qs::throw_sentinel());
  } catch (const quarn::exception& e) {
    // Reached through the other base, quarn::exception; an exception raised by the clock's error
    // reporting carries -1 as its line.
    caught_mixin = e.throw_line() == -1;
  }
  EXPECT_TRUE(caught_mixin);
}

}  // namespace
