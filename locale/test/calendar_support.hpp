// What the calendar tests share: generated locales and an independent reading of time points
// through the C library.
#ifndef QUARN_LOCALE_TEST_CALENDAR_SUPPORT_HPP
#define QUARN_LOCALE_TEST_CALENDAR_SUPPORT_HPP

#include <cstdint>
#include <ctime>
#include <locale>
#include <ostream>
#include <quarn/locale/date_time.hpp>
#include <quarn/locale/generator.hpp>
#include <string>

namespace calendar_test {

// A generated locale for a territory: "US" gives en_US.UTF-8's calendar. The platform need not
// have the locale; the calendar comes from the name.
inline std::locale locale_of(const std::string& name) { return quarn::locale::generator()(name); }

struct civil {
  std::int64_t year;
  int month;  // 0 = January
  int day;
  int hour;
  int minute;
  int second;
  bool operator==(const civil& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour &&
           minute == o.minute && second == o.second;
  }
};

inline std::ostream& operator<<(std::ostream& out, const civil& c) {
  return out << c.year << '-' << c.month + 1 << '-' << c.day << ' ' << c.hour << ':' << c.minute
             << ':' << c.second;
}

// The C library's broken-down form of a date, daylight saving time unknown.
inline std::tm tm_of(const civil& c) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(c.year - 1900);
  tm.tm_mon = c.month;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = -1;
  return tm;
}

// Seconds since the epoch of a UTC date, by the C library.
inline std::int64_t utc_seconds(const civil& c) {
  std::tm tm = tm_of(c);
  return static_cast<std::int64_t>(timegm(&tm));
}

inline civil fields_of(const quarn::locale::date_time& t) {
  using namespace quarn::locale;
  return civil{t.get(period::year()), t.get(period::month()),  t.get(period::day()),
               t.get(period::hour()), t.get(period::minute()), t.get(period::second())};
}

// A date_time in `cal` (a UTC calendar) at a date converted by the C library.
inline quarn::locale::date_time at(const civil& c, const quarn::locale::calendar& cal) {
  return quarn::locale::date_time(static_cast<double>(utc_seconds(c)), cal);
}

}  // namespace calendar_test

#endif
