/*
 * Checks date arithmetic by building a date from civil fields, applying one operation and
 * comparing the fields and the time point read back with expected values. Most cases sit in tables
 * whose loops add a trace, so a failure names its row. The shared fixture supplies a GMT calendar,
 * which keeps clock changes out of the sums. Months count from 0, while days and weekdays count
 * from 1. Near the end a second, minimal calendar engine is plugged in through a locale facet to
 * show that dates of different engines still compare and subtract by their time points.
 */
#include <gtest/gtest.h>

#include <limits>
#include <quarn/locale/date_time.hpp>
#include <quarn/locale/period.hpp>
#include <utility>

#include "calendar_support.hpp"

namespace ql = quarn::locale;
namespace period = quarn::locale::period;
using calendar_test::at;
using calendar_test::civil;
using calendar_test::fields_of;
using calendar_test::locale_of;
using calendar_test::utc_seconds;

// Entries keep the order in which they were added, which matters because arithmetic applies them
// one after another. Joining sets has to preserve that order when the list grows from two entries
// to six.
TEST(PeriodSet, KeepsFourInPlaceThenGrows) {
  ql::date_time_period_set s;
  EXPECT_EQ(s.size(), 0u);
  s = period::year(2023) + period::month(1);
  EXPECT_EQ(s.size(), 2u);
  s = s + period::day(29) + period::hour(1) + period::minute(2) + period::second(3);
  ASSERT_EQ(s.size(), 6u);
  const int values[] = {2023, 1, 29, 1, 2, 3};
  const period::period_mark marks[] = {period::mark_year, period::mark_month,  period::mark_day,
                                       period::mark_hour, period::mark_minute, period::mark_second};
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].type, marks[i]);
    EXPECT_EQ(s[i].value, values[i]);
  }
  // Index 6 is one past the end and must throw, not read beyond the entries.
  EXPECT_THROW(s[6], std::out_of_range);
  // Subtracting periods makes a set too, with the right operand stored negated: hour(3) becomes
  // -3.
  const ql::date_time_period_set difference = period::day(2) - period::hour(3);
  EXPECT_EQ(difference[1].value, -3);
  // A field named without a number counts as one unit.
  EXPECT_EQ(ql::date_time_period_set(period::day())[0].value, 1);
  EXPECT_EQ((period::day() * 4).value, 4);
  // An invalid entry in place ends the list there.
  ql::date_time_period_set cut(period::day(1));
  cut.add(ql::date_time_period(period::mark_invalid, 5));
  EXPECT_EQ(cut.size(), 1u);
}

// gtest builds a new fixture for each test, so changes to one calendar cannot leak into another
// test. The en_US locale makes Sunday the first day of the week.
class UtcDateTime : public ::testing::Test {
 protected:
  ql::calendar cal{locale_of("en_US.UTF-8"), "GMT"};
};

