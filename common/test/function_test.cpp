// quarn::function: calls what it holds, and an empty one throws a wrapped bad_function_call.
#include <quarn/function.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Calls an empty function and checks both sides of what it throws: the bad_function_call text, and
// the quarn::exception base that shows it was thrown wrapped.
void expect_bad_call(const quarn::function<int(int)>& f) {
  try {
    f(1);
    FAIL() << "expected bad_function_call";
  } catch (const quarn::bad_function_call& e) {
    EXPECT_STREQ(e.what(), "call to empty quarn::function");
    EXPECT_NE(dynamic_cast<const quarn::exception*>(&e), nullptr);
  }
}

TEST(Function, EmptyCallThrowsBadFunctionCallWrapped) {
  const quarn::function<int(int)> defaulted;
  const quarn::function<int(int)> from_null = nullptr;
  for (const auto* f : {&defaulted, &from_null}) {
    // The address tells which of the two empty functions a failure belongs to.
    SCOPED_TRACE(f == &defaulted ? "default-constructed" : "from nullptr");
    EXPECT_FALSE(*f);
    expect_bad_call(*f);
  }
}

TEST(Function, CallsTheHeldCallableAndCopiesHoldItToo) {
  int calls = 0;
  // The counter is captured by reference, so the function and its copy count into the same
  // variable: one call through each makes 2.
  const quarn::function<int(int)> twice = [&calls](int x) {
    ++calls;
    return 2 * x;
  };
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice(4), 8);
  const quarn::function<int(int)> copy = twice;
  EXPECT_EQ(copy(-3), -6);
  EXPECT_EQ(calls, 2);

  // A result convertible to the signature's is accepted.
  const quarn::function<std::string(const char*)> text = [](const char* s) { return s; };
  EXPECT_EQ(text("abc"), "abc");
}

}  // namespace
