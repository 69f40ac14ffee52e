// Number input that follows the stream's display mode: money, plain C-locale numbers, or the
// locale's numbers.
#ifndef QUARN_LOCALE_SRC_FORMATTING_BASE_NUM_PARSE_HPP
#define QUARN_LOCALE_SRC_FORMATTING_BASE_NUM_PARSE_HPP

#include <cmath>
#include <cstddef>
#include <ios>
#include <limits>
#include <locale>
#include <quarn/locale/formatting.hpp>
#include <type_traits>

#include "formatting/money_reading.hpp"

namespace quarn {
namespace locale {
namespace util {

// Each overridden do_get goes through get_value, which picks the reading from the stream's
// ios_info. bool and pointers keep the standard input. operator>> reads short and int as long and
// narrows the result itself, so they arrive here through the long version.
template <class CharType>
class base_num_parse : public std::num_get<CharType> {
 public:
  using iter_type = typename std::num_get<CharType>::iter_type;

  explicit base_num_parse(std::size_t refs = 0) : std::num_get<CharType>(refs) {}

 protected:
#define QUARN_LOCALE_PARSE(type)                                                         \
  iter_type do_get(iter_type in, iter_type end, std::ios_base& ios,                     \
                   std::ios_base::iostate& err, type& v) const override {               \
    return get_value(in, end, ios, err, v);                                              \
  }
  QUARN_LOCALE_PARSE(long)
  QUARN_LOCALE_PARSE(unsigned short)
  QUARN_LOCALE_PARSE(unsigned int)
  QUARN_LOCALE_PARSE(unsigned long)
  QUARN_LOCALE_PARSE(long long)
  QUARN_LOCALE_PARSE(unsigned long long)
  QUARN_LOCALE_PARSE(float)
  QUARN_LOCALE_PARSE(double)
  QUARN_LOCALE_PARSE(long double)
#undef QUARN_LOCALE_PARSE

 private:
  template <class Value>
  iter_type get_value(iter_type in, iter_type end, std::ios_base& ios, std::ios_base::iostate& err,
                      Value& v) const {
    const ios_info& info = ios_info::get(ios);
    switch (info.display_flags()) {
      case flags::posix: {
        // Carries the classic locale and the caller's flags to num_get, so that the caller's own
        // locale is not touched. The characters come from `in`, so this stream needs no buffer.
        std::basic_ios<CharType> classic(nullptr);
        classic.imbue(std::locale::classic());
        classic.flags(ios.flags());
        return std::num_get<CharType>::do_get(in, end, classic, err, v);
      }
      case flags::currency:
        return get_currency(in, end, ios, err, v, info.currency_flags() == flags::money_iso);
      // Date and time modes have no reading of their own and also take a number in the locale's
      // form.
      default:
        return std::num_get<CharType>::do_get(in, end, ios, err, v);
    }
  }

  // The amount comes in the smallest unit; the value is in whole units. A value the target
  // type cannot hold fails and leaves it unchanged.
  template <class Value>
  iter_type get_currency(iter_type in, iter_type end, std::ios_base& ios,
                         std::ios_base::iostate& err, Value& v, bool international) const {
    const std::locale loc = ios.getloc();
    const int digits =
        international ? std::use_facet<std::moneypunct<CharType, true>>(loc).frac_digits()
                      : std::use_facet<std::moneypunct<CharType, false>>(loc).frac_digits();
    long double units = 0;
    in = read_money(in, end, international, ios, err, units);
    // eofbit alone does not stop the conversion, because an amount may end where the input ends.
    if (err & std::ios_base::failbit) return in;
    // With 2 digits, 1234 units become 12.34, which a double takes and an int refuses; 1200 become
    // 12, which both take. A negative digit count is treated as 0, which divides by 1.
    const long double value = units / std::pow(10.0L, digits > 0 ? digits : 0);
    // The check has to come before the cast: converting a floating value that an integer type
    // cannot hold is undefined.
    if (fits<Value>(value))
      v = static_cast<Value>(value);
    else
      err |= std::ios_base::failbit;
    return in;
  }

  template <class Value>
  static bool fits(long double value) {
    if (!std::isfinite(value)) return false;
    if constexpr (std::is_floating_point<Value>::value) {
      // For a floating type numeric_limits::min() is the smallest positive normal value, not the
      // lowest one, so the range is checked by magnitude.
      return std::fabs(value) <= static_cast<long double>(std::numeric_limits<Value>::max());
    } else {
      // A fraction is refused, not rounded. For unsigned types min() is 0, so -1 fails instead of
      // wrapping around, and 70000 fails for a 16-bit unsigned short, whose maximum is 65535.
      return value == std::trunc(value) &&
             value >= static_cast<long double>(std::numeric_limits<Value>::min()) &&
             value <= static_cast<long double>(std::numeric_limits<Value>::max());
    }
  }
};

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