// The operators + and - move a date and carry into larger fields. << and >> roll one field within
// its range and leave larger fields alone, so 23:00 plus an hour is the next day, but rolled up an
// hour it is 00:00 of the same day.
TEST_F(UtcDateTime, MovesAndRolls) {
  enum op { plus, minus, roll_up, roll_down };
  // One operation with its start and expected end; the month in civil is zero-based, so {2023, 0,
  // 31} is 31 January.
  struct row {
    civil from;
    op how;
    ql::date_time_period by;
    civil to;
  };
  // A month step can overflow: 31 January 2023 becomes 31 February, which settles on 3 March, or
  // on 2 March in leap year 2024. Rolling wraps by the field's actual length: 10 February by 20
  // days is (9 + 20) mod 28 + 1 = 2. The smallest int leaves -8 modulo 60, so minute 0 rolls up to
  // 52 and down to 8; the second case cannot be had by negating the amount, since the result does
  // not fit an int. Era and invalid marks change nothing.
  const row rows[] = {
      {{2023, 0, 31, 12, 0, 0}, plus, period::month(1), {2023, 2, 3, 12, 0, 0}},
      {{2023, 0, 31, 12, 0, 0}, roll_up, period::month(1), {2023, 2, 3, 12, 0, 0}},
      {{2024, 0, 31, 12, 0, 0}, plus, period::month(1), {2024, 2, 2, 12, 0, 0}},
      {{2023, 4, 10, 23, 0, 0}, roll_up, period::hour(1), {2023, 4, 10, 0, 0, 0}},
      {{2023, 4, 10, 23, 0, 0}, plus, period::hour(1), {2023, 4, 11, 0, 0, 0}},
      {{2023, 0, 31, 8, 0, 0}, roll_up, period::day(1), {2023, 0, 1, 8, 0, 0}},
      {{2023, 0, 1, 8, 0, 0}, roll_down, period::day(1), {2023, 0, 31, 8, 0, 0}},
      {{2023, 1, 10, 8, 0, 0}, roll_up, period::day(20), {2023, 1, 2, 8, 0, 0}},
      {{2023, 0, 1, 0, 0, 0}, minus, period::second(1), {2022, 11, 31, 23, 59, 59}},
      {{2023, 11, 31, 23, 59, 59}, plus, period::second(1), {2024, 0, 1, 0, 0, 0}},
      {{2023, 5, 15, 10, 0, 0}, plus, period::week_of_year(2), {2023, 5, 29, 10, 0, 0}},
      {{2023, 5, 15, 10, 0, 0}, plus, period::am_pm(1), {2023, 5, 15, 22, 0, 0}},
      {{2023, 5, 15, 10, 0, 0}, roll_up, period::am_pm(1), {2023, 5, 15, 22, 0, 0}},
      {{2023, 4, 15, 10, 0, 0}, roll_up, period::day_of_week(3), {2023, 4, 18, 10, 0, 0}},
      {{2023, 4, 15, 10, 0, 0}, roll_down, period::day_of_week(3), {2023, 4, 19, 10, 0, 0}},
      {{2023, 5, 15, 10, 0, 0}, roll_up, period::day_of_year(200), {2023, 0, 1, 10, 0, 0}},
      // Weeks roll through the weeks in which the weekday falls in the same year or month:
      // the days before week 1 (counted as week 53 or 5) stay where they are.
      {{2021, 0, 1, 9, 0, 0}, roll_up, period::week_of_year(0), {2021, 0, 1, 9, 0, 0}},
      {{2021, 0, 1, 9, 0, 0}, roll_up, period::week_of_year(1), {2021, 0, 8, 9, 0, 0}},
      {{2021, 0, 1, 9, 0, 0}, roll_down, period::week_of_year(1), {2021, 11, 31, 9, 0, 0}},
      {{2023, 5, 15, 9, 0, 0}, roll_up, period::week_of_year(1), {2023, 5, 22, 9, 0, 0}},
      {{2023, 5, 15, 9, 0, 0}, roll_up, period::week_of_year(52), {2023, 5, 15, 9, 0, 0}},
      {{2021, 4, 1, 9, 0, 0}, roll_up, period::week_of_month(0), {2021, 4, 1, 9, 0, 0}},
      {{2021, 4, 1, 9, 0, 0}, roll_up, period::week_of_month(1), {2021, 4, 8, 9, 0, 0}},
      {{2021, 4, 1, 9, 0, 0}, roll_down, period::week_of_month(1), {2021, 4, 29, 9, 0, 0}},
      {{2023, 3, 3, 9, 0, 0}, roll_down, period::day_of_week_in_month(1), {2023, 3, 24, 9, 0, 0}},
      {{2023, 3, 24, 9, 0, 0}, roll_up, period::day_of_week_in_month(1), {2023, 3, 3, 9, 0, 0}},
      {{2023, 5, 15, 10, 0, 0}, minus, period::year(2024), {-1, 5, 15, 10, 0, 0}},
      {{2023, 5, 15, 10, 0, 0}, plus, period::day(1000000), {4761, 4, 12, 10, 0, 0}},
      {{2023, 5, 15, 10, 0, 0},
       roll_up,
       period::minute(std::numeric_limits<int>::min()),
       {2023, 5, 15, 10, 52, 0}},
      {{2023, 5, 15, 10, 0, 0},
       roll_down,
       period::minute(std::numeric_limits<int>::min()),
       {2023, 5, 15, 10, 8, 0}},
      {{2023, 5, 15, 10, 0, 0}, roll_up, period::era(5), {2023, 5, 15, 10, 0, 0}},
      {{2023, 5, 15, 10, 0, 0},
       plus,
       ql::date_time_period(period::mark_invalid, 5),
       {2023, 5, 15, 10, 0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.from << " op " << r.how << " mark " << r.by.type.mark()
                                    << " by " << r.by.value);
    // Kept const and compared again at the end of the loop, because the non-assigning operators
    // must leave their operand as it was.
    const ql::date_time from = at(r.from, cal);
    ql::date_time result(from);
    switch (r.how) {
      case plus:
        result = from + r.by;
        break;
      case minus:
        result = from - r.by;
        break;
      case roll_up:
        result = from << r.by;
        break;
      case roll_down:
        result = from >> r.by;
        break;
    }
    EXPECT_EQ(fields_of(result), r.to);
    // The time point is checked apart from the fields, so a date that shows the right fields at
    // the wrong instant also fails.
    EXPECT_EQ(result.time(), static_cast<double>(utc_seconds(r.to)));
    EXPECT_EQ(fields_of(from), r.from) << "the operand stays";
  }
}

TEST_F(UtcDateTime, AssigningFormsAndSetsApplyInOrder) {
  // Starts on the last day of a long month, where applying day before month gives another date
  // than month before day.
  ql::date_time d = at({2023, 0, 31, 0, 0, 0}, cal);
  d += period::day(1) + period::month(1);  // 1 February, then 1 March
  EXPECT_EQ(fields_of(d), (civil{2023, 2, 1, 0, 0, 0}));
  d -= period::day(1) + period::month(1);  // 28 February, then 28 January
  EXPECT_EQ(fields_of(d), (civil{2023, 0, 28, 0, 0, 0}));
  // 25 hours roll from 0 to 1 and 61 minutes from 0 to 1, with nothing carried into the day or the
  // hour.
  d <<= period::hour(25) + period::minute(61);
  EXPECT_EQ(fields_of(d), (civil{2023, 0, 28, 1, 1, 0}));
  // Hour 1 less 2 wraps to 23 and minute 1 less 2 to 59, still on the 28th.
  d >>= period::hour(2) + period::minute(2);
  EXPECT_EQ(fields_of(d), (civil{2023, 0, 28, 23, 59, 0}));
  EXPECT_EQ(fields_of(d + (period::year(1) + period::day(3))), (civil{2024, 0, 31, 23, 59, 0}));
  // The year goes first, to 28 January 2022, and 28 days before that is 31 December 2021.
  EXPECT_EQ(fields_of(d - (period::year(1) + period::day(28))), (civil{2021, 11, 31, 23, 59, 0}));
  // Twelve months are a full circle back to January, whose 31 days then turn 28 + 4 into 1.
  EXPECT_EQ(fields_of(d << (period::month(12) + period::day(4))), (civil{2023, 0, 1, 23, 59, 0}));
  // January wraps to December of the same year, and second 0 wraps to 59 without touching the
  // minute.
  EXPECT_EQ(fields_of(d >> (period::month(1) + period::second(1))),
            (civil{2023, 11, 28, 23, 59, 59}));
}

TEST_F(UtcDateTime, FieldsSetTogetherAreNormalisedOnce) {
  // 29 February 2023 does not exist, so the three fields together settle on 1 March, read back as
  // month 2.
  const ql::date_time d(period::year(2023) + period::month(1) + period::day(29), cal);
  EXPECT_EQ(d.get(period::year()), 2023);
  EXPECT_EQ(d.get(period::month()), 2);
  EXPECT_EQ(d.get(period::day()), 1);

  ql::date_time e = at({2024, 4, 15, 13, 45, 10}, cal);  // a Wednesday
  // 3 on the 12-hour clock in the first half of the day is 03:00. Fields that are not named, such
  // as the 10 seconds, stay.
  e = period::hour_12(3) + period::am_pm(0) + period::minute(0);
  EXPECT_EQ(fields_of(e), (civil{2024, 4, 15, 3, 0, 10}));
  e = period::day_of_week(1);  // the Sunday of the same week (Sunday first)
  EXPECT_EQ(fields_of(e), (civil{2024, 4, 12, 3, 0, 10}));
  // Setting a weekday stays inside the current week: from Sunday the 12th, Saturday is the 18th
  // and not the day before.
  e = period::saturday();
  EXPECT_EQ(fields_of(e), (civil{2024, 4, 18, 3, 0, 10}));
  // In leap year 2024, day 60 is 31 + 29, the last day of February.
  e = period::day_of_year(60);
  EXPECT_EQ(fields_of(e), (civil{2024, 1, 29, 3, 0, 10}));
  // 29 February 2024 is the fifth Thursday of its month; asking for the first gives Thursday the
  // 1st.
  e.set(period::day_of_week_in_month(), 1);
  EXPECT_EQ(fields_of(e), (civil{2024, 1, 1, 3, 0, 10}));
  // Copies e and then sets fields on the copy: the day stays 1, and 03 with pm becomes 15. The
  // line after next checks that e did not change.
  const ql::date_time f(e, period::year(1999) + period::december() + period::pm());
  EXPECT_EQ(fields_of(f), (civil{1999, 11, 1, 15, 0, 10}));
  EXPECT_EQ(fields_of(e), (civil{2024, 1, 1, 3, 0, 10}));
}

// Years run through 0 without a gap and follow the Gregorian leap rule backwards, so 0, -4, -400
// and -2000 are leap years and -100 is not.
TEST_F(UtcDateTime, YearsBeforeOneAgreeWithTheCLibrary) {
  for (int year : {0, -1, -4, -100, -400, -401, -2000}) {
    for (int month : {0, 1, 2, 11}) {
      SCOPED_TRACE(testing::Message() << year << '-' << month + 1);
      // February uses day 29 on purpose: it exists in the leap years of the list and has to become
      // 1 March in the others.
      const civil c{year, month, month == 1 ? 29 : 1, 6, 0, 0};
      // The same date is built from a period set here and through at() below; both must reach the
      // same fields.
      const ql::date_time d(period::year(year) + period::month(month) + period::day(c.day) +
                                period::hour(6) + period::minute(0) + period::second(0),
                            cal);
      EXPECT_EQ(d.time(), static_cast<double>(utc_seconds(c)));
      EXPECT_EQ(fields_of(at(c, cal)), fields_of(d));
    }
  }
}

// A difference counts completed units and drops the rest towards zero, so swapping the two dates
// just changes the sign in these cases.
TEST_F(UtcDateTime, DifferencesInCalendarUnits) {
  struct row {
    civil from;
    civil to;
    period::period_type unit;
    int expected;
  };
  // A year is complete on the same day and time, not a second earlier. From 31 January 2023 a
  // month is complete on 3 March, where adding one month lands, and not on 28 February. The ten
  // years from -5 to 5 hold three leap years (-4, 0 and 4), so 3653 days. 47 hours contain three
  // whole half days. Era and first day of week have no length to count and give 0.
  const row rows[] = {
      {{2020, 5, 15, 0, 0, 0}, {2021, 5, 14, 0, 0, 0}, period::year(), 0},
      {{2020, 5, 15, 0, 0, 0}, {2021, 5, 15, 0, 0, 0}, period::year(), 1},
      {{2021, 5, 14, 0, 0, 0}, {2020, 5, 15, 0, 0, 0}, period::year(), 0},
      {{2021, 5, 15, 0, 0, 0}, {2020, 5, 15, 0, 0, 0}, period::year(), -1},
      {{2020, 5, 15, 12, 0, 0}, {2021, 5, 15, 11, 59, 59}, period::year(), 0},
      {{2023, 0, 31, 0, 0, 0}, {2023, 1, 28, 0, 0, 0}, period::month(), 0},
      {{2023, 0, 31, 0, 0, 0}, {2023, 2, 3, 0, 0, 0}, period::month(), 1},
      {{2023, 0, 15, 0, 0, 0}, {2025, 3, 14, 0, 0, 0}, period::month(), 26},
      {{2023, 0, 15, 0, 0, 0}, {2021, 3, 16, 0, 0, 0}, period::month(), -20},
      {{2020, 0, 1, 12, 0, 0}, {2024, 0, 1, 11, 0, 0}, period::day(), 1460},
      {{2020, 0, 1, 12, 0, 0}, {2024, 0, 1, 12, 0, 0}, period::day_of_year(), 1461},
      {{2024, 0, 1, 12, 0, 0}, {2020, 0, 1, 12, 0, 0}, period::day(), -1461},
      {{-5, 0, 1, 0, 0, 0}, {5, 0, 1, 0, 0, 0}, period::day(), 3653},
      {{2023, 0, 1, 0, 0, 0}, {2023, 0, 21, 0, 0, 0}, period::week_of_year(), 2},
      {{2023, 0, 21, 0, 0, 0}, {2023, 0, 1, 0, 0, 0}, period::week_of_month(), -2},
      {{2023, 0, 1, 0, 0, 0}, {2023, 0, 1, 0, 1, 30}, period::second(), 90},
      {{2023, 0, 1, 0, 1, 30}, {2023, 0, 1, 0, 0, 0}, period::second(), -90},
      {{2023, 0, 1, 0, 0, 0}, {2023, 0, 1, 0, 1, 30}, period::minute(), 1},
      {{2023, 0, 1, 0, 0, 0}, {2023, 0, 2, 23, 0, 0}, period::hour(), 47},
      {{2023, 0, 1, 0, 0, 0}, {2023, 0, 2, 23, 0, 0}, period::am_pm(), 3},
      {{2023, 0, 1, 0, 0, 0}, {3023, 0, 1, 0, 0, 0}, period::era(), 0},
      {{2023, 0, 1, 0, 0, 0}, {3023, 0, 1, 0, 0, 0}, period::first_day_of_week(), 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.from << " to " << r.to << " in " << r.unit.mark());
    const ql::date_time from = at(r.from, cal);
    const ql::date_time to = at(r.to, cal);
    // The argument is the later end: from.difference(to) equals to - from. The same number must
    // come from all three spellings.
    EXPECT_EQ(from.difference(to, r.unit), r.expected);
    EXPECT_EQ((to - from) / r.unit, r.expected);
    EXPECT_EQ((to - from).get(r.unit), r.expected);
  }
}

TEST_F(UtcDateTime, DifferencesAcrossZonesUseTheFirstCalendar) {
  const ql::date_time utc = at({2023, 0, 1, 23, 0, 0}, cal);
  // Two hours after utc, shown in a zone two hours ahead: 03:00 on 2 January. The local dates
  // differ, yet just 2 hours and no whole day have passed.
  const ql::date_time east(utc.time() + 7200, ql::calendar(locale_of("en_US.UTF-8"), "GMT+2"));
  EXPECT_EQ(east.get(period::day()), 2);
  EXPECT_EQ(utc.difference(east, period::hour()), 2);
  EXPECT_EQ(utc.difference(east, period::day()), 0);
}

TEST_F(UtcDateTime, SecondsAndFractions) {
  struct row {
    double given;
    double kept;
  };
  // Fractions are dropped downwards and not towards zero: -1.5 becomes -2 and -0.25 becomes -1.
  const row rows[] = {{-1.5, -2.0}, {1.5, 1.0},     {-0.25, -1.0},     {0.0, 0.0},
                      {1e9, 1e9},   {-1e10, -1e10}, {1.999999999, 1.0},
                      // Whole seconds beyond 2^53 come back exactly.
                      {67767976201996800.0, 67767976201996800.0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.given);
    EXPECT_EQ(ql::date_time(r.given, cal).time(), r.kept);
  }
  ql::date_time d(0.0, cal);
  // Half a second past one full day after the epoch, which is 2 January in GMT.
  d.time(86400.5);
  EXPECT_EQ(d.get(period::day()), 2);
}

TEST_F(UtcDateTime, ComparesTimePointsOnly) {
  const ql::date_time a(100.0, cal);
  // The same instant as a under another locale and zone, neither of which may affect a comparison.
  const ql::date_time b(100.0, ql::calendar(locale_of("de_DE.UTF-8"), "GMT+5"));
  const ql::date_time c(101.0, cal);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a < c);
  EXPECT_TRUE(a <= c);
  EXPECT_TRUE(c > a);
  EXPECT_TRUE(c >= a);
  EXPECT_TRUE(a <= b && a >= b);
  EXPECT_FALSE(c < a);

  ql::date_time x(a);
  ql::date_time y(c);
  // The unqualified call finds the swap that belongs to date_time through its argument types.
  swap(x, y);
  EXPECT_EQ(x.time(), 101.0);
  EXPECT_EQ(y.time(), 100.0);
  x = b;
  // Assignment brings the calendar along with the time: 100 seconds after the epoch is hour 5 at
  // GMT+5.
  EXPECT_EQ(x.timezone(), "GMT+5");
  EXPECT_EQ(x.get(period::hour()), 5);
}

