/*
 * Checks calendars and time points in UTC and fixed-offset zones: how a calendar gets its
 * territory and zone, how instants turn into fields and back, and how failures are reported.
 * Expected fields come from the C library's gmtime_r, timegm and strftime or from literal values,
 * so the engine is not measured against itself. A calendar joins a locale with a zone name, and a
 * date_time is then built from seconds or from fields plus that calendar. Many tests share a
 * Monday-first GMT calendar through a fixture. A change that throws must leave the time point as
 * it was, and several tests read it back after the exception to prove that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <quarn/locale/date_time.hpp>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/time_zone.hpp>
#include <quarn_test/scale.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "calendar_support.hpp"

namespace ql = quarn::locale;
namespace period = quarn::locale::period;
using calendar_test::at;
using calendar_test::civil;
using calendar_test::fields_of;
using calendar_test::locale_of;
using calendar_test::utc_seconds;

// Days are numbered from 1 = Sunday, so 2 is Monday, 6 Friday and 7 Saturday. The territory part
// of the name decides, whatever its case or the encoding, and "C", which has no territory, gives
// Monday.
TEST(CalendarFacet, FirstDayOfWeekFollowsTheTerritory) {
  struct row {
    const char* name;
    int first_day;
  };
  const row rows[] = {
      {"en_US.UTF-8", 1},  {"ar_SA.UTF-8", 7}, {"dv_MV.UTF-8", 6}, {"de_DE.UTF-8", 2},
      {"ja_JP.EUC-JP", 1}, {"ar_YE.UTF-8", 7}, {"fr_FR.UTF-8", 2}, {"C", 2},
      {"en_us.UTF-8", 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ql::calendar cal(locale_of(r.name), "GMT");
    EXPECT_EQ(cal.first_day_of_week(), r.first_day);
    EXPECT_TRUE(cal.is_gregorian());
  }
}

TEST(CalendarFacet, ALocaleWithoutOneCannotMakeCalendars) {
  // The classic locale carries no calendar facet, and the failed lookup surfaces as std::bad_cast
  // when the calendar is built, with or without an explicit zone.
  EXPECT_THROW(ql::calendar(std::locale::classic(), "GMT"), std::bad_cast);
  EXPECT_THROW(ql::date_time(0.0, ql::calendar(std::locale::classic())), std::bad_cast);
}

// Tests the category from both sides: leaving it out of the full set removes the facet, and it
// alone is enough to install it.
TEST(CalendarFacet, ComesWithTheCalendarCategory) {
  ql::generator without;
  without.categories(ql::every_category & ~ql::cat_calendar);
  EXPECT_FALSE(std::has_facet<ql::calendar_facet>(without("en_US.UTF-8")));
  ql::generator only;
  only.categories(ql::cat_calendar);
  EXPECT_TRUE(std::has_facet<ql::calendar_facet>(only("en_US.UTF-8")));
}

TEST(CalendarFacet, EnginesAreMadeByTheInstalledFacet) {
  // The territory is given directly here, and the classic locale has none of its own, so the
  // Saturday start can only come from the facet.
  std::locale loc = ql::util::install_gregorian_calendar(std::locale::classic(), "SA");
  EXPECT_EQ(ql::calendar(loc, "").first_day_of_week(), 7);
}

// "GMT+2" and "UTC+2" are spelled differently but mean the same offset, so the calendars are
// equal. A different offset or territory breaks equality, and so does local time against GMT,
// whatever zone the machine is in.
TEST(Calendar, ComparesByZoneAndTerritoryNotByMoment) {
  const std::locale us = locale_of("en_US.UTF-8");
  const ql::calendar a(us, "GMT+2");
  const ql::calendar b(us, "UTC+2");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == ql::calendar(us, "GMT+3"));
  EXPECT_FALSE(a == ql::calendar(locale_of("de_DE.UTF-8"), "GMT+2"));
  EXPECT_FALSE(ql::calendar(us, "GMT") == ql::calendar(us, ""));
  ql::calendar copy(a);
  EXPECT_TRUE(copy == a);
  // Assignment replaces the zone of the copy and leaves `a` as it was, which the last comparison
  // relies on.
  copy = ql::calendar(us, "GMT+3");
  EXPECT_EQ(copy.get_time_zone(), "GMT+3");
  EXPECT_TRUE(copy != a);
}

TEST(Calendar, TakesTheStreamsLocaleAndZone) {
  std::ostringstream out;
  out.imbue(locale_of("ar_SA.UTF-8"));
  ql::ios_info::get(out).time_zone("GMT+3");
  // The locale comes from imbue() and the zone from the ios_info attached to the stream, so both
  // have to be set before the calendar is made. At the epoch the clock in GMT+3 reads 3.
  const ql::calendar cal(out);
  EXPECT_EQ(cal.get_time_zone(), "GMT+3");
  EXPECT_EQ(cal.first_day_of_week(), 7);
  EXPECT_EQ(ql::date_time(0.0, cal).get(period::hour()), 3);
}

TEST(Calendar, DefaultsToTheGlobalLocaleAndZone) {
  // Both globals belong to the whole process and are put back at the end. The checks in between
  // are EXPECT and not ASSERT, so a failed one does not return early and skip the restoring lines.
  const std::locale previous = std::locale::global(locale_of("en_US.UTF-8"));
  const std::string previous_zone = ql::time_zone::global("GMT");
  EXPECT_EQ(previous_zone, "");
  const ql::calendar cal;
  EXPECT_EQ(cal.get_time_zone(), "GMT");
  EXPECT_EQ(cal.first_day_of_week(), 1);
  const ql::date_time now;
  EXPECT_EQ(now.timezone(), "GMT");
  // The hour is checked against the time stored in `now`, not against a second reading of the
  // clock, so a change of hour during the test cannot break it. Only the comparison with std::time
  // allows a few seconds.
  const std::time_t t = static_cast<std::time_t>(now.time());
  std::tm utc{};
  gmtime_r(&t, &utc);
  EXPECT_EQ(now.get(period::hour()), utc.tm_hour);
  EXPECT_LE(std::abs(now.time() - static_cast<double>(std::time(nullptr))), 5.0);
  ql::time_zone::global(previous_zone);
  std::locale::global(previous);
}

// These bounds belong to the calendar and hold without a date. Between the lowest and highest
// value stand the limits that every period reaches: the last day of a month is at least 28 and at
// most 31, and a year has 52 or 53 weeks. The first day of the week has equal bounds because the
// territory fixes it.
TEST(Calendar, BoundsOverAllDates) {
  const ql::calendar cal(locale_of("en_US.UTF-8"), "GMT");
  struct row {
    period::period_type field;
    int minimum, greatest_minimum, least_maximum, maximum;
  };
  const row rows[] = {
      {period::era(), 1, 1, 1, 1},
      {period::year(), 1, 1, 5883516, 5883516},
      {period::month(), 0, 0, 11, 11},
      {period::day(), 1, 1, 28, 31},
      {period::day_of_year(), 1, 1, 365, 366},
      {period::week_of_year(), 1, 1, 52, 53},
      {period::week_of_month(), 1, 1, 4, 5},
      {period::hour_12(), 0, 0, 11, 11},
      {period::day_of_week_in_month(), 1, 1, 4, 5},
      {period::first_day_of_week(), 1, 1, 1, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.field.mark());
    EXPECT_EQ(cal.minimum(r.field), r.minimum);
    EXPECT_EQ(cal.greatest_minimum(r.field), r.greatest_minimum);
    EXPECT_EQ(cal.least_maximum(r.field), r.least_maximum);
    EXPECT_EQ(cal.maximum(r.field), r.maximum);
  }
}

// Monday-first weeks and no daylight-saving time, so each day has exactly 86400 seconds and fields
// can be compared with gmtime_r directly.
class UtcCalendar : public ::testing::Test {
 protected:
  ql::calendar cal{locale_of("de_DE.UTF-8"), "GMT"};
};

// The fields of many instants against gmtime_r, and dates set field by field against timegm.
TEST_F(UtcCalendar, FieldsAgreeWithTheCLibrary) {
  // The fixed seed gives the same sequence on each run, so a failing instant, which the trace
  // prints, can be reproduced.
  std::mt19937_64 random(20261216);
  // Years -4000 ... 6000.
  std::uniform_int_distribution<std::int64_t> seconds(-188395027200LL, 127174492800LL);
  for (int i = 0; i < quarn_test::scaled(20000); ++i) {
    const std::int64_t s = seconds(random);
    const std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    ASSERT_NE(gmtime_r(&t, &tm), nullptr);
    const ql::date_time d(static_cast<double>(s), cal);
    SCOPED_TRACE(s);
    ASSERT_EQ(d.get(period::year()), tm.tm_year + 1900);
    ASSERT_EQ(d.get(period::month()), tm.tm_mon);
    ASSERT_EQ(d.get(period::day()), tm.tm_mday);
    ASSERT_EQ(d.get(period::day_of_year()), tm.tm_yday + 1);
    // tm_wday counts from 0 = Sunday and the library from 1, hence the added one.
    ASSERT_EQ(d.get(period::day_of_week()), tm.tm_wday + 1);
    // The local number counts from the territory's first day, here Monday: tm_wday 1 gives 7 % 7 +
    // 1 = 1, and Sunday's 0 gives 6 % 7 + 1 = 7.
    ASSERT_EQ(d.get(period::day_of_week_local()), (tm.tm_wday + 6) % 7 + 1);
    ASSERT_EQ(d.get(period::hour()), tm.tm_hour);
    // Noon and midnight are both hour 0 on the 12-hour clock, and am_pm tells them apart.
    ASSERT_EQ(d.get(period::hour_12()), tm.tm_hour % 12);
    ASSERT_EQ(d.get(period::am_pm()), tm.tm_hour >= 12 ? 1 : 0);
    ASSERT_EQ(d.get(period::minute()), tm.tm_min);
    ASSERT_EQ(d.get(period::second()), tm.tm_sec);
    const civil first{tm.tm_year + 1900, tm.tm_mon, 1, 0, 0, 0};
    // For December the month becomes 12, which timegm carries over into January of the next year.
    // The distance between the two firsts is the length of the month, 29 days for February 2024.
    const civil next{tm.tm_year + 1900, tm.tm_mon + 1, 1, 0, 0, 0};
    ASSERT_EQ(d.maximum(period::day()), (utc_seconds(next) - utc_seconds(first)) / 86400);
    ASSERT_EQ(d.time(), static_cast<double>(s));

    // The way back: the six fields read by gmtime_r must lead to the same second again.
    const ql::date_time built(ql::period::year(tm.tm_year + 1900) + ql::period::month(tm.tm_mon) +
                                  ql::period::day(tm.tm_mday) + ql::period::hour(tm.tm_hour) +
                                  ql::period::minute(tm.tm_min) + ql::period::second(tm.tm_sec),
                              cal);
    ASSERT_EQ(built.time(), static_cast<double>(s));
  }
}

// With Monday first, week 1 is the ISO week 1; days of the ISO weeks of the neighbouring years
// count as week 53.
TEST_F(UtcCalendar, WeekOfYearAgreesWithIsoWeeksInsideTheYear) {
  for (std::int64_t day = 0; day < 366 * quarn_test::scaled(60); ++day) {
    const std::int64_t s = 946684800 + day * 86400;  // from 2000-01-01
    const std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char iso[16];
    // %G is the year an ISO week belongs to, which near New Year can differ from the calendar
    // year, and %V is the number of that week.
    std::strftime(iso, sizeof iso, "%G %V", &tm);
    int iso_year = 0;
    int iso_week = 0;
    std::istringstream(iso) >> iso_year >> iso_week;
    const ql::date_time d(static_cast<double>(s), cal);
    SCOPED_TRACE(iso);
    const bool same_year = iso_year == tm.tm_year + 1900;
    // 1 January 2000 was a Saturday in ISO week 52 of 1999, so 53 is expected. 30 December 2024
    // lies in ISO week 1 of 2025 and gives 53 as well.
    ASSERT_EQ(d.get(period::week_of_year()), same_year ? iso_week : 53);
    if (same_year) {
      ASSERT_LE(iso_week, d.maximum(period::week_of_year()));
    }
  }
}

// An offset needs a GMT or UTC prefix in either case, with minutes written as 5:30 or 0530.
// Twenty-four hours is still accepted. Larger offsets and names such as "EST" are read as UTC
// without an exception. "UTC-5:30" puts the epoch 19800 seconds back, at 18:30 on 31 December
// 1969.
TEST(CalendarZones, OffsetsComeFromTheZoneName) {
  struct row {
    const char* zone;
    civil expected;
  };
  const row rows[] = {
      {"GMT", {1970, 0, 1, 0, 0, 0}},          {"GMT+2", {1970, 0, 1, 2, 0, 0}},
      {"UTC-5:30", {1969, 11, 31, 18, 30, 0}}, {"GMT+0530", {1970, 0, 1, 5, 30, 0}},
      {"GMT+99999999", {1970, 0, 1, 0, 0, 0}}, {"EST", {1970, 0, 1, 0, 0, 0}},
      {"utc+24", {1970, 0, 2, 0, 0, 0}},       {"GMT+25", {1970, 0, 1, 0, 0, 0}},
  };
  const std::locale loc = locale_of("en_US.UTF-8");
  for (const row& r : rows) {
    SCOPED_TRACE(r.zone);
    const ql::date_time d(0.0, ql::calendar(loc, r.zone));
    EXPECT_EQ(fields_of(d), r.expected);
    // The zone changes only the fields. The stored instant is the same everywhere, and the name is
    // returned as given even when no offset could be read from it.
    EXPECT_EQ(d.time(), 0.0);
    EXPECT_EQ(d.timezone(), r.zone);
  }
}

TEST_F(UtcCalendar, TheEpochInUtc) {
  const ql::date_time d(0.0, cal);
  EXPECT_EQ(d.get(period::year()), 1970);
  EXPECT_EQ(d.get(period::month()), 0);
  EXPECT_EQ(d.get(period::day()), 1);
  // 1 January 1970 was a Thursday, day 5 when Sunday is 1.
  EXPECT_EQ(d.get(period::day_of_week()), 5);
  EXPECT_EQ(d.get(period::day_of_year()), 1);
  EXPECT_EQ(d.get(period::era()), 1);
  EXPECT_EQ(d.maximum(period::era()), 1);
  EXPECT_FALSE(d.is_in_daylight_saving_time());
}

// Each call, the exception it throws and its text.
TEST_F(UtcCalendar, FailuresCarryTheirTexts) {
  using call = std::function<void(ql::date_time&)>;
  struct row {
    const char* what;
    call action;
    const char* type;  // "invalid_argument", "date_time_error" or "out_of_range"
    const char* text;
  };
  // Marks made by a cast, one above the valid range and one below it, to show that both ends are
  // checked.
  const auto bad_mark = static_cast<period::period_mark>(18);
  const auto negative_mark = static_cast<period::period_mark>(-1);
  // 2^63 is the first double beyond 64-bit seconds, while 9.2e18 still fits but falls in a year no
  // int can hold, so the two fail with different texts. A hundred years from 1971 are 36525 days
  // or 3155760000 seconds, more than an int difference can carry. The last row asks for index 2 in
  // a set of two periods.
  const row rows[] = {
      {"get mark 0", [](ql::date_time& d) { d.get(period::period_type()); }, "invalid_argument",
       "Invalid period_mark"},
      {"get mark 18", [&](ql::date_time& d) { d.get(bad_mark); }, "invalid_argument",
       "Invalid period_mark"},
      {"get mark -1", [&](ql::date_time& d) { d.get(negative_mark); }, "invalid_argument",
       "Invalid period_mark"},
      {"set mark -1 then get",
       [&](ql::date_time& d) {
         // The row passes whichever of the two calls throws. What counts is that a bad mark never
         // yields a value.
         d.set(negative_mark, 3);
         d.get(negative_mark);
       },
       "invalid_argument", "Invalid period_mark"},
      {"maximum mark 0", [](ql::date_time& d) { d.maximum(period::period_type()); },
       "invalid_argument", "Invalid period_mark"},
      {"roll mark 0", [](ql::date_time& d) { d <<= ql::date_time_period(period::period_type()); },
       "invalid_argument", "Invalid period_mark"},
      {"difference mark 18", [&](ql::date_time& d) { d.difference(d, bad_mark); },
       "invalid_argument", "Invalid period_mark"},
      {"set first day", [](ql::date_time& d) { d.set(period::first_day_of_week(), 2); },
       "invalid_argument", "Can't change first day of week"},
      {"move first day", [](ql::date_time& d) { d += period::first_day_of_week(1); },
       "invalid_argument", "Can't change first day of week"},
      {"roll first day", [](ql::date_time& d) { d <<= period::first_day_of_week(1); },
       "invalid_argument", "Can't change first day of week"},
      {"move era", [](ql::date_time& d) { d += period::era(1); }, "invalid_argument",
       "era not adjustable"},
      {"NaN", [](ql::date_time& d) { d.time(std::numeric_limits<double>::quiet_NaN()); },
       "date_time_error", "quarn::locale::date_time: time out of range"},
      {"infinity", [](ql::date_time& d) { d.time(std::numeric_limits<double>::infinity()); },
       "date_time_error", "quarn::locale::date_time: time out of range"},
      {"-infinity", [](ql::date_time& d) { d.time(-std::numeric_limits<double>::infinity()); },
       "date_time_error", "quarn::locale::date_time: time out of range"},
      {"2^63", [](ql::date_time& d) { d.time(9223372036854775808.0); }, "date_time_error",
       "quarn::locale::date_time: time out of range"},
      {"-1e19", [](ql::date_time& d) { d.time(-1e19); }, "date_time_error",
       "quarn::locale::date_time: time out of range"},
      {"year beyond int", [](ql::date_time& d) { d.time(9.2e18); }, "date_time_error",
       "quarn::locale::gregorian_calendar: invalid time point"},
      {"move years", [](ql::date_time& d) { d += period::year(std::numeric_limits<int>::max()); },
       "date_time_error", "quarn::locale::gregorian_calendar invalid time"},
      {"move back years",
       [](ql::date_time& d) { d -= period::year(std::numeric_limits<int>::min()); },
       "date_time_error", "quarn::locale::gregorian_calendar invalid time"},
      {"set year", [](ql::date_time& d) { d.set(period::year(), std::numeric_limits<int>::min()); },
       "date_time_error", "quarn::locale::gregorian_calendar invalid time"},
      {"seconds apart",
       [](ql::date_time& d) { d.difference(d + period::year(100), period::second()); },
       "date_time_error", "quarn::locale::gregorian_calendar: difference out of range"},
      {"period index", [](ql::date_time&) { (period::day(1) + period::hour(2))[2]; },
       "out_of_range", "Invalid index to date_time_period"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from a fresh 1 January 1971, so no row depends on what an earlier one did to
    // its date.
    ql::date_time d(86400.0 * 365, cal);
    const std::string type = r.type;
    try {
      r.action(d);
      ADD_FAILURE() << "no exception";
    } catch (const ql::date_time_error& e) {
      // The handler that runs tells the type of the exception. Comparing it with the row's name
      // makes the right text in the wrong type fail too.
      EXPECT_EQ(type, "date_time_error");
      EXPECT_STREQ(e.what(), r.text);
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(type, "invalid_argument");
      EXPECT_STREQ(e.what(), r.text);
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(type, "out_of_range");
      EXPECT_STREQ(e.what(), r.text);
    }
    EXPECT_EQ(d.time(), 86400.0 * 365) << "a failed change leaves the time point";
    // Reading a field as well shows that the fields, and not just the stored seconds, survived the
    // failure.
    EXPECT_EQ(d.get(period::day()), 1);
  }
}

TEST_F(UtcCalendar, FailedChangesAreNotKeptForTheNextOne) {
  ql::date_time d(0.0, cal);
  EXPECT_THROW(d += period::year(std::numeric_limits<int>::max()), ql::date_time_error);
  EXPECT_THROW(d.set(period::year(), std::numeric_limits<int>::min()), ql::date_time_error);
  // The valid day(3) comes before the part that is refused, so the whole assignment has to be
  // dropped and not only its second half.
  EXPECT_THROW(d = period::day(3) + period::first_day_of_week(1), std::invalid_argument);
  // A later valid change would bring any leftover to light. Only the hour may differ from the
  // epoch: day 3 or another year would mean that a failed change was kept.
  d.set(period::hour(), 5);
  EXPECT_EQ(fields_of(d), (civil{1970, 0, 1, 5, 0, 0}));
}

// The largest year an int holds is a date; one more is not, though the C library converts it.
TEST_F(UtcCalendar, TheLastYearIsTheLargestInt) {
  ql::date_time d(0.0, cal);
  d.set(period::year(), std::numeric_limits<int>::max());
  EXPECT_EQ(d.get(period::year()), std::numeric_limits<int>::max());
  // Three ways over the limit: by year, by days and by an absolute time. From 1 January, 366 days
  // reach the next year whether or not this one is a leap year.
  EXPECT_THROW(d += period::year(1), ql::date_time_error);
  EXPECT_THROW(d += period::day(366), ql::date_time_error);
  EXPECT_THROW(d.time(d.time() + 366 * 86400.0), ql::date_time_error);
  EXPECT_EQ(d.get(period::year()), std::numeric_limits<int>::max());
}

TEST(CalendarOptions, AreReadOnly) {
  // create_gregorian_calendar returns a raw pointer, and the unique_ptr takes ownership. The
  // engine is used directly here, without a calendar or date_time around it.
  std::unique_ptr<ql::abstract_calendar> engine(ql::util::create_gregorian_calendar("DE"));
  try {
    // Known options can be read but not written, and trying to write one is a date_time_error that
    // names it. Unknown options and value types are an invalid_argument instead.
    engine->put_calendar_option(ql::abstract_calendar::is_gregorian, 0);
    ADD_FAILURE();
  } catch (const ql::date_time_error& e) {
    EXPECT_STREQ(e.what(), "is_gregorian is not settable options for calendar");
  }
  try {
    engine->put_calendar_option(ql::abstract_calendar::is_dst, 1);
    ADD_FAILURE();
  } catch (const ql::date_time_error& e) {
    EXPECT_STREQ(e.what(), "is_dst is not settable options for calendar");
  }
  const auto other = static_cast<ql::abstract_calendar::calendar_option_type>(2);
  try {
    engine->calendar_option(other);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid option type");
  }
  try {
    engine->field_value(period::mark_day, static_cast<ql::abstract_calendar::value_type>(7));
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid abstract_calendar::value_type");
  }
  // The era is 1 for any kind of value, so even an unknown value type is answered, while the same
  // sort of request for the day throws.
  EXPECT_EQ(
      engine->field_value(period::mark_era, static_cast<ql::abstract_calendar::value_type>(9)), 1);
}
