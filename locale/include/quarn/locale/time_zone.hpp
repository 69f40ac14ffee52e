// The process-wide default time zone: the zone that calendars, date-times and formatted times use
// when none is given. Empty (the initial value) means the platform's local time.
//
//   quarn::locale::time_zone::global("GMT+2");   // returns the previous name
#ifndef QUARN_LOCALE_TIME_ZONE_HPP
#define QUARN_LOCALE_TIME_ZONE_HPP

#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace time_zone {

QUARN_LOCALE_DECL std::string global();
QUARN_LOCALE_DECL std::string global(const std::string& new_tz);

}  // namespace time_zone
}  // namespace locale
}  // namespace quarn

#endif
