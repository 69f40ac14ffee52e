/*
 * Turns a count of seconds into calendar fields, by the system's local zone or by UTC shifted by a
 * named zone's offset, and reports failure when the sum or the date does not fit.
 */
#include "formatting/time_value.hpp"

#include "util/time_zone_offset.hpp"

namespace quarn {
namespace locale {
namespace util {

bool broken_down_time(std::int64_t seconds, const std::string& zone, std::tm& out) {
  std::int64_t shifted = seconds;
  if (!zone.empty() && __builtin_add_overflow(seconds, time_zone_offset(zone), &shifted))
    return false;
  // With a 32-bit time_t, 2147483648 is refused here instead of wrapping in the cast below.
  if (shifted < std::numeric_limits<std::time_t>::min() ||
      shifted > std::numeric_limits<std::time_t>::max())
    return false;
  const auto t = static_cast<std::time_t>(shifted);
  return zone.empty() ? localtime_r(&t, &out) != nullptr : gmtime_r(&t, &out) != nullptr;
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
