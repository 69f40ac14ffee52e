// Calendar fields and amounts of them: `period::day()` names the field, `period::day(3)` is three
// days, and `period::year(2024) + period::month(1) + period::day(29)` is a list of them applied
// in order.
//
//   quarn::locale::date_time later = now + quarn::locale::period::day(3);
//   int hour = now.get(quarn::locale::period::hour());
#ifndef QUARN_LOCALE_PERIOD_HPP
#define QUARN_LOCALE_PERIOD_HPP

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace quarn {
namespace locale {
namespace period {

// The calendar fields, numbered as the calendar engines expect them. Any int is a value of the
// type, so an unknown mark reaches the engine and is refused there.
enum period_mark : int {
  // The enumerators count up from 0 without explicit values, so inserting or reordering one
  // renumbers those after it; mark_first_day_of_week is 17. Zero does double duty: it is the mark
  // of a default period_type and the sign of a free slot in date_time_period_set.
  mark_invalid,
  mark_era,
  mark_year,
  mark_extended_year,
  mark_month,  // 0 = January
  mark_day,
  mark_day_of_year,
  mark_day_of_week,  // 1 = Sunday
  mark_day_of_week_in_month,
  // Where the week starts on Monday (mark_day_of_week 2), Monday is 1 here and Sunday is 7.
  mark_day_of_week_local,  // 1 = the territory's first day of week
  mark_hour,
  mark_hour_12,
  mark_am_pm,
  mark_minute,
  mark_second,
  mark_week_of_year,
  mark_week_of_month,
  mark_first_day_of_week,  // read-only
};

// One calendar field.
class period_type {
 public:
  // Implicit on purpose of use: a bare mark converts to a period_type, which is what lets
  // date_time_period_set compare slot.type with mark_invalid directly.
  constexpr period_type(period_mark mark = mark_invalid) : mark_(mark) {}
  constexpr period_mark mark() const { return mark_; }
  constexpr bool operator==(const period_type& other) const { return mark_ == other.mark_; }
  constexpr bool operator!=(const period_type& other) const { return mark_ != other.mark_; }

 private:
  period_mark mark_;
};

}  // namespace period

// `value` units of field `type`.
struct date_time_period {
  // The default value of 1 makes a bare field convert to one unit of it, so period::day() passed
  // as a date_time_period means one day. Neither the mark nor the value is checked here.
  constexpr date_time_period(period::period_type type = period::period_type(), int value = 1)
      : type(type), value(value) {}
  period::period_type type;
  int value;
};

constexpr date_time_period operator+(const date_time_period& p) { return p; }
// Keeps the field and flips the amount, so hour(2) becomes hour(-2). The value must be greater
// than INT_MIN, whose negation does not fit in an int.
constexpr date_time_period operator-(const date_time_period& p) {
  return date_time_period(p.type, -p.value);
}

// Periods in the order they are applied. The first four need no allocation.
class date_time_period_set {
 public:
  date_time_period_set() = default;
  // Needed beside the next constructor because C++ applies only one user-defined conversion
  // implicitly: a period_type could not otherwise go through date_time_period to reach a set.
  date_time_period_set(period::period_type type) { add(date_time_period(type)); }
  date_time_period_set(const date_time_period& p) { add(p); }

  // Takes the first free slot, then spills to the vector. Periods of the same field are not
  // merged: day(1) and day(2) stay two entries. A period marked mark_invalid leaves its slot
  // counted as free, so the next add overwrites it.
  void add(const date_time_period& p) {
    for (date_time_period& slot : in_place_) {
      if (slot.type == period::mark_invalid) {
        slot = p;
        return;
      }
    }
    // Reached only when no slot is free, so further_ stays empty until the array is full and index
    // order remains the order of insertion.
    further_.push_back(p);
  }

  std::size_t size() const {
    // No count is stored; the first free slot gives it. With three periods, in_place_[3] is free
    // and the result is 3; with six, no slot is free and it is 4 + 2.
    for (std::size_t i = 0; i < in_place_count; ++i)
      if (in_place_[i].type == period::mark_invalid) return i;
    return in_place_count + further_.size();
  }

  // Throws std::out_of_range for an index at or beyond size().
  const date_time_period& operator[](std::size_t i) const {
    if (i >= size()) throw std::out_of_range("Invalid index to date_time_period");
    // Index 3 is the last slot of the array and index 5 is further_[1].
    return i < in_place_count ? in_place_[i] : further_[i - in_place_count];
  }

 private:
  static constexpr std::size_t in_place_count = 4;
  // Every slot must start as mark_invalid, since add() and size() recognise a free slot by that
  // mark alone. Used slots come first and free ones after them.
  date_time_period in_place_[in_place_count] = {
      date_time_period(period::mark_invalid), date_time_period(period::mark_invalid),
      date_time_period(period::mark_invalid), date_time_period(period::mark_invalid)};
  // Holds the fifth period and later ones.
  std::vector<date_time_period> further_;
};

// Appends b's periods after a's, working on a copy so neither operand changes. In year(2024) +
// month(1) + day(29), the first sum yields a set and day(29) then converts to a one-element set to
// be appended here.
inline date_time_period_set operator+(const date_time_period_set& a,
                                      const date_time_period_set& b) {
  date_time_period_set s(a);
  for (std::size_t i = 0; i < b.size(); ++i) s.add(b[i]);
  return s;
}

// Appends b's periods negated: year(1) - (month(2) + day(3)) holds year 1, month -2, day -3.
// Nothing cancels, so day(3) - day(3) holds two entries, 3 and -3.
inline date_time_period_set operator-(const date_time_period_set& a,
                                      const date_time_period_set& b) {
  date_time_period_set s(a);
  for (std::size_t i = 0; i < b.size(); ++i) s.add(-b[i]);
  return s;
}

inline date_time_period_set operator+(const date_time_period& a, const date_time_period& b) {
  return date_time_period_set(a) + date_time_period_set(b);
}

inline date_time_period_set operator-(const date_time_period& a, const date_time_period& b) {
  return date_time_period_set(a) - date_time_period_set(b);
}

namespace period {

// period::day() * 3 is period::day(3).
constexpr date_time_period operator*(period_type type, int n) { return date_time_period(type, n); }
// Being in namespace period, both operators are found through their period_type operand without a
// using directive.
constexpr date_time_period operator*(int n, period_type type) { return date_time_period(type, n); }

// period::X() names the field; period::X(n) is n units of it.
constexpr period_type era() { return period_type(mark_era); }
constexpr period_type year() { return period_type(mark_year); }
constexpr period_type extended_year() { return period_type(mark_extended_year); }
constexpr period_type month() { return period_type(mark_month); }
constexpr period_type day() { return period_type(mark_day); }
constexpr period_type day_of_year() { return period_type(mark_day_of_year); }
constexpr period_type day_of_week() { return period_type(mark_day_of_week); }
constexpr period_type day_of_week_in_month() { return period_type(mark_day_of_week_in_month); }
constexpr period_type day_of_week_local() { return period_type(mark_day_of_week_local); }
constexpr period_type hour() { return period_type(mark_hour); }
constexpr period_type hour_12() { return period_type(mark_hour_12); }
constexpr period_type am_pm() { return period_type(mark_am_pm); }
constexpr period_type minute() { return period_type(mark_minute); }
constexpr period_type second() { return period_type(mark_second); }
constexpr period_type week_of_year() { return period_type(mark_week_of_year); }
constexpr period_type week_of_month() { return period_type(mark_week_of_month); }
constexpr period_type first_day_of_week() { return period_type(mark_first_day_of_week); }

// The inner era() picks the overload without parameters, declared above, so this does not recurse;
// the functions below work the same way. The amount is stored as given: month(14) is built without
// complaint.
constexpr date_time_period era(int n) { return date_time_period(era(), n); }
constexpr date_time_period year(int n) { return date_time_period(year(), n); }
constexpr date_time_period extended_year(int n) { return date_time_period(extended_year(), n); }
constexpr date_time_period month(int n) { return date_time_period(month(), n); }
constexpr date_time_period day(int n) { return date_time_period(day(), n); }
constexpr date_time_period day_of_year(int n) { return date_time_period(day_of_year(), n); }
constexpr date_time_period day_of_week(int n) { return date_time_period(day_of_week(), n); }
constexpr date_time_period day_of_week_in_month(int n) {
  return date_time_period(day_of_week_in_month(), n);
}
constexpr date_time_period day_of_week_local(int n) {
  return date_time_period(day_of_week_local(), n);
}
constexpr date_time_period hour(int n) { return date_time_period(hour(), n); }
constexpr date_time_period hour_12(int n) { return date_time_period(hour_12(), n); }
constexpr date_time_period am_pm(int n) { return date_time_period(am_pm(), n); }
constexpr date_time_period minute(int n) { return date_time_period(minute(), n); }
constexpr date_time_period second(int n) { return date_time_period(second(), n); }
constexpr date_time_period week_of_year(int n) { return date_time_period(week_of_year(), n); }
constexpr date_time_period week_of_month(int n) { return date_time_period(week_of_month(), n); }
constexpr date_time_period first_day_of_week(int n) {
  return date_time_period(first_day_of_week(), n);
}

// Named values, for setting fields: dt = period::january() + period::day(1).
constexpr date_time_period january() { return month(0); }
// The result is identical to month(1), so it carries no sign of being a name: used as an amount,
// it is one month.
constexpr date_time_period february() { return month(1); }
constexpr date_time_period march() { return month(2); }
constexpr date_time_period april() { return month(3); }
constexpr date_time_period may() { return month(4); }
constexpr date_time_period june() { return month(5); }
constexpr date_time_period july() { return month(6); }
constexpr date_time_period august() { return month(7); }
constexpr date_time_period september() { return month(8); }
constexpr date_time_period october() { return month(9); }
constexpr date_time_period november() { return month(10); }
constexpr date_time_period december() { return month(11); }
// Weekday names use the fixed numbering from Sunday as 1 to Saturday as 7, not day_of_week_local,
// so they do not depend on the territory.
constexpr date_time_period sunday() { return day_of_week(1); }
constexpr date_time_period monday() { return day_of_week(2); }
constexpr date_time_period tuesday() { return day_of_week(3); }
constexpr date_time_period wednesday() { return day_of_week(4); }
constexpr date_time_period thursday() { return day_of_week(5); }
constexpr date_time_period friday() { return day_of_week(6); }
constexpr date_time_period saturday() { return day_of_week(7); }
// Sets only the half of the day, 0 or 1; the hour has to come from a separate period.
constexpr date_time_period am() { return am_pm(0); }
constexpr date_time_period pm() { return am_pm(1); }

}  // namespace period
}  // namespace locale
}  // namespace quarn

#endif
