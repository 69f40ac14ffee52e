// quarn::core::basic_string_view: the view operations and the wrapped out-of-range error of
// substr with its throw location.
#include <gtest/gtest.h>

#include <cstring>
#include <quarn/core/string_view.hpp>
#include <stdexcept>
#include <string>

namespace {

using quarn::core::string_view;

TEST(StringView, ViewsWithoutCopying) {
  const std::string owner = "12.5e3 kg";
  const string_view text(owner);
  EXPECT_EQ(text.data(), owner.data());
  EXPECT_EQ(text.size(), owner.size());
  EXPECT_EQ(text.substr(3, 3), string_view("5e3"));
  EXPECT_EQ(text.substr(7), string_view("kg"));
  // A start equal to size() is still valid and gives an empty view; the next test uses the first
  // start that throws, 4 for a text of three characters.
  EXPECT_EQ(text.substr(text.size()).size(), 0u);
  EXPECT_TRUE(text.starts_with("12.") && text.ends_with(" kg"));
  EXPECT_EQ(text.find('e'), 4u);
  EXPECT_EQ(text.find('x'), string_view::npos);
  EXPECT_LT(string_view("ab"), string_view("abc"));
  EXPECT_EQ(static_cast<std::string>(text.substr(0, 4)), "12.5");
  // Copy-initialisation from the view compiles only while its conversion to std::string_view is
  // implicit.
  const std::string_view standard = text;
  EXPECT_EQ(standard, "12.5e3 kg");
}

TEST(StringView, SubstrPastTheEndThrowsWrappedWithLocation) {
  const string_view text("abc");
  try {
    text.substr(4);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "basic_string_view::substr");
    // The cast succeeds only when the thrown object is of both types, so a handler for
    // std::out_of_range can still reach the throw location.
    const auto* located = dynamic_cast<const quarn::exception*>(&e);
    ASSERT_NE(located, nullptr) << "thrown through the exception wrapper";
    EXPECT_STREQ(located->throw_function(), "substr");
    EXPECT_NE(std::strstr(located->throw_file(), "string_view.hpp"), nullptr);
    EXPECT_GT(located->throw_line(), 0);
  }
}

}  // namespace
