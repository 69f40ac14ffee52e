// The UTC offset named by a time-zone string such as "GMT+2", "UTC-5:30" or "GMT+0530".
#ifndef QUARN_LOCALE_SRC_UTIL_TIME_ZONE_OFFSET_HPP
#define QUARN_LOCALE_SRC_UTIL_TIME_ZONE_OFFSET_HPP

#include <string>

namespace quarn {
namespace locale {
namespace util {

// Seconds east of UTC. Spaces are ignored and case does not matter. After "GMT" or "UTC" comes
// a signed hour count with optional ":minutes", or four digits meaning hours and minutes. Any
// other name, and any offset of more than 24 hours, gives 0.
int time_zone_offset(const std::string& name);

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
