/*
 * Exercises the library's error codes, conditions and categories, from plain comparisons up to the
 * text a system_error reports. The tests pair values with the built-in system and generic
 * categories and with the test categories below, whose failure rule, id and throwing message
 * differ from the built-in ones. Table tests build one code per row and compare its state or text
 * with a hand-written expectation. Expected system messages come from strerror, so that wording
 * follows the C library, while the bracketed suffix is spelled out. Numbers inside suffixes, such
 * as 2 for ENOENT, assume the usual POSIX values.
 */
#include "test_categories.hpp"

#include <quarn/system/error_code.hpp>
#include <quarn/system/system_error.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qs = quarn::system;

namespace {

const quarn_test::signed_category signed_cat;
// Two separate objects with one non-zero id, so that an equality between them can come from the id
// and not from the address.
const quarn_test::shared_id_category shared_a, shared_b;

// A default code already has a category, so value, category and text can be read without a check
// first.
TEST(ErrorCode, DefaultIsSystemZeroAndNotFailed) {
  const qs::error_code ec;
  EXPECT_EQ(ec.value(), 0);
  EXPECT_EQ(&ec.category(), &qs::system_category());
  EXPECT_FALSE(ec.failed());
  EXPECT_FALSE(static_cast<bool>(ec));
  EXPECT_EQ(ec.code_text(), "system:0");
  EXPECT_EQ(ec, qs::error_code(0, qs::system_category()));
  EXPECT_FALSE(ec.location_known());
  EXPECT_EQ(ec.location().line, 0u);
  static_assert(sizeof(qs::error_code) == 3 * sizeof(void*), "three words");
  static_assert(std::is_trivially_copyable<qs::error_code>::value, "trivially copyable");
}

// Two codes need the same category to be equal, while a code and a condition are compared more
// loosely: system 5 differs from the code generic 5 but equals the condition generic 5, in either
// operand order.
TEST(ErrorCode, EqualityAndConditions) {
  const qs::error_code generic0(0, qs::generic_category()), system0(0, qs::system_category());
  EXPECT_NE(generic0, system0);
  const qs::error_code system5(5, qs::system_category()), generic5(5, qs::generic_category());
  EXPECT_NE(system5, generic5);
  EXPECT_EQ(system5, qs::error_condition(5, qs::generic_category()));
  EXPECT_EQ(qs::error_condition(5, qs::generic_category()), system5);
  EXPECT_NE(system5, qs::error_condition(6, qs::generic_category()));
  // The value 5 matches here, but signed_cat is a category that system codes do not map to.
  EXPECT_NE(system5, qs::error_condition(5, signed_cat));
  // A default-constructed code is equivalent to the condition 0 of the system category only.
  EXPECT_EQ(qs::error_code(), qs::error_condition(0, qs::system_category()));
}

TEST(ErrorCategory, EqualityById) {
  const quarn_test::signed_category other_signed;
  EXPECT_EQ(signed_cat, signed_cat);
  EXPECT_NE(signed_cat, other_signed);  // id 0: identity
  EXPECT_EQ(shared_a, shared_b);        // same non-zero id: equal across objects
  EXPECT_NE(shared_a, qs::system_category());
  EXPECT_EQ(qs::error_code(3, shared_a), qs::error_code(3, shared_b));
  // Ordering has to agree with equality: if neither object is less than the other, an ordered
  // container treats both as one key.
  EXPECT_FALSE(shared_a < shared_b || shared_b < shared_a);
}

// Whether a value is a failure is the category's decision: -1 fails in both generic and signed,
// but 1 is a success in signed, whose failed() is ev < 0.
TEST(ErrorCode, FailedBitFollowsTheCategory) {
  struct row {
    int value;
    const qs::error_category* category;
    bool failed;
  };
  const row rows[] = {
      {0, &qs::system_category(), false}, {2, &qs::system_category(), true},
      {-1, &qs::generic_category(), true}, {1, &signed_cat, false},
      {-1, &signed_cat, true},             {0, &signed_cat, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.category->name()) + ":" + std::to_string(r.value));
    EXPECT_EQ(qs::error_code(r.value, *r.category).failed(), r.failed);
    // The code refers to this record by address, so the record is static. Attaching a location
    // must leave the failed state as it was without one.
    static const quarn::code_location here = QUARN_CURRENT_LOCATION;
    EXPECT_EQ(qs::error_code(r.value, *r.category, &here).failed(), r.failed);
  }
}

TEST(ErrorCode, Texts) {
  const qs::error_code enoent(ENOENT, qs::system_category());
  EXPECT_EQ(enoent.code_text(), "system:2");
  EXPECT_EQ(enoent.message(), std::strerror(ENOENT));
  // The full text is the message, a space, and the code text in square brackets.
  EXPECT_EQ(enoent.full_text(), std::string(std::strerror(ENOENT)) + " [system:2]");
  EXPECT_EQ(qs::error_code(7, signed_cat).full_text(), "signed error 7 [signed:7]");
  EXPECT_EQ(qs::error_code(-3, qs::generic_category()).code_text(), "generic:-3");
}