// The upper bound depends on the date it is asked for, not just on the field.
TEST_F(UtcDateTime, ActualBoundsFollowTheDate) {
  struct row {
    civil date;
    period::period_type field;
    int maximum;
  };
  // February 2023 has 28 days, so no weekday occurs five times; with 29 days in 2024 one does.
  // 1900 is no leap year although 4 divides it, while 2000 is one because 400 divides it.
  const row rows[] = {
      {{2023, 1, 10, 0, 0, 0}, period::day(), 28},
      {{2024, 1, 10, 0, 0, 0}, period::day(), 29},
      {{2024, 3, 10, 0, 0, 0}, period::day(), 30},
      {{2024, 3, 10, 0, 0, 0}, period::day_of_year(), 366},
      {{1900, 3, 10, 0, 0, 0}, period::day_of_year(), 365},
      {{2000, 3, 10, 0, 0, 0}, period::day_of_year(), 366},
      {{2023, 1, 10, 0, 0, 0}, period::day_of_week_in_month(), 4},
      {{2024, 1, 10, 0, 0, 0}, period::day_of_week_in_month(), 5},
      {{2023, 5, 10, 0, 0, 0},
       period::week_of_year(),
       53},  // Sunday first: 31 Dec 2023 is a Sunday
      {{2022, 5, 10, 0, 0, 0}, period::week_of_year(), 52},
      {{2023, 5, 10, 0, 0, 0}, period::hour(), 23},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.date << " mark " << r.field.mark());
    const ql::date_time d = at(r.date, cal);
    EXPECT_EQ(d.maximum(r.field), r.maximum);
    // Among the fields in the table, hours start at 0 and the others at 1.
    EXPECT_EQ(d.minimum(r.field), r.field == period::hour() ? 0 : 1);
  }
}

