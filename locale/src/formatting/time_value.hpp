// Numbers shown as points in time: seconds since the epoch broken down in the stream's zone.
#ifndef QUARN_LOCALE_SRC_FORMATTING_TIME_VALUE_HPP
#define QUARN_LOCALE_SRC_FORMATTING_TIME_VALUE_HPP

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <type_traits>

namespace quarn {
namespace locale {
namespace util {

// Whole seconds of `value` (a floating value truncated); false when it is NaN, infinite or
// outside the 64-bit range.
template <class Value>
bool to_seconds(Value value, std::int64_t& seconds) {
  if constexpr (std::is_floating_point<Value>::value) {
    // 2^63 is exact in every floating type; anything at or beyond it does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    const long double v = static_cast<long double>(value);
    if (!std::isfinite(v) || v >= limit || v < -limit) return false;
    seconds = static_cast<std::int64_t>(v);
    return true;
  } else if constexpr (std::is_unsigned<Value>::value) {
    if (value > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
      return false;
    seconds = static_cast<std::int64_t>(value);
    return true;
  } else {
    seconds = static_cast<std::int64_t>(value);
    return true;
  }
}

// `seconds` in local time when `zone` is empty, else in UTC moved by the zone's offset; false
// when the platform cannot represent the date.
bool broken_down_time(std::int64_t seconds, const std::string& zone, std::tm& out);

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
