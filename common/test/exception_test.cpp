/*
 * Checks how exceptions are wrapped when thrown, and the texts and base classes of the thread
 * exceptions. throw_wrapped throws an object that can be caught as the original type or as
 * quarn::exception, the part that carries the throw location. The wrapper can also be copied
 * through clone_base and thrown again later, which lets an exception outlive the handler or scope
 * it came from. The remaining tests build thread exceptions directly, without throwing them.
 */
#include <quarn/smart_ptr/bad_weak_ptr.hpp>
#include <quarn/system/system_error.hpp>
#include <quarn/thread/exceptions.hpp>
#include <quarn/throw_exception.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace qs = quarn::system;

namespace {

TEST(WrapExcept, CaughtAsTheWrappedTypeAndAsTheMixIn) {
  try {
    quarn::throw_wrapped(std::out_of_range("index 7"));
    FAIL() << "did not throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "index 7");
    // std::out_of_range and quarn::exception are unrelated types, so this is a cross-cast that
    // succeeds because the thrown object derives from both.
    const auto* mixin = dynamic_cast<const quarn::exception*>(&e);
    ASSERT_NE(mixin, nullptr);
    // Thrown without a location, the mix-in reports -1 and null pointers, so callers must check
    // the names before printing them.
    EXPECT_EQ(mixin->throw_line(), -1);
    EXPECT_EQ(mixin->throw_column(), -1);
    EXPECT_EQ(mixin->throw_file(), nullptr);
    EXPECT_EQ(mixin->throw_function(), nullptr);
  }
}

TEST(WrapExcept, CarriesTheThrowLocation) {
  static const quarn::code_location where{"view.hpp", "substr", 42, 7};
  try {
    quarn::throw_wrapped(std::out_of_range("basic_string_view::substr"), where);
  } catch (const quarn::exception& e) {
    EXPECT_STREQ(e.throw_file(), "view.hpp");
    EXPECT_STREQ(e.throw_function(), "substr");
    EXPECT_EQ(e.throw_line(), 42);
    EXPECT_EQ(e.throw_column(), 7);
  }
}

TEST(WrapExcept, CloneOutlivesTheOriginalAndRethrows) {
  // Declared outside the inner scope, so that the original is destroyed before the copy is used.
  // make_copy() hands over ownership, which the unique_ptr takes.
  std::unique_ptr<const quarn::exception_detail::clone_base> copy;
  {
    const quarn::wrapexcept<qs::system_error> original(
        qs::system_error(ENOENT, qs::system_category(), "open"));
    copy.reset(original.make_copy());
  }
  try {
    copy->throw_copy();
  } catch (const qs::system_error& e) {
    EXPECT_EQ(std::string(e.what()), std::string("open: ") + std::strerror(ENOENT) + " [system:2]");
    EXPECT_EQ(e.code().value(), ENOENT);
    // The rethrown object is still the full wrapper and not a sliced system_error, so it could be
    // cloned again.
    EXPECT_NE(dynamic_cast<const quarn::wrapexcept<qs::system_error>*>(&e), nullptr);
    return;
  }
  FAIL() << "throw_copy did not throw a system_error";
}

TEST(ThreadExceptions, TextsAndHierarchy) {
  struct row {
    std::unique_ptr<qs::system_error> error;
    int value;
    const char* text;
  };
  // The rows own their exceptions through unique_ptr and cannot be copied, which rules out filling
  // the vector from a braced list.
  std::vector<row> rows;
  rows.push_back({std::make_unique<quarn::lock_error>(EPERM, "quarn unique_lock has no mutex"),
                  EPERM, "quarn unique_lock has no mutex"});
  rows.push_back({std::make_unique<quarn::lock_error>(EDEADLK,
                                                      "quarn unique_lock owns already the mutex"),
                  EDEADLK, "quarn unique_lock owns already the mutex"});
  rows.push_back({std::make_unique<quarn::thread_resource_error>(
                      EAGAIN, "quarn:: mutex constructor failed in pthread_mutex_init"),
                  EAGAIN, "quarn:: mutex constructor failed in pthread_mutex_init"});
  rows.push_back({std::make_unique<quarn::condition_error>(
                      EINVAL, "quarn::condition_variable::wait failed in pthread_cond_wait"),
                  EINVAL, "quarn::condition_variable::wait failed in pthread_cond_wait"});
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    // For EPERM the expected text is "quarn unique_lock has no mutex: ", then the strerror text,
    // then " [generic:1]".
    EXPECT_EQ(std::string(r.error->what()), std::string(r.text) + ": " + std::strerror(r.value) +
                                                " [generic:" + std::to_string(r.value) + "]");
    EXPECT_EQ(&r.error->code().category(), &qs::generic_category());
  }
  // A handler for thread_exception catches a lock_error but misses a condition_error, which is a
  // system_error without that base.
  EXPECT_NE(dynamic_cast<quarn::thread_exception*>(rows[0].error.get()), nullptr);
  EXPECT_EQ(dynamic_cast<quarn::thread_exception*>(rows[3].error.get()), nullptr);
  EXPECT_STREQ(quarn::bad_weak_ptr().what(), "tr1::bad_weak_ptr");
  // Keeps a catch of std::exception from swallowing a thread interruption.
  static_assert(!std::is_base_of<std::exception, quarn::thread_interrupted>::value,
                "thread_interrupted must not be a std::exception");
}

}  // namespace