namespace {

// An engine of another kind: a bare time point. Fields are not its business.
class seconds_only final : public ql::abstract_calendar {
 public:
  // Returns a new heap object that the caller has to take over; the narrower return type is
  // allowed for an override.
  seconds_only* clone_calendar() const override { return new seconds_only(*this); }
  void put_field(period::period_mark, int) override {}
  void renormalize() override {}
  int field_value(period::period_mark, value_type) const override { return 0; }
  // The time point is the whole state of this engine, and epoch_value() hands it back unchanged.
  void put_time(const ql::epoch_point& point) override { point_ = point; }
  ql::epoch_point epoch_value() const override { return point_; }
  double epoch_millis() const override { return static_cast<double>(point_.seconds) * 1000; }
  void put_calendar_option(calendar_option_type, int) override {}
  int calendar_option(calendar_option_type) const override { return 0; }
  void shift_field(period::period_mark, update_type, int) override {}
  // Answers 0 for any field, so a correct nonzero difference cannot have come from this engine.
  int field_difference(const ql::abstract_calendar&, period::period_mark) const override {
    return 0;
  }
  void put_zone(const std::string&) override {}
  std::string zone_name() const override { return "seconds"; }
  // Any two engines of this kind count as the same calendar, whatever their time points. The cast
  // gives null for another kind and for a null pointer, and both mean false.
  bool same_calendar(const ql::abstract_calendar* other) const override {
    return dynamic_cast<const seconds_only*>(other) != nullptr;
  }

