// Calendars and time points of a locale: read and set calendar fields, move or roll them,
// compare time points and measure the distance between them in calendar units.
//
//   quarn::locale::generator gen;
//   std::locale::global(gen("en_US.UTF-8"));
//   using namespace quarn::locale;
//   date_time now;                                  // this moment, in time_zone::global()
//   date_time later = now + period::day(3);
//   int month = later.get(period::month());         // 0 = January
//   int days = (later - now) / period::day();       // 3
#ifndef QUARN_LOCALE_DATE_TIME_HPP
#define QUARN_LOCALE_DATE_TIME_HPP

#include <ios>
#include <locale>
#include <memory>
#include <ostream>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/date_time_facet.hpp>
#include <quarn/locale/period.hpp>
#include <quarn/locale/visibility.hpp>
#include <stdexcept>
#include <string>

namespace quarn {
namespace locale {

// A date or time the calendar cannot represent or compute.
class QUARN_LOCALE_DECL date_time_error : public std::runtime_error {
 public:
  explicit date_time_error(const std::string& message);
  ~date_time_error() override;
};

// A locale's calendar in a time zone: the rules that turn time points into fields. Every
// constructor needs a locale with a calendar facet (a generated one has it) and throws
// std::bad_cast otherwise. An empty zone name means the platform's local time; other names are
// "GMT" or "UTC" with an optional offset ("GMT+2", "UTC-5:30").
class QUARN_LOCALE_DECL calendar {
 public:
  calendar(const std::locale& loc, const std::string& zone);
  explicit calendar(const std::string& zone);  // the global locale
  explicit calendar(const std::locale& loc);   // zone time_zone::global()
  explicit calendar(std::ios_base& ios);       // the stream's locale and time zone
  calendar();                                  // the global locale, time_zone::global()
  calendar(const calendar& other);
  calendar& operator=(const calendar& other);
  ~calendar();

  int minimum(period::period_type f) const;
  int greatest_minimum(period::period_type f) const;
  int maximum(period::period_type f) const;
  int least_maximum(period::period_type f) const;
  // 1 = Sunday ... 7 = Saturday.
  int first_day_of_week() const;
  bool is_gregorian() const;
  const std::string& get_time_zone() const { return tz_; }
  const std::locale& get_locale() const { return locale_; }

  // Equal when both compute fields the same way; the moment of creation does not matter.
  bool operator==(const calendar& other) const;
  bool operator!=(const calendar& other) const { return !(*this == other); }

 private:
  friend class date_time;
  std::locale locale_;
  std::string tz_;
  std::unique_ptr<abstract_calendar> impl_;
};

// A time point with the calendar that breaks it into fields. Fields are read with get() and
// changed with set(), the arithmetic operators (+ and - move a field carrying into larger
// ones, << and >> roll it within its range), or by assigning a set of periods. A failed
// change throws and leaves the time point as it was.
class QUARN_LOCALE_DECL date_time {
 public:
  date_time();  // now, global locale, time_zone::global()
  explicit date_time(double t);
  date_time(double t, const calendar& cal);
  explicit date_time(const calendar& cal);  // the calendar's own time point
  explicit date_time(const date_time_period_set& s);
  date_time(const date_time_period_set& s, const calendar& cal);
  date_time(const date_time& other, const date_time_period_set& s);
  date_time(const date_time& other);
  date_time& operator=(const date_time& other);
  // Sets every period of `s` in order and normalises once.
  date_time& operator=(const date_time_period_set& s);
  ~date_time();

  void set(period::period_type f, int value);
  int get(period::period_type f) const;

  date_time operator+(const date_time_period& p) const;
  date_time operator-(const date_time_period& p) const;
  date_time& operator+=(const date_time_period& p);
  date_time& operator-=(const date_time_period& p);
  date_time operator<<(const date_time_period& p) const;
  date_time operator>>(const date_time_period& p) const;
  date_time& operator<<=(const date_time_period& p);
  date_time& operator>>=(const date_time_period& p);

  date_time operator+(const date_time_period_set& s) const;
  date_time operator-(const date_time_period_set& s) const;
  date_time& operator+=(const date_time_period_set& s);
  date_time& operator-=(const date_time_period_set& s);
  date_time operator<<(const date_time_period_set& s) const;
  date_time operator>>(const date_time_period_set& s) const;
  date_time& operator<<=(const date_time_period_set& s);
  date_time& operator>>=(const date_time_period_set& s);

  // Seconds since the epoch.
  double time() const;
  // Throws date_time_error for NaN, infinities and values beyond the 64-bit seconds range.
  void time(double t);
  std::string timezone() const;

  bool operator==(const date_time& other) const;
  bool operator!=(const date_time& other) const;
  bool operator<(const date_time& other) const;
  bool operator<=(const date_time& other) const;
  bool operator>(const date_time& other) const;
  bool operator>=(const date_time& other) const;

  void swap(date_time& other) noexcept { impl_.swap(other.impl_); }

  // Whole units of `f` from this time point to `other` (negative when `other` is earlier).
  // Throws date_time_error when the count does not fit an int.
  int difference(const date_time& other, period::period_type f) const;
  // The actual bounds of `f` for this date (the length of this month, ...).
  int minimum(period::period_type f) const;
  int maximum(period::period_type f) const;
  bool is_in_daylight_saving_time() const;

 private:
  void apply(const date_time_period& p, abstract_calendar::update_type kind, bool backward);
  void apply(const date_time_period_set& s, abstract_calendar::update_type kind, bool backward);
  std::unique_ptr<abstract_calendar> impl_;
};

inline void swap(date_time& a, date_time& b) noexcept { a.swap(b); }

// The span between two time points, read in any unit: (end - start) / period::day(). It keeps
// copies of both, so it may outlive them.
class date_time_duration {
 public:
  date_time_duration(const date_time& start, const date_time& end) : start_(start), end_(end) {}
  // Whole units of `f` from start to end.
  int get(period::period_type f) const { return start_.difference(end_, f); }
  int operator/(period::period_type f) const { return get(f); }
  const date_time& start() const { return start_; }
  const date_time& end() const { return end_; }

 private:
  date_time start_;
  date_time end_;
};

inline date_time_duration operator-(const date_time& end, const date_time& start) {
  return date_time_duration(start, end);
}

// Written in the stream's date or time display (as::date, as::time, as::ftime ...) and time
// zone; a stream in any other display shows date and time together.
template <class CharType>
std::basic_ostream<CharType>& operator<<(std::basic_ostream<CharType>& out, const date_time& t) {
  ios_info& info = ios_info::get(out);
  const unsigned long display = info.display_flags();
  const bool shows_time = display == flags::date || display == flags::time ||
                          display == flags::datetime || display == flags::strftime;
  if (shows_time) return out << t.time();
  info.display_flags(flags::datetime);
  out << t.time();
  info.display_flags(display);
  return out;
}

}  // namespace locale
}  // namespace quarn

#endif