TEST(ErrorCode, LocationTexts) {
  struct row {
    quarn::code_location location;
    const char* expected_suffix;
  };
  static const row rows[] = {
      {{"a.cpp", "f", 0, 9}, " at (unknown source location)]"},
      {{"a.cpp", "f", 12, 0}, " at a.cpp:12 in function 'f']"},
      {{"a.cpp", "", 12, 5}, " at a.cpp:12:5]"},
      {{"dir/b.cpp", "g", 7, 3}, " at dir/b.cpp:7:3 in function 'g']"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.expected_suffix);
    const qs::error_code ec(1, qs::generic_category(), &r.location);
    if (r.location.line == 0) {
      // A record with line 0 still makes the location "known": its text says it is unknown.
      EXPECT_TRUE(ec.location_known());
    }
    const std::string text = ec.full_text();
    // The closing bracket is part of each suffix, because the location goes inside the brackets
    // after the code.
    const std::string expected = std::string(std::strerror(1)) + " [generic:1" + r.expected_suffix;
    EXPECT_EQ(text, expected);
    // The addresses must match: the code points at the caller's record, which therefore has to
    // outlive it.
    EXPECT_EQ(&ec.location(), &r.location);
  }
  const qs::error_code without(1, qs::generic_category(), nullptr);
  EXPECT_FALSE(without.location_known());
}

// The buffer form takes the buffer's size including the terminator and cuts the text to fit. For
// "signed error 2", size 1 gives "", size 5 gives "sign", and 64 gives the whole text.
TEST(ErrorCategory, BufferMessageForms) {
  const char* long_text = std::strerror(ENOENT);
  const qs::error_category* categories[] = {&qs::generic_category(), &qs::system_category(),
                                            &signed_cat};
  for (const qs::error_category* category : categories) {
    SCOPED_TRACE(category->name());
    char buffer[64];
    // The fill makes a stray write visible: with size 0 the first byte must still be 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(category->message(ENOENT, buffer, 0), buffer);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_STREQ(category->message(ENOENT, buffer, 1), "");
    const char* cut = category->message(ENOENT, buffer, 5);
    EXPECT_EQ(std::strlen(cut), 4u);
    const std::string full = category->message(ENOENT);
    EXPECT_EQ(std::string(cut), full.substr(0, 4));
    EXPECT_EQ(std::string(category->message(ENOENT, buffer, sizeof buffer)), full);
  }
  // With size 0 even a null buffer is accepted, and comes back as it was passed.
  EXPECT_STREQ(qs::system_category().message(ENOENT, nullptr, 0), nullptr);
  EXPECT_EQ(std::string(long_text), qs::generic_category().message(ENOENT));
  char buffer[64];
  // signed_category overrides message(int), which hides the buffer overload in the derived class,
  // so the call goes through the base type. Value 99 makes that override throw; the buffer form
  // turns the exception into a fallback text instead of letting it out.
  const qs::error_category& throwing_text = signed_cat;
  EXPECT_STREQ(throwing_text.message(99, buffer, sizeof buffer),
               "No message text available for error 99");
}

TEST(ErrorCategory, Interop) {
  const qs::error_category& interop = qs::detail::interop_category();
  EXPECT_STREQ(interop.name(), "std:unknown");
  EXPECT_EQ(interop.message(7), "Unknown interop error 7");
}

// Wrapping keeps the standard code intact: its category shows in the text as "std:generic", and
// converting back gives an equal code, although category() reports the interop category.
TEST(ErrorCode, WrapsStandardCodes) {
  const std::error_code standard(5, std::generic_category());
  const qs::error_code wrapped(standard);
  EXPECT_TRUE(wrapped.failed());
  EXPECT_EQ(wrapped.code_text(), "std:generic:5");
  EXPECT_EQ(wrapped.message(), standard.message());
  EXPECT_EQ(&wrapped.category(), &qs::detail::interop_category());
  // The wrapped value mixes the standard category's address into the number, so equal values of
  // different categories usually differ. With a remainder of 3, value 5 becomes 5 + 3 * 1000 =
  // 3005. The largest remainder, 2097142, still keeps this sum within a 32-bit int.
  const auto folded = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(&std::generic_category()) % 2097143u);
  EXPECT_EQ(wrapped.value(), static_cast<int>(5u + folded * 1000u));
  EXPECT_EQ(static_cast<std::error_code>(wrapped), standard);
  EXPECT_EQ(wrapped, qs::error_code(standard));
  EXPECT_NE(wrapped, qs::error_code(5, qs::generic_category()));
  EXPECT_NE(wrapped, qs::error_code(std::error_code(6, std::generic_category())));
  // As a code the wrapped value differs from the library's generic 5, but it does match the
  // generic condition 5.
  EXPECT_EQ(wrapped, qs::error_condition(5, qs::generic_category()));
  EXPECT_FALSE(qs::error_code(std::error_code()).failed());
}

TEST(SystemError, Texts) {
  const qs::system_error e(EINVAL, qs::system_category(), "chrono::steady_clock");
  EXPECT_EQ(std::string(e.what()),
            std::string("chrono::steady_clock: ") + std::strerror(EINVAL) + " [system:22]");
  EXPECT_EQ(e.code(), qs::error_code(EINVAL, qs::system_category()));
  const qs::system_error from_string(2, qs::generic_category(), std::string("open"));
  EXPECT_EQ(std::string(from_string.what()),
            std::string("open: ") + std::strerror(2) + " [generic:2]");
  // Without a prefix, what() is the code's full text with no leading ": ".
  const qs::system_error bare(qs::error_code(7, signed_cat));
  EXPECT_STREQ(bare.what(), "signed error 7 [signed:7]");
}

TEST(ThrowSentinel, IsAFixedAddressNeverTouched) {
  // No object lives at address 8, so the sentinel must not be read or written; its address alone
  // carries the meaning.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&qs::throw_sentinel()), 8u);
  qs::error_code ec;
  EXPECT_FALSE(qs::is_throw_sentinel(ec));
  EXPECT_TRUE(qs::is_throw_sentinel(qs::throw_sentinel()));
}

}  // namespace
