/*
 * Pins down the texts of the future error category and how error codes and future_error carry
 * them. One table of values and texts serves both tests: the first goes through all of it, with a
 * std::string and with a caller's buffer, and the second takes an entry by index.
 */
#include <quarn/thread/future_error.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct MessageCase {
  int value;
  const char* text;
};

// Values 1 to 4 have their own text; 0, 5 and -1 lie just outside that range or below zero and
// share the fallback. The order matters, since messages[3] is used below as the text of value 4.
const MessageCase messages[] = {
    {1, "The associated promise has been destructed prior to the associated state becoming ready."},
    {2, "The future has already been retrieved from the promise or packaged_task."},
    {3, "The state of the promise has already been set."},
    {4, "Operation not permitted on an object without an associated state."},
    {0, "unspecified future_errc value\n"},
    {5, "unspecified future_errc value\n"},
    {-1, "unspecified future_errc value\n"},
};

TEST(FutureCategory, NameTextsAndBufferForm) {
  const quarn::system::error_category& category = quarn::future_category();
  EXPECT_STREQ(category.name(), "future");
  EXPECT_EQ(&category, &quarn::future_category());
  EXPECT_EQ(category.id(), 0u);
  for (const auto& c : messages) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(category.message(c.value), c.text);
    // At most 31 characters and the terminator fit. The texts of 1 to 4 are longer and get cut,
    // while the fallback has 30 characters and stays whole.
    char buffer[32];
    EXPECT_EQ(category.message(c.value, buffer, sizeof buffer), buffer);
    EXPECT_EQ(std::string(buffer), std::string(c.text).substr(0, sizeof buffer - 1));
  }
  char untouched[4] = "abc";
  // With size 0 there is no room even for a terminator, so the buffer must keep its content.
  EXPECT_EQ(category.message(1, untouched, 0), untouched);
  EXPECT_STREQ(untouched, "abc");
}

TEST(FutureCategory, ErrorCodesAndFutureError) {
  const quarn::future_error e(quarn::future_errc::no_state);
  EXPECT_EQ(e.code().value(), 4);
  EXPECT_EQ(&e.code().category(), &quarn::future_category());
  EXPECT_TRUE(e.code().failed());
  EXPECT_STREQ(e.what(), messages[3].text);
  // The code's text joins the category name and the value with a colon.
  EXPECT_EQ(quarn::make_error_code(quarn::future_errc::broken_promise).code_text(), "future:1");
}

}  // namespace
