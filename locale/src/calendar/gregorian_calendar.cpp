// The Gregorian engine. Dates are computed in 64-bit arithmetic from the broken-down fields, so
// edits of any size either give a representable date or fail with date_time_error; the C
// library converts between time points and fields.
#include "calendar/gregorian_calendar.hpp"

#include <limits>
#include <memory>
#include <quarn/locale/date_time.hpp>
#include <stdexcept>

#include "util/time_zone_offset.hpp"

namespace quarn {
namespace locale {
namespace util {
namespace {

using period::period_mark;

// Keeps an instant in time_, its broken-down form in date_ and unsettled edits in pending_.
// Setting a time goes through put_time, which derives the fields from the instant; editing goes
// the other way, as put_field and move_field change pending_ and renormalize turns it into a new
// instant and date. Both paths end in set_date, which brings the three back into step. Reads use
// date_, so an edit shows only after renormalize. Rolls and differences are built from these same
// steps. With an empty zone name the C library's local time applies; otherwise offset_ is added to
// UTC.
constexpr int days_in_month[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                      {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
// The first index is is_leap(year) and the second the month from 0. Entry [0][2] is 59: in a
// common year 1 March comes 59 days after 1 January.
constexpr int days_before_month[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                          {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// Bounds that do not depend on the date, by mark.
struct field_limits {
  // Also serves as the actual and the greatest minimum, since no field's minimum varies with the
  // date.
  int minimum;
  int least_maximum;
  int absolute_maximum;
};
// Indexed directly by mark, so the rows must keep the order of the marks. mark_first_day_of_week
// has no row, and field_value has to answer it before it reaches the table.
constexpr field_limits limits_of[] = {
    {0, 0, 0},              // mark_invalid
    {1, 1, 1},              // mark_era
    {1, 5883516, 5883516},  // mark_year
    {1, 5883516, 5883516},  // mark_extended_year
    {0, 11, 11},            // mark_month
    {1, 28, 31},            // mark_day
    {1, 365, 366},          // mark_day_of_year
    {1, 7, 7},              // mark_day_of_week
    {1, 4, 5},              // mark_day_of_week_in_month
    {1, 7, 7},              // mark_day_of_week_local
    {0, 23, 23},            // mark_hour
    {0, 11, 11},            // mark_hour_12
    {0, 1, 1},              // mark_am_pm
    {0, 59, 59},            // mark_minute
    {0, 59, 59},            // mark_second
    {1, 52, 53},            // mark_week_of_year
    {1, 4, 5},              // mark_week_of_month
};

constexpr std::int64_t seconds_per_day = 86400;
constexpr std::int64_t unix_epoch_day = 719162;  // days from 0001-01-01 to 1970-01-01

const char* const invalid_local_time = "quarn::locale::gregorian_calendar: invalid time";
const char* const invalid_utc_time = "quarn::locale::gregorian_calendar invalid time";
const char* const invalid_time_point = "quarn::locale::gregorian_calendar: invalid time point";
const char* const difference_out_of_range =
    "quarn::locale::gregorian_calendar: difference out of range";

bool is_leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Rounds toward negative infinity, so that years before 1 count their leap days right.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // The quotient truncates toward zero, so it is one too high when there is a remainder and the
  // signs differ: -1 / 12 is 0 and becomes -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to 1 January of `year`, negative for earlier years. For 1970, y is 1969 and
// 718685 + 492 - 19 + 4 - 719162 gives 0.
std::int64_t days_to_year(std::int64_t year) {
  const std::int64_t y = year - 1;
  return 365 * y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) - unix_epoch_day;
}

bool fits_int(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Years are read as tm_year + 1900 in an int.
bool year_fits(const std::tm& date) {
  return date.tm_year <= std::numeric_limits<int>::max() - 1900;
}

bool fits_time_t(std::int64_t v) {
  return v >= std::numeric_limits<std::time_t>::min() &&
         v <= std::numeric_limits<std::time_t>::max();
}

[[noreturn]] void throw_invalid_mark() { throw std::invalid_argument("Invalid period_mark"); }
[[noreturn]] void throw_fixed_first_day() {
  throw std::invalid_argument("Can't change first day of week");
}

// Relies on mark_invalid being the lowest mark and mark_first_day_of_week the highest.
bool valid_mark(period_mark mark) {
  return mark > period::mark_invalid && mark <= period::mark_first_day_of_week;
}

}  // namespace

// Starts at the current time; put_time also fills date_ and pending_, so there is a settled date
// before the first read or edit.
gregorian_calendar::gregorian_calendar(const std::string& territory)
    : first_day_of_week_(first_day_of_week_of(territory)) {
  put_time(epoch_point{static_cast<std::int64_t>(std::time(nullptr)), 0});
}

gregorian_calendar* gregorian_calendar::clone_calendar() const {
  return new gregorian_calendar(*this);
}

// Takes fields and instant together because they must describe the same moment; pending_ is reset
// to match.
void gregorian_calendar::set_date(const std::tm& date, std::int64_t time) {
  date_ = date;
  time_ = time;
  discard_edits();
}

// Reloads pending_ from the last settled date. Besides finishing set_date, this is how a failed
// renormalize drops a bad edit, so that the next edit starts from a valid date.
void gregorian_calendar::discard_edits() {
  pending_ = pending_date{date_.tm_year, date_.tm_mon, date_.tm_mday,
                          date_.tm_hour, date_.tm_min, date_.tm_sec};
  normalized_ = true;
}

// Position in the local week, from 0 to 6. With Monday first, Sunday (0) gives (0 - 1 + 7) % 7 =
// 6; adding 7 keeps the remainder from going negative.
int gregorian_calendar::local_weekday(int weekday) const {
  return (weekday - first_day_of_week_ + 7) % 7;
}

// c is the local weekday of the day with index 0, and 700, a multiple of 7, keeps the remainder
// positive for indexes up to 366. A first partial week counts as week 1 if it has at least four
// days, that is if c is at most 3. With c = 3, index 4 gives 7 / 7 + 1 = week 2. With c = 4, index
// 0 gives -3, and the result -1 means that the day lies before week 1.
int gregorian_calendar::week_number(int index, int weekday) const {
  const int c = (local_weekday(weekday) - index + 700) % 7;
  const int shifted = c > 3 ? index + c - 7 : index + c;
  return shifted < 0 ? -1 : shifted / 7 + 1;
}

// Only records the edit, unless the field is relative to the current date: those cases settle
// earlier edits first, so they can throw date_time_error. Values are not checked against the
// field's range; renormalize carries any excess over. The era is ignored.
void gregorian_calendar::put_field(period_mark mark, int value) {
  const std::int64_t v = value;
  switch (mark) {
    case period::mark_invalid:
    case period::mark_era:
      return;
    case period::mark_first_day_of_week:
      throw_fixed_first_day();
    case period::mark_year:
    case period::mark_extended_year:
      pending_.year = v - 1900;
      break;
    case period::mark_month:
      pending_.month = v;
      break;
    case period::mark_day:
      pending_.day = v;
      break;
    case period::mark_day_of_year:
      renormalize();
      // A day of the year becomes a distance from the current one. On 1 February (tm_yday 31),
      // value 1 adds -31, and the resulting day -30 of February is 1 January.
      pending_.day += v - 1 - date_.tm_yday;
      break;
    case period::mark_day_of_week:
    case period::mark_day_of_week_local: {
      std::int64_t local = v;
      if (mark == period::mark_day_of_week) {
        // Values below 1 count back through the week: 0 becomes 7 and -1 becomes 6.
        const std::int64_t weekday = v < 1 ? 7 - (-v) % 7 : v;
        // Turns a day counted from Sunday = 1 into a local one. With Monday first, Sunday gives (1
        // - 1 - 1 + 14) % 7 + 1 = 7. The remainder keeps the target inside the current local week.
        local = (weekday - 1 - first_day_of_week_ + 14) % 7 + 1;
      }
      renormalize();
      pending_.day += local - 1 - local_weekday(date_.tm_wday);
      break;
    }
    case period::mark_day_of_week_in_month:
    case period::mark_week_of_year:
    case period::mark_week_of_month:
      renormalize();
      // Moves by whole weeks, which keeps the weekday.
      pending_.day += (v - field_value(mark, current)) * 7;
      break;
    case period::mark_hour:
      pending_.hour = v;
      break;
    case period::mark_hour_12:
      // Keeps the half of the day: 4 set at 15:00 gives 16. This and the next case read the
      // pending hour, not date_, so an hour set just before is taken into account.
      pending_.hour = v + (pending_.hour / 12) * 12;
      break;
    case period::mark_am_pm:
      pending_.hour = pending_.hour % 12 + 12 * v;
      break;
    case period::mark_minute:
      pending_.minute = v;
      break;
    case period::mark_second:
      pending_.second = v;
      break;
  }
  normalized_ = false;
}

// The pending fields summed as seconds of a UTC clock. Fields of any int size add up in 64
// bits; false when the sum leaves that range.
bool gregorian_calendar::pending_wall_seconds(std::int64_t& wall) const {
  std::int64_t year = pending_.year + 1900;
  std::int64_t month = pending_.month;
  // Brings the month into 0 to 11, as the table lookup below needs, and carries the rest into the
  // year: month -1 becomes month 11 of the year before.
  year += floor_div(month, 12);
  month -= floor_div(month, 12) * 12;
  const std::int64_t day =
      days_to_year(year) + days_before_month[is_leap(year)][month] + pending_.day - 1;
  std::int64_t clock = 0;
  return !__builtin_mul_overflow(day, seconds_per_day, &wall) &&
         !__builtin_mul_overflow(pending_.hour, std::int64_t{3600}, &clock) &&
         !__builtin_add_overflow(wall, clock, &wall) &&
         !__builtin_add_overflow(wall, pending_.minute * 60, &wall) &&
         !__builtin_add_overflow(wall, pending_.second, &wall);
}

// The pending fields are first summed as a wall clock and broken down again, so that mktime
// only has to place fields in their usual ranges in the zone: moves of any int size work in
// local time as they do in UTC.
void gregorian_calendar::renormalize() {
  if (normalized_) return;
  const char* const failure = is_local_ ? invalid_local_time : invalid_utc_time;
  std::int64_t wall = 0;
  std::tm fields{};
  // The range check must come before the cast, as time_t may be narrower than 64 bits. The 0 used
  // otherwise is never converted, because the next test stops first.
  const bool representable = pending_wall_seconds(wall) && fits_time_t(wall);
  std::time_t t = representable ? static_cast<std::time_t>(wall) : 0;
  if (!representable || gmtime_r(&t, &fields) == nullptr || !year_fits(fields)) {
    discard_edits();
    throw date_time_error(failure);
  }
  if (is_local_) {
    // Lets mktime work out whether daylight saving time applies, rather than take the value that
    // gmtime_r left.
    fields.tm_isdst = -1;
    // mktime returns -1 both on failure and for the second before the epoch. It sets tm_wday only
    // on success, so a -1 still there means failure.
    fields.tm_wday = -1;
    t = std::mktime(&fields);
    if ((t == -1 && fields.tm_wday == -1) || !year_fits(fields)) {
      discard_edits();
      throw date_time_error(failure);
    }
    wall = t;
  }
  // wall is a zone clock reading, and the offset is taken off to get the instant: with offset_
  // 7200, 02:00 on 1 January 1970 is instant 0. In local time offset_ is 0 and mktime has already
  // given the instant.
  set_date(fields, wall - offset_);
}

int gregorian_calendar::week_of_year() const {
  const int week = week_number(date_.tm_yday, date_.tm_wday);
  return week < 0 ? 53 : week;
}

int gregorian_calendar::week_of_month() const {
  const int week = week_number(date_.tm_mday, date_.tm_wday);
  return week < 0 ? 5 : week;
}

int gregorian_calendar::last_week_of_year() const {
  const int last = is_leap(date_.tm_year + 1900LL) ? 365 : 364;
  // The weekday of 31 December is derived from today's by adding the days that remain in the year.
  return week_number(last, (last - date_.tm_yday + date_.tm_wday) % 7);
}

int gregorian_calendar::last_week_of_month() const {
  const int length = days_in_month[is_leap(date_.tm_year + 1900LL)][date_.tm_mon];
  return week_number(length, (length - date_.tm_mday + date_.tm_wday) % 7);
}

// Reads the settled date only. The era and the first day of the week are constant here and are
// answered before `kind` is looked at.
int gregorian_calendar::field_value(period_mark mark, value_type kind) const {
  if (!valid_mark(mark)) throw_invalid_mark();
  if (mark == period::mark_era) return 1;
  if (mark == period::mark_first_day_of_week) return first_day_of_week_ + 1;
  if (kind < abs_min || kind > abs_max)
    throw std::invalid_argument("Invalid abstract_calendar::value_type");
  const field_limits& limits = limits_of[mark];
  const bool leap = is_leap(date_.tm_year + 1900LL);
  switch (kind) {
    case abs_min:
    case act_min:
    case greatest_minimum:
      return limits.minimum;
    case least_maximum:
      return limits.least_maximum;
    case abs_max:
      return limits.absolute_maximum;
    case act_max:
      switch (mark) {
        case period::mark_day:
          return days_in_month[leap][date_.tm_mon];
        case period::mark_day_of_year:
          return leap ? 366 : 365;
        case period::mark_day_of_week_in_month:
          // A common February has 28 days, so each weekday occurs exactly four times; in other
          // months some weekday occurs five times.
          return date_.tm_mon == 1 && !leap ? 4 : 5;
        case period::mark_week_of_year:
          return last_week_of_year();
        case period::mark_week_of_month:
          return last_week_of_month();
        default:
          return limits.absolute_maximum;
      }
    case current:
      break;
  }
  switch (mark) {
    case period::mark_year:
    case period::mark_extended_year:
      return date_.tm_year + 1900;
    case period::mark_month:
      return date_.tm_mon;
    case period::mark_day:
      return date_.tm_mday;
    case period::mark_day_of_year:
      return date_.tm_yday + 1;
    case period::mark_day_of_week:
      return date_.tm_wday + 1;
    case period::mark_day_of_week_in_month:
      // Counts occurrences of the weekday, whatever day the week starts with: the 15th gives 14 /
      // 7 + 1 = 3.
      return (date_.tm_mday - 1) / 7 + 1;
    case period::mark_day_of_week_local:
      return local_weekday(date_.tm_wday) + 1;
    case period::mark_hour:
      return date_.tm_hour;
    case period::mark_hour_12:
      return date_.tm_hour % 12;
    case period::mark_am_pm:
      return date_.tm_hour > 11 ? 1 : 0;
    case period::mark_minute:
      return date_.tm_min;
    case period::mark_second:
      return date_.tm_sec;
    case period::mark_week_of_year:
      return week_of_year();
    case period::mark_week_of_month:
      return week_of_month();
    default:
      throw_invalid_mark();
  }
}

void gregorian_calendar::put_time(const epoch_point& point) {
  std::int64_t wall = 0;
  std::tm date{};
  // With a fixed offset, gmtime_r applied to the shifted value yields the zone's own clock fields.
  // In local time offset_ is 0, and localtime_r gets the true instant.
  if (__builtin_add_overflow(point.seconds, std::int64_t{offset_}, &wall) || !fits_time_t(wall))
    throw date_time_error(invalid_time_point);
  const std::time_t t = static_cast<std::time_t>(wall);
  if ((is_local_ ? localtime_r(&t, &date) : gmtime_r(&t, &date)) == nullptr || !year_fits(date))
    throw date_time_error(invalid_time_point);
  // Reached only once the fields are known to be good, so a failure above leaves the old time and
  // its edits intact. Nanoseconds are dropped, and the instant is stored without the offset.
  set_date(date, point.seconds);
}

epoch_point gregorian_calendar::epoch_value() const { return epoch_point{time_, 0}; }

double gregorian_calendar::epoch_millis() const { return static_cast<double>(time_) * 1000.0; }

void gregorian_calendar::put_calendar_option(calendar_option_type option, int) {
  switch (option) {
    case is_gregorian:
      throw date_time_error("is_gregorian is not settable options for calendar");
    case is_dst:
      throw date_time_error("is_dst is not settable options for calendar");
  }
  throw std::invalid_argument("Invalid option type");
}

int gregorian_calendar::calendar_option(calendar_option_type option) const {
  switch (option) {
    case is_gregorian:
      return 1;
    case is_dst:
      // A negative tm_isdst means unknown and counts as no. In a zone given by offset the fields
      // come from gmtime_r, which sets 0.
      return date_.tm_isdst == 1 ? 1 : 0;
  }
  throw std::invalid_argument("Invalid option type");
}

// Moving lets a field carry into larger ones; rolling wraps it within the limits of the current
// date. The weekly fields take a path of their own, as their numbers do not match whole weeks at
// the ends of a year or month.
void gregorian_calendar::shift_field(period_mark mark, update_type kind, int difference) {
  if (kind == move) {
    move_field(mark, difference);
    return;
  }
  if (kind != roll) throw std::invalid_argument("Invalid abstract_calendar::update_type");
  if (mark == period::mark_week_of_year || mark == period::mark_week_of_month ||
      mark == period::mark_day_of_week_in_month) {
    roll_week(mark == period::mark_week_of_year, difference);
    return;
  }
  const std::int64_t low = field_value(mark, act_min);
  const std::int64_t high = field_value(mark, act_max);
  const std::int64_t now = field_value(mark, current);
  const std::int64_t count = high - low + 1;
  // A day rolled by 1 on 31 January gives (1 + 31 - 1) % 31 = 0, that is 1 January. The remainder
  // is negative for backward rolls, hence the correction below.
  std::int64_t r = (difference + now - low) % count;
  if (r < 0) r += count;
  put_field(mark, static_cast<int>(low + r));
  renormalize();
}

// The weeks of a year or month do not all hold every weekday, and the days before week 1 count
// as the last week of the year or month before. A roll therefore keeps the weekday and steps
// through its occurrences in the same year (or month), wrapping at either end.
void gregorian_calendar::roll_week(bool in_year, std::int64_t steps) {
  const bool leap = is_leap(date_.tm_year + 1900LL);
  const std::int64_t length = in_year ? (leap ? 366 : 365) : days_in_month[leap][date_.tm_mon];
  const std::int64_t index = in_year ? date_.tm_yday : date_.tm_mday - 1;
  // index % 7 is the first day in the period with this weekday. For 31 January that is index 2, so
  // count is (30 - 2) / 7 + 1 = 5. Rolling forward by one then wraps from occurrence 4 to 0, which
  // is 3 January.
  const std::int64_t count = (length - 1 - index % 7) / 7 + 1;
  const std::int64_t current = index / 7;
  std::int64_t target = (current + steps) % count;
  if (target < 0) target += count;
  pending_.day += (target - current) * 7;
  normalized_ = false;
  renormalize();
}

// Adds to the pending fields, including edits not yet settled, and settles them at once. The day
// is not clipped to the new month: 31 January 2023 plus one month is day 31 of February, which
// becomes 3 March.
void gregorian_calendar::move_field(period_mark mark, std::int64_t amount) {
  switch (mark) {
    case period::mark_invalid:
      return;
    case period::mark_era:
      throw std::invalid_argument("era not adjustable");
    case period::mark_first_day_of_week:
      throw_fixed_first_day();
    case period::mark_year:
    case period::mark_extended_year:
      pending_.year += amount;
      break;
    case period::mark_month:
      pending_.month += amount;
      break;
    case period::mark_day:
    case period::mark_day_of_year:
    case period::mark_day_of_week:
    case period::mark_day_of_week_local:
      pending_.day += amount;
      break;
    case period::mark_day_of_week_in_month:
    case period::mark_week_of_year:
    case period::mark_week_of_month:
      pending_.day += 7 * amount;
      break;
    case period::mark_hour:
    case period::mark_hour_12:
      pending_.hour += amount;
      break;
    case period::mark_am_pm:
      pending_.hour += 12 * amount;
      break;
    case period::mark_minute:
      pending_.minute += amount;
      break;
    case period::mark_second:
      pending_.second += amount;
      break;
  }
  normalized_ = false;
  renormalize();
}

// Compares dates and ignores the time of day. From 31 December 2022 to 1 January 2023 it gives 0 -
// 364 + 365 = 1.
std::int64_t gregorian_calendar::days_between(const gregorian_calendar& other) const {
  return other.date_.tm_yday - date_.tm_yday + days_to_year(other.date_.tm_year + 1900LL) -
         days_to_year(date_.tm_year + 1900LL);
}

// n is a first estimate that may overshoot by one unit when the other time of day (or day of
// month) lies before this one's.
std::int64_t gregorian_calendar::corrected(const gregorian_calendar& other, period_mark unit,
                                           std::int64_t n) const {
  if (n == 0) return 0;
  std::unique_ptr<gregorian_calendar> probe(clone_calendar());
  // The clone may carry unsettled edits, and move_field would add n on top of them; the probe has
  // to start from date_.
  probe->discard_edits();
  probe->move_field(unit, n);
  // From noon on 10 January to 09:00 on the 11th the estimate is 1 day, but the probe lands at
  // noon on the 11th, past the target, so the answer is 0.
  if (n > 0 && probe->time_ > other.time_) return n - 1;
  if (n < 0 && probe->time_ < other.time_) return n + 1;
  return n;
}

// Years, months and days are counted on the calendar and then corrected, so a day need not be 24
// hours long in local time. Hours and smaller units come from elapsed seconds, and their division
// drops any unfinished unit in either direction.
int gregorian_calendar::difference_with(const gregorian_calendar& other, period_mark mark) const {
  const std::int64_t seconds = other.time_ - time_;
  const std::int64_t years = std::int64_t{other.date_.tm_year} - date_.tm_year;
  std::int64_t n = 0;
  switch (mark) {
    case period::mark_invalid:
    case period::mark_era:
    case period::mark_first_day_of_week:
      return 0;
    case period::mark_year:
    case period::mark_extended_year:
      n = corrected(other, period::mark_year, years);
      break;
    case period::mark_month:
      n = corrected(other, period::mark_month, 12 * years + other.date_.tm_mon - date_.tm_mon);
      break;
    case period::mark_day:
    case period::mark_day_of_year:
    case period::mark_day_of_week:
    case period::mark_day_of_week_local:
      n = corrected(other, period::mark_day, days_between(other));
      break;
    case period::mark_day_of_week_in_month:
    case period::mark_week_of_year:
    case period::mark_week_of_month:
      // Whole days are settled first, then divided, so 13 days make one week.
      n = corrected(other, period::mark_day, days_between(other)) / 7;
      break;
    case period::mark_hour:
    case period::mark_hour_12:
      n = seconds / 3600;
      break;
    case period::mark_am_pm:
      n = seconds / 43200;
      break;
    case period::mark_minute:
      n = seconds / 60;
      break;
    case period::mark_second:
      n = seconds;
      break;
    default:
      throw_invalid_mark();
  }
  // Seconds pass the int range after about 68 years, so a long span fails here instead of being
  // cut.
  if (!fits_int(n)) throw date_time_error(difference_out_of_range);
  return static_cast<int>(n);
}

int gregorian_calendar::field_difference(const abstract_calendar& other, period_mark mark) const {
  if (const auto* gregorian = dynamic_cast<const gregorian_calendar*>(&other))
    return difference_with(*gregorian, mark);
  // Another kind of engine has no fields to read here, so its instant is placed in a clone that
  // shares this zone and week start.
  std::unique_ptr<gregorian_calendar> stand_in(clone_calendar());
  stand_in->put_time(other.epoch_value());
  return difference_with(*stand_in, mark);
}

// An empty name selects local time. The instant stays and the fields change; edits not yet settled
// are dropped, because put_time reloads them.
void gregorian_calendar::put_zone(const std::string& name) {
  const bool was_local = is_local_;
  const std::int32_t old_offset = offset_;
  is_local_ = name.empty();
  offset_ = is_local_ ? 0 : time_zone_offset(name);
  try {
    // The same instant, seen from the new zone.
    put_time(epoch_point{time_, 0});
  } catch (...) {
    // put_time has changed nothing if it throws, so putting back these two members restores the
    // old zone. The name is stored only after success.
    is_local_ = was_local;
    offset_ = old_offset;
    throw;
  }
  zone_name_ = name;
}

std::string gregorian_calendar::zone_name() const { return zone_name_; }

// Compares the rules, not the time or the zone's name. A null pointer or another kind of engine
// gives false, since the cast then yields null.
bool gregorian_calendar::same_calendar(const abstract_calendar* other) const {
  const auto* gregorian = dynamic_cast<const gregorian_calendar*>(other);
  return gregorian != nullptr && gregorian->offset_ == offset_ &&
         gregorian->is_local_ == is_local_ && gregorian->first_day_of_week_ == first_day_of_week_;
}

// The caller owns the new engine; calendar and date_time put it into a unique_ptr at once.
abstract_calendar* gregorian_facet::new_calendar() const {
  return new gregorian_calendar(territory_);
}

abstract_calendar* create_gregorian_calendar(const std::string& territory) {
  return new gregorian_calendar(territory);
}

// Gives a new locale that holds the facet and leaves `base` unchanged. Calendars made from it get
// their first day of the week from `territory`.
std::locale install_gregorian_calendar(const std::locale& base, const std::string& territory) {
  return std::locale(base, new gregorian_facet(territory));
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
