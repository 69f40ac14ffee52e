#include "mpfr_oracle.hpp"

#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace quarn_test {
namespace {

using limits = std::numeric_limits<long double>;

class number {
 public:
  explicit number(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  ~number() { mpfr_clear(value_); }
  number(const number&) = delete;
  number& operator=(const number&) = delete;

  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// The exponent range of long double while it lives, so that MPFR rounds into the subnormal
// range and overflows where the format does (with mpfr_subnormalize after each operation).
class long_double_range {
 public:
  long_double_range() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(limits::min_exponent - limits::digits + 1);
    mpfr_set_emax(limits::max_exponent);
  }
  ~long_double_range() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  long_double_range(const long_double_range&) = delete;
  long_double_range& operator=(const long_double_range&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

template <class... Args>
std::string printed(const char* format, Args... args) {
  char* text = nullptr;
  if (mpfr_asprintf(&text, format, args...) < 0) std::abort();
  std::string result = text;
  mpfr_free_str(text);
  return result;
}

}  // namespace

long double mpfr_parse(const char* text, char** end, int base) {
  const long_double_range range;
  number x(limits::digits);
  char* stop = nullptr;
  const int inexact = mpfr_strtofr(x.get(), text, &stop, base, MPFR_RNDN);
  mpfr_subnormalize(x.get(), inexact, MPFR_RNDN);
  if (end != nullptr) *end = stop;
  return mpfr_get_ld(x.get(), MPFR_RNDN);
}

std::string mpfr_format(char conversion, int precision, long double value) {
  number x(limits::digits);
  mpfr_set_ld(x.get(), value, MPFR_RNDN);
  const char format[] = {'%', '.', '*', 'R', conversion, '\0'};
  return printed(format, precision, x.get());
}

std::string mpfr_hex(long double value, int precision) {
  constexpr int leading_bits = (limits::digits - 1) % 4 + 1;
  constexpr int fraction_digits = (limits::digits - leading_bits) / 4;
  const long double magnitude = std::fabs(value);
  number x(limits::digits + 8);
  mpfr_set_ld(x.get(), magnitude, MPFR_RNDN);
  // The binary exponent of the leading digit's lowest bit; subnormals keep the smallest normal
  // value's exponent and a leading 0.
  long exponent = (magnitude >= limits::min() ? static_cast<long>(mpfr_get_exp(x.get())) - 1
                                              : limits::min_exponent - 1) -
                  (leading_bits - 1);
  const int kept = precision < 0 || precision > fraction_digits ? fraction_digits : precision;
  // The kept digits as an integer, rounded to nearest with ties to even.
  mpfr_mul_2si(x.get(), x.get(), 4L * kept - exponent, MPFR_RNDN);
  mpfr_rint(x.get(), x.get(), MPFR_RNDN);
  std::string digits;
  if (mpfr_zero_p(x.get()) == 0) {
    mpfr_exp_t length = 0;
    // 40 hexadecimal digits hold any integer here exactly; the first `length` are the integer.
    char* text = mpfr_get_str(nullptr, &length, 16, 40, x.get(), MPFR_RNDN);
    digits.assign(text, static_cast<std::size_t>(length));
    mpfr_free_str(text);
  }
  if (digits.size() < static_cast<std::size_t>(kept) + 1)
    digits.insert(0, static_cast<std::size_t>(kept) + 1 - digits.size(), '0');
  std::string leading = digits.substr(0, digits.size() - static_cast<std::size_t>(kept));
  std::string fraction = digits.substr(leading.size());
  if (leading.size() > 1) {
    // Rounding carried out of a four-bit leading digit: the C library starts again at 1.
    leading = "1";
    exponent += 4;
  }
  if (precision < 0) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  } else {
    fraction.append(static_cast<std::size_t>(precision - kept), '0');
  }
  std::string result = value < 0 ? "-" : "";
  result += leading;
  if (!fraction.empty()) result += "." + fraction;
  result += exponent < 0 ? "p-" : "p+";
  result += std::to_string(exponent < 0 ? -exponent : exponent);
  return result;
}

std::string exact_midpoint(long double a, long double b) {
  // Neighbouring values of any format up to long double: their sum needs a few bits more.
  number x(2 * limits::digits);
  number y(limits::digits);
  mpfr_set_ld(x.get(), a, MPFR_RNDN);
  mpfr_set_ld(y.get(), b, MPFR_RNDN);
  mpfr_add(x.get(), x.get(), y.get(), MPFR_RNDN);
  mpfr_div_2ui(x.get(), x.get(), 1, MPFR_RNDN);
  // x = m × 2^k with m odd: m × 5^-k (k < 0) or m × 2^k (k ≥ 0) has no more significant
  // decimal digits than this bound.
  const long bits = static_cast<long>(mpfr_min_prec(x.get()));
  const long k = static_cast<long>(mpfr_get_exp(x.get())) - bits;
  const double bound = bits * 0.302 + (k < 0 ? -k * 0.699 : k * 0.302);
  const std::string text = printed("%.*Re", static_cast<int>(bound) + 2, x.get());
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  return mantissa + text.substr(e);
}

}  // namespace quarn_test
