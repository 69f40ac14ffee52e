// Stream manipulators that choose how numbers are shown: as plain numbers, the locale's
// numbers, money, or dates and times.
//
//   namespace as = quarn::locale::as;
//   std::cout.imbue(quarn::locale::generator()("de_DE.UTF-8"));
//   std::cout << as::number << 1234567.5 << '\n';            // 1.234.567,5
//   std::cout << as::currency << 12.5 << '\n';               // 12,50 €
//   std::cout << as::date << as::gmt << std::time(nullptr);  // the locale's %x, in UTC
//   std::cout << as::ftime("%Y-%m-%d") << 0 << as::posix;    // 1970-01-01
//
// A number shown as a date or time counts seconds since 1970-01-01 UTC; one outside the
// platform's range sets the stream's failbit, as NaN and the infinities do for money. These
// settings stay on the stream until changed.
#ifndef QUARN_LOCALE_AS_HPP
#define QUARN_LOCALE_AS_HPP

#include <ios>
#include <istream>
#include <ostream>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/time_zone.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace as {

#define QUARN_LOCALE_MANIPULATOR(name, setter, value)     \
  inline std::ios_base& name(std::ios_base& ios) {        \
    ::quarn::locale::ios_info::get(ios).setter(value);    \
    return ios;                                           \
  }

// The C locale's plain numbers, whatever the stream's locale.
QUARN_LOCALE_MANIPULATOR(posix, display_flags, flags::posix)
QUARN_LOCALE_MANIPULATOR(number, display_flags, flags::number)
QUARN_LOCALE_MANIPULATOR(currency, display_flags, flags::currency)
// Shown like number by the std backend.
QUARN_LOCALE_MANIPULATOR(percent, display_flags, flags::percent)
QUARN_LOCALE_MANIPULATOR(date, display_flags, flags::date)
QUARN_LOCALE_MANIPULATOR(time, display_flags, flags::time)
QUARN_LOCALE_MANIPULATOR(datetime, display_flags, flags::datetime)
// Uses the pattern given by ftime().
QUARN_LOCALE_MANIPULATOR(strftime, display_flags, flags::strftime)
// Shown like number by the std backend.
QUARN_LOCALE_MANIPULATOR(spellout, display_flags, flags::spellout)
QUARN_LOCALE_MANIPULATOR(ordinal, display_flags, flags::ordinal)

QUARN_LOCALE_MANIPULATOR(currency_default, currency_flags, flags::money_default)
QUARN_LOCALE_MANIPULATOR(currency_iso, currency_flags, flags::money_iso)
QUARN_LOCALE_MANIPULATOR(currency_national, currency_flags, flags::money_national)

QUARN_LOCALE_MANIPULATOR(time_default, time_flags, flags::time_default)
QUARN_LOCALE_MANIPULATOR(time_short, time_flags, flags::time_short)
QUARN_LOCALE_MANIPULATOR(time_medium, time_flags, flags::time_medium)
QUARN_LOCALE_MANIPULATOR(time_long, time_flags, flags::time_long)
QUARN_LOCALE_MANIPULATOR(time_full, time_flags, flags::time_full)
QUARN_LOCALE_MANIPULATOR(date_default, date_flags, flags::date_default)
QUARN_LOCALE_MANIPULATOR(date_short, date_flags, flags::date_short)
QUARN_LOCALE_MANIPULATOR(date_medium, date_flags, flags::date_medium)
QUARN_LOCALE_MANIPULATOR(date_long, date_flags, flags::date_long)
QUARN_LOCALE_MANIPULATOR(date_full, date_flags, flags::date_full)

#undef QUARN_LOCALE_MANIPULATOR

// Dates and times in UTC.
inline std::ios_base& gmt(std::ios_base& ios) {
  ios_info::get(ios).time_zone("GMT");
  return ios;
}

// Dates and times in the process-wide default zone (time_zone::global()).
inline std::ios_base& local(std::ios_base& ios) {
  ios_info::get(ios).time_zone(::quarn::locale::time_zone::global());
  return ios;
}

namespace detail {

template <class CharType>
struct strftime_pattern {
  std::basic_string<CharType> pattern;
};

struct zone_name {
  std::string name;
};

// Found by argument-dependent lookup.
template <class CharType>
std::basic_ostream<CharType>& operator<<(std::basic_ostream<CharType>& out,
                                         const strftime_pattern<CharType>& f) {
  ios_info& info = ios_info::get(out);
  info.display_flags(flags::strftime);
  info.date_time_pattern(f.pattern);
  return out;
}

template <class CharType>
std::basic_ostream<CharType>& operator<<(std::basic_ostream<CharType>& out,
                                         const zone_name& zone) {
  ios_info::get(out).time_zone(zone.name);
  return out;
}

template <class CharType>
std::basic_istream<CharType>& operator>>(std::basic_istream<CharType>& in,
                                         const zone_name& zone) {
  ios_info::get(in).time_zone(zone.name);
  return in;
}

}  // namespace detail

// Shows numbers as dates and times by an strftime pattern: as::ftime("%d.%m.%Y").
template <class CharType>
detail::strftime_pattern<CharType> ftime(const std::basic_string<CharType>& pattern) {
  return {pattern};
}

template <class CharType>
detail::strftime_pattern<CharType> ftime(const CharType* pattern) {
  return {pattern};
}

// Dates and times in the zone `name`: "GMT", "UTC+2", "GMT-5:30"; "" for the platform's local
// time. Other names count as UTC.
inline detail::zone_name time_zone(const std::string& name) { return {name}; }

}  // namespace as
}  // namespace locale
}  // namespace quarn

#endif