 private:
  ql::epoch_point point_;
};

class seconds_only_facet final : public ql::calendar_facet {
 public:
  // Called to make an engine for a calendar; each call returns a separate object, so calendars do
  // not share a time point.
  ql::abstract_calendar* new_calendar() const override { return new seconds_only(); }
};

}  // namespace

TEST_F(UtcDateTime, DifferencesToAnotherKindOfEngineGoThroughItsTimePoint) {
  // The locale takes over the new facet, so nothing here deletes it.
  const std::locale other_kind(std::locale::classic(), new seconds_only_facet());
  const ql::calendar seconds_calendar(other_kind, "");
  // Equality is asked from both sides, because each order puts a different engine first.
  EXPECT_FALSE(seconds_calendar == cal);
  EXPECT_FALSE(cal == seconds_calendar);
  const ql::date_time start = at({2023, 0, 1, 0, 0, 0}, cal);
  // The date gets its instant as seconds, since fields set on this engine would be ignored.
  const ql::date_time end(static_cast<double>(utc_seconds({2023, 2, 1, 12, 0, 0})),
                          seconds_calendar);
  // start is on the left, so its calendar does the counting and needs nothing but the time point
  // of end. January and February 2023 have 31 + 28 = 59 days, and the extra half day adds 12
  // hours.
  EXPECT_EQ(start.difference(end, period::month()), 2);
  EXPECT_EQ(start.difference(end, period::day()), 59);
  EXPECT_EQ(start.difference(end, period::hour()), 59 * 24 + 12);
  EXPECT_TRUE(start < end);
}
