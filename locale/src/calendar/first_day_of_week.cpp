// Which day a territory's week starts with.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "calendar/gregorian_calendar.hpp"

namespace quarn {
namespace locale {
namespace util {
namespace {

// Both lists sorted, for binary search.
constexpr std::string_view saturday_first[] = {"AE", "AF", "BH", "DJ", "DZ", "EG", "ER", "ET",
                                               "IQ", "IR", "JO", "KE", "KW", "LY", "MA", "OM",
                                               "QA", "SA", "SD", "SO", "SY", "TN", "YE"};
// A new code must go in at its sorted place, or the binary search may miss it and its neighbours.
constexpr std::string_view sunday_first[] = {"AR", "AS", "AZ", "BW", "CA", "CN", "FO", "GE", "GL",
                                             "GU", "HK", "IL", "IN", "JM", "JP", "KG", "KR", "LA",
                                             "MH", "MN", "MO", "MP", "MT", "NZ", "PH", "PK", "SG",
                                             "TH", "TT", "TW", "UM", "US", "UZ", "VI", "ZW"};

// Numbered like tm_wday, with Sunday as 0, because the Gregorian calendar subtracts these values
// from tm_wday.
constexpr int sunday = 0;
constexpr int monday = 1;
constexpr int friday = 5;
constexpr int saturday = 6;

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view code) {
  return std::binary_search(std::begin(list), std::end(list), code);
}

}  // namespace

// Matches the code exactly as written, so a lower-case, unknown or empty territory falls through
// to Monday. No code stands in both lists, so the order of the two lookups does not affect the
// result.
int first_day_of_week_of(const std::string& territory) {
  if (territory == "MV") return friday;
  if (listed(saturday_first, territory)) return saturday;
  if (listed(sunday_first, territory)) return sunday;
  return monday;
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
