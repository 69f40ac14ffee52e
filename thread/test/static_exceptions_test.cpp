/*
 * Checks the ready-made exception objects for bad_alloc and bad_exception: repeated requests give
 * the same object, it carries a throw location, and a clone of it can be thrown. One template does
 * the checks, and the test runs it for both types.
 */
#include <quarn/thread/detail/static_exceptions.hpp>

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using quarn::exception_detail::bad_alloc_;
using quarn::exception_detail::bad_exception_;

template <class Exception, class Std>
void check_static_object(const char* function) {
  const quarn::exception_ptr first = quarn::exception_detail::get_static_exception_object<Exception>();
  ASSERT_TRUE(first);
  // Equal pointers mean that the second request built no new object.
  EXPECT_EQ(first, quarn::exception_detail::get_static_exception_object<Exception>());
  const auto* as_exception = dynamic_cast<const quarn::exception*>(first.get());
  ASSERT_NE(as_exception, nullptr);
  EXPECT_STREQ(as_exception->throw_function(), function);
  // Only part of the file name is compared, since the full path depends on where the library was
  // built.
  EXPECT_NE(std::string(as_exception->throw_file()).find("static_exceptions"), std::string::npos);
  EXPECT_GT(as_exception->throw_line(), 0);
  EXPECT_EQ(as_exception->throw_column(), -1);

  // A clone outlives nothing it depends on and rethrows as the standard type.
  const quarn::exception_detail::clone_base* copy = first->make_copy();
  try {
    // The handler catches by the standard type, which shows that ordinary handlers see the clone.
    // The cast from there to quarn::exception shows that it kept the throw location.
    copy->throw_copy();
  } catch (const Std& e) {
    EXPECT_EQ(dynamic_cast<const quarn::exception*>(&e)->throw_line(), as_exception->throw_line());
  }
  // make_copy() gives ownership to the caller.
  delete copy;
}

TEST(StaticExceptionObjects, BuiltOnceWithTheirDefinitionAsThrowLocation) {
  // The function text names the template argument, so the two types expect different strings.
  check_static_object<bad_alloc_, std::bad_alloc>(
      "exception_ptr quarn::exception_detail::get_static_exception_object() [Exception = "
      "quarn::exception_detail::bad_alloc_]");
  check_static_object<bad_exception_, std::bad_exception>(
      "exception_ptr quarn::exception_detail::get_static_exception_object() [Exception = "
      "quarn::exception_detail::bad_exception_]");
}

}  // namespace
