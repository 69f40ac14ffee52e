// In this process strtold errs by one unit in the last place. The long double fallback calls
// it, so a reference built on strtold would agree with the error; the MPFR oracle of the long
// double sweeps must see it, while the library's own exact paths stay unaffected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <quarn/charconv/from_chars.hpp>
#include <string>

#include "mpfr_oracle.hpp"

// Exported (the build hides symbols by default) so that it takes the C library's place.
extern "C" __attribute__((visibility("default"))) long double strtold(const char* text,
                                                                      char** end) noexcept {
  return std::nextafter(quarn_test::mpfr_parse(text, end),
                        std::numeric_limits<long double>::infinity());
}

namespace {

long double parsed(const std::string& text) {
  long double value = 0;
  const auto r = quarn::charconv::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(r.ec, std::errc()) << text;
  EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
  return value;
}

TEST(LongDoubleOracle, SeesAWrongLastBitFromTheCLibrary) {
  // 40 significant digits: more than the 128-bit integer of the exact path keeps.
  const std::string text = "1234567890123456789012345678901234567891e-50";
  const long double exact = quarn_test::mpfr_parse(text.c_str());
  const long double value = parsed(text);
  EXPECT_NE(value, exact);
  EXPECT_EQ(value, std::nextafter(exact, std::numeric_limits<long double>::infinity()));
}

TEST(LongDoubleOracle, AgreesWhereTheCLibraryIsNotCalled) {
  for (const char* text : {"1.5", "0.1", "123456789e-20", "25e-27"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parsed(text), quarn_test::mpfr_parse(text));
  }
}

}  // namespace
