// The size of the test suite's random sweeps. QUARN_TEST_SCALE in the environment multiplies it
// (the emulated cross build runs them smaller); a sweep whose point is the architecture itself,
// such as one over the platform's long double or char, keeps its full size and does not use it.
#ifndef QUARN_TEST_SCALE_HPP
#define QUARN_TEST_SCALE_HPP

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quarn_test {

inline double scale_factor() {
  static const double factor = [] {
    const char* text = std::getenv("QUARN_TEST_SCALE");
    if (text == nullptr) return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0)) {
      std::fprintf(stderr, "QUARN_TEST_SCALE=%s is not a positive number\n", text);
      std::abort();
    }
    return value;
  }();
  return factor;
}

// `full` rounds at the suite's scale, never fewer than one.
inline int scaled(int full) {
  return std::max(1, static_cast<int>(full * scale_factor()));
}

}  // namespace quarn_test

#endif
