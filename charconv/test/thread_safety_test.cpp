// The conversions keep no state: threads converting at once each get what one thread alone
// gets, on every path (the long double paths through the C library included).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <quarn/charconv.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>
#include <random>
#include <string>
#include <vector>

namespace qc = quarn::charconv;

namespace {

template <class T>
std::string shortest(T value) {
  char buffer[64];
  const qc::to_chars_result written = qc::to_chars(buffer, buffer + sizeof buffer, value, qc::chars_format::general);
  EXPECT_EQ(written.ec, std::errc());
  return std::string(buffer, written.ptr);
}

// The texts of a value in every format, each with the value read back from it.
template <class T>
std::string convert(T value) {
  std::string result;
  // The longest text is the fixed form: below 1e300 it takes a sign, 300 integer digits, a point
  // and 3 decimals, 305 characters in all.
  char buffer[512];
  const struct {
    qc::chars_format format;
    int precision;
  } forms[] = {{qc::chars_format::general, -1}, {qc::chars_format::hex, -1},
               {qc::chars_format::scientific, 25}, {qc::chars_format::fixed, 3},
               {qc::chars_format::general, 6}, {qc::chars_format::hex, 5}};
  for (const auto& form : forms) {
    const qc::to_chars_result written =
        form.precision < 0 ? qc::to_chars(buffer, buffer + sizeof buffer, value, form.format)
                           : qc::to_chars(buffer, buffer + sizeof buffer, value, form.format, form.precision);
    EXPECT_EQ(written.ec, std::errc());
    T back = 0;
    // The value read back need not equal the original: 1e-200 in fixed with 3 decimals is "0.000"
    // and reads as 0. It goes into the result text, so a wrong parse in one thread shows up as a
    // difference from the single-threaded run.
    const qc::from_chars_result read = qc::from_chars(buffer, written.ptr, back, form.format);
    EXPECT_EQ(read.ptr, written.ptr);
    result.append(buffer, written.ptr).append(1, '=').append(shortest(back)).append(1, ' ');
  }
  return result;
}

struct seed {
  float f;
  double d;
};

std::vector<std::string> convert_all(const std::vector<seed>& seeds) {
  std::vector<std::string> texts;
  for (const seed& s : seeds) {
    texts.push_back(convert(s.f));
    texts.push_back(convert(s.d));
    // Where long double has a 64-bit significand, 1 + 2^-60 is exact and the product usually has
    // bits below the last one of a double, so these values are not just doubles in a wider type.
    texts.push_back(convert(static_cast<long double>(s.d) * (1 + std::ldexp(1.0L, -60))));
  }
  // Long digit strings: the slow paths, and strtold for long double.
  const std::string long_texts[] = {"0." + std::string(60, '3') + "e-300",
                                    "7" + std::string(40, '9') + "e250", "1." + std::string(700, '1') + "e-310"};
  // The three texts have magnitudes near 3.3e-301, 8e290 and 1.1e-310. The last is subnormal as a
  // double and must still parse without an error.
  for (const std::string& text : long_texts) {
    double d = 0;
    long double ld = 0;
    EXPECT_EQ(qc::from_chars(text.data(), text.data() + text.size(), d).ec, std::errc());
    EXPECT_EQ(qc::from_chars(text.data(), text.data() + text.size(), ld).ec, std::errc());
    texts.push_back(convert(d) + convert(ld));
  }
  return texts;
}

TEST(ConversionsInThreads, EveryThreadGetsWhatOneThreadAloneGets) {
  std::mt19937_64 random(20240611);
  std::vector<seed> seeds;
  for (int i = 0; i < quarn_test::scaled(200); ++i) {
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    float f;
    // The float reuses the first four bytes of the same pattern, so one draw gives both values and
    // a pair is dropped if either is unusable.
    std::memcpy(&f, &bits, sizeof f);
    // The bound on d also keeps the fixed texts within the buffer of convert.
    if (std::isfinite(d) && std::fabs(d) < 1e300 && std::isfinite(f)) seeds.push_back({f, d});
  }
  // Computed before any thread starts; afterwards the threads only read seeds and expected, so the
  // test itself adds no shared writes.
  const std::vector<std::string> expected = convert_all(seeds);
  quarn_test::run_together(4, [&](int) { EXPECT_EQ(convert_all(seeds), expected); });
}

}  // namespace
