// A time point with its calendar; every operation goes to the engine.
#include <cmath>
#include <limits>
#include <quarn/locale/date_time.hpp>
#include <quarn/locale/time_zone.hpp>

namespace quarn {
namespace locale {
namespace {

// Represents a time point by a calendar engine of its own, which holds the instant, the zone and
// the broken-down fields. Field changes share one path: clone the engine, put or shift fields on
// the clone, then swap it in, so an exception leaves the old state. Times given as a double enter
// through split_seconds and come back through time(), while comparisons look at the instant alone.
// Without a calendar argument, the engine comes from the global locale and the global time zone.
std::unique_ptr<abstract_calendar> engine_of_global_locale() {
  std::unique_ptr<abstract_calendar> engine(
      std::use_facet<calendar_facet>(std::locale()).new_calendar());
  engine->put_zone(time_zone::global());
  return engine;
}

// Seconds and nanoseconds of `t`, the nanoseconds always counted forward.
epoch_point split_seconds(double t) {
  // 2^63 as a double: the first value past the 64-bit range; -2^63 is the last one in it.
  constexpr double limit = 9223372036854775808.0;
  // Checked before the casts below, since converting a double outside the 64-bit range to an
  // integer is undefined. NaN and the infinities fail the isfinite test.
  if (!std::isfinite(t) || t >= limit || t < -limit)
    throw date_time_error("quarn::locale::date_time: time out of range");
  double whole = 0;
  const double fraction = std::modf(t, &whole);
  auto seconds = static_cast<std::int64_t>(whole);
  auto nanoseconds = static_cast<std::int64_t>(fraction * 1e9);
  // For t = -1.25 modf gives -1 and -0.25, which becomes second -2 plus 750000000 ns. A fraction
  // under one nanosecond truncates to 0 and takes no step back.
  if (nanoseconds < 0) {
    // A negative fraction only exists for values small enough to step back by one.
    seconds -= 1;
    nanoseconds += 1000000000;
  } else if (nanoseconds > 999999999) {
    // Holds the nanoseconds below one full second, the range that compare relies on.
    nanoseconds = 999999999;
  }
  return epoch_point{seconds, static_cast<std::uint32_t>(nanoseconds)};
}

// Orders by seconds first, which is right only because nanoseconds count forward: -0.25 is {-1,
// 750000000} and sorts before {0, 0}.
int compare(const epoch_point& a, const epoch_point& b) {
  if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
  if (a.nanoseconds != b.nanoseconds) return a.nanoseconds < b.nanoseconds ? -1 : 1;
  return 0;
}

// Moves or rolls by `value`, or by -`value` when `backward`.
void shift(abstract_calendar& engine, const date_time_period& p,
           abstract_calendar::update_type kind, bool backward) {
  const period::period_mark mark = p.type.mark();
  if (!backward) {
    engine.shift_field(mark, kind, p.value);
  } else if (p.value == std::numeric_limits<int>::min()) {
    // -INT_MIN does not fit an int: the step goes in two.
    engine.shift_field(mark, kind, std::numeric_limits<int>::max());
    // 2147483647 and 1 add up to 2147483648, the magnitude of INT_MIN.
    engine.shift_field(mark, kind, 1);
  } else {
    engine.shift_field(mark, kind, -p.value);
  }
}

}  // namespace

date_time_error::date_time_error(const std::string& message) : std::runtime_error(message) {}
date_time_error::~date_time_error() = default;

date_time::date_time() : impl_(engine_of_global_locale()) {}

date_time::date_time(double t) : date_time() { time(t); }

date_time::date_time(double t, const calendar& cal) : impl_(cal.impl_->clone_calendar()) {
  time(t);
}

// Takes over the instant held by the calendar's engine. With the Gregorian engine that is the time
// at which the engine was made, not the time of this call.
date_time::date_time(const calendar& cal) : impl_(cal.impl_->clone_calendar()) {}

date_time::date_time(const date_time_period_set& s) : date_time() { *this = s; }

date_time::date_time(const date_time_period_set& s, const calendar& cal)
    : impl_(cal.impl_->clone_calendar()) {
  *this = s;
}

date_time::date_time(const date_time& other, const date_time_period_set& s)
    : impl_(other.impl_->clone_calendar()) {
  *this = s;
}

date_time::date_time(const date_time& other) : impl_(other.impl_->clone_calendar()) {}

date_time& date_time::operator=(const date_time& other) {
  // The clone comes first, so a failure changes nothing and self-assignment works.
  std::unique_ptr<abstract_calendar> copy(other.impl_->clone_calendar());
  impl_ = std::move(copy);
  return *this;
}

// Fields set on a copy: a failure leaves no edit pending in this one.
date_time& date_time::operator=(const date_time_period_set& s) {
  std::unique_ptr<abstract_calendar> result(impl_->clone_calendar());
  // The order of the set matters: the Gregorian engine works out fields such as the day of the
  // week from the date that the earlier fields produced.
  for (std::size_t i = 0; i < s.size(); ++i) result->put_field(s[i].type.mark(), s[i].value);
  // put_field may leave an edit pending. Settling it here makes an impossible date throw before
  // the swap, and makes get() see the new values.
  result->renormalize();
  impl_ = std::move(result);
  return *this;
}

date_time::~date_time() = default;

// A value past the end of its field carries over with the Gregorian engine: day 31 set in April
// gives 1 May.
void date_time::set(period::period_type f, int value) {
  *this = date_time_period_set(date_time_period(f, value));
}

int date_time::get(period::period_type f) const {
  return impl_->field_value(f.mark(), abstract_calendar::current);
}

// Both work on a copy, so that a period that fails leaves the time point as it was.
void date_time::apply(const date_time_period& p, abstract_calendar::update_type kind,
                      bool backward) {
  std::unique_ptr<abstract_calendar> result(impl_->clone_calendar());
  shift(*result, p, kind, backward);
  impl_ = std::move(result);
}

void date_time::apply(const date_time_period_set& s, abstract_calendar::update_type kind,
                      bool backward) {
  std::unique_ptr<abstract_calendar> result(impl_->clone_calendar());
  // Each period starts from the result of the one before. From 31 January 2023, a month and then a
  // day gives 4 March, while a day and then a month gives 1 March. Subtraction goes through the
  // set in the same order, not in reverse, so it need not undo an addition.
  for (std::size_t i = 0; i < s.size(); ++i) shift(*result, s[i], kind, backward);
  impl_ = std::move(result);
}

// These four work on a temporary copy and leave this object unchanged.
date_time date_time::operator+(const date_time_period& p) const { return date_time(*this) += p; }
date_time date_time::operator-(const date_time_period& p) const { return date_time(*this) -= p; }
date_time date_time::operator<<(const date_time_period& p) const { return date_time(*this) <<= p; }
date_time date_time::operator>>(const date_time_period& p) const { return date_time(*this) >>= p; }

date_time& date_time::operator+=(const date_time_period& p) {
  apply(p, abstract_calendar::move, false);
  return *this;
}
date_time& date_time::operator-=(const date_time_period& p) {
  apply(p, abstract_calendar::move, true);
  return *this;
}
// The shift operators roll: the field wraps within its range and larger fields stay, so December
// rolled by one month is January of the same year, where += reaches the next year.
date_time& date_time::operator<<=(const date_time_period& p) {
  apply(p, abstract_calendar::roll, false);
  return *this;
}
date_time& date_time::operator>>=(const date_time_period& p) {
  apply(p, abstract_calendar::roll, true);
  return *this;
}

date_time date_time::operator+(const date_time_period_set& s) const {
  return date_time(*this) += s;
}
date_time date_time::operator-(const date_time_period_set& s) const {
  return date_time(*this) -= s;
}
date_time date_time::operator<<(const date_time_period_set& s) const {
  return date_time(*this) <<= s;
}
date_time date_time::operator>>(const date_time_period_set& s) const {
  return date_time(*this) >>= s;
}

date_time& date_time::operator+=(const date_time_period_set& s) {
  apply(s, abstract_calendar::move, false);
  return *this;
}
date_time& date_time::operator-=(const date_time_period_set& s) {
  apply(s, abstract_calendar::move, true);
  return *this;
}
date_time& date_time::operator<<=(const date_time_period_set& s) {
  apply(s, abstract_calendar::roll, false);
  return *this;
}
date_time& date_time::operator>>=(const date_time_period_set& s) {
  apply(s, abstract_calendar::roll, true);
  return *this;
}

// From the time point itself: milliseconds in a double lose whole seconds beyond 2^53 / 1000.
double date_time::time() const {
  const epoch_point point = impl_->epoch_value();
  return static_cast<double>(point.seconds) + point.nanoseconds / 1e9;
}

void date_time::time(double t) { impl_->put_time(split_seconds(t)); }

std::string date_time::timezone() const { return impl_->zone_name(); }

// Two time points in different zones or calendars are equal when their instants are.
bool date_time::operator==(const date_time& other) const {
  return compare(impl_->epoch_value(), other.impl_->epoch_value()) == 0;
}
bool date_time::operator!=(const date_time& other) const { return !(*this == other); }
bool date_time::operator<(const date_time& other) const {
  return compare(impl_->epoch_value(), other.impl_->epoch_value()) < 0;
}
bool date_time::operator<=(const date_time& other) const { return !(other < *this); }
bool date_time::operator>(const date_time& other) const { return other < *this; }
bool date_time::operator>=(const date_time& other) const { return !(*this < other); }

// Counts from this time point to `other`, so the result is positive when `other` is later.
int date_time::difference(const date_time& other, period::period_type f) const {
  return impl_->field_difference(*other.impl_, f.mark());
}

int date_time::minimum(period::period_type f) const {
  return impl_->field_value(f.mark(), abstract_calendar::act_min);
}

// Depends on the current date, unlike calendar::maximum: for days in February 2023 the Gregorian
// engine gives 28 here and 31 there.
int date_time::maximum(period::period_type f) const {
  return impl_->field_value(f.mark(), abstract_calendar::act_max);
}

bool date_time::is_in_daylight_saving_time() const {
  return impl_->calendar_option(abstract_calendar::is_dst) != 0;
}

}  // namespace locale
}  // namespace quarn
