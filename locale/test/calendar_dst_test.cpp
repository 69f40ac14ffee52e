// The local engine in a real zone with daylight-saving time, against the C library's own
// conversions in the same zone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <quarn/locale/date_time.hpp>
#include <string>

#include "calendar_support.hpp"
#include "test_support.hpp"

namespace ql = quarn::locale;
namespace period = quarn::locale::period;
using calendar_test::civil;
using calendar_test::fields_of;
using calendar_test::locale_of;
using calendar_test::utc_seconds;

namespace {

constexpr const char* berlin = "Europe/Berlin";

// Sets TZ for the whole process while a test runs, so that the library's local time and the C
// library's conversions use the same zone.
class BerlinTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = std::string("/usr/share/zoneinfo/") + berlin;
    // Checked first because the C library quietly falls back to UTC for a zone it cannot find, and
    // the tests would then fail for a misleading reason. TearDown still runs after this failure,
    // with `tz_` empty.
    ASSERT_EQ(access(file.c_str(), R_OK), 0) << file << ": tzdata is missing";
    tz_ = std::make_unique<locale_test::scoped_env>("TZ", berlin);
    tzset();
  }
  void TearDown() override {
    // The override has to end before tzset(), which reads TZ again at that moment.
    tz_.reset();
    tzset();
  }

  // The empty zone name selects the platform's local time.
  ql::date_time local(const civil& utc) const {
    return ql::date_time(static_cast<double>(utc_seconds(utc)), cal_);
  }

  std::unique_ptr<locale_test::scoped_env> tz_;
  // Constructed before SetUp changes TZ, so the tests count on the local zone being looked up when
  // times are converted and not when the calendar is made.
  ql::calendar cal_{locale_of("de_DE.UTF-8"), ""};
};

}  // namespace

TEST_F(BerlinTime, FieldsAndDaylightSavingFollowTheCLibrary) {
  // Around the switches of 2024: 31 March 01:00 UTC and 27 October 01:00 UTC.
  const civil instants[] = {
      {2024, 2, 31, 0, 59, 59}, {2024, 2, 31, 1, 0, 0},  {2024, 9, 27, 0, 59, 59},
      {2024, 9, 27, 1, 0, 0},   {2024, 0, 15, 12, 0, 0}, {2024, 6, 15, 12, 0, 0},
  };
  for (const civil& utc : instants) {
    SCOPED_TRACE(testing::Message() << utc);
    const std::time_t t = static_cast<std::time_t>(utc_seconds(utc));
    std::tm expected{};
    ASSERT_NE(localtime_r(&t, &expected), nullptr);
    const ql::date_time d = local(utc);
    EXPECT_EQ(fields_of(d), (civil{expected.tm_year + 1900, expected.tm_mon, expected.tm_mday,
                                   expected.tm_hour, expected.tm_min, expected.tm_sec}));
    // tm_isdst is positive in summer time, zero outside it and negative when unknown.
    EXPECT_EQ(d.is_in_daylight_saving_time(), expected.tm_isdst > 0);
  }
  // Fixed values beside the comparison with the C library: 00:59:59 UTC is still 01:59:59 in
  // Berlin, and one second later the clock reads 03:00:00, so hour 2 does not occur that day.
  EXPECT_FALSE(local({2024, 2, 31, 0, 59, 59}).is_in_daylight_saving_time());
  EXPECT_EQ(local({2024, 2, 31, 0, 59, 59}).get(period::hour()), 1);
  EXPECT_TRUE(local({2024, 2, 31, 1, 0, 0}).is_in_daylight_saving_time());
  EXPECT_EQ(local({2024, 2, 31, 1, 0, 0}).get(period::hour()), 3);
}

TEST_F(BerlinTime, ADayAcrossTheSwitchKeepsTheWallClock) {
  struct row {
    civil from_utc;  // noon local time the day before a switch
    int hours;       // length of the local day
    bool dst_after;
  };
  const row rows[] = {
      {{2024, 2, 30, 11, 0, 0}, 23, true},   // spring: 30 March 12:00 CET
      {{2024, 9, 26, 10, 0, 0}, 25, false},  // autumn: 26 October 12:00 CEST
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.from_utc);
    const ql::date_time before = local(r.from_utc);
    ASSERT_EQ(before.get(period::hour()), 12);
    // A move by days keeps the local hour and lets the instant follow. In spring, 30 March 11:00
    // UTC becomes 31 March 10:00 UTC, both noon in Berlin and 23 hours apart.
    const ql::date_time after = before + period::day(1);
    EXPECT_EQ(after.get(period::hour()), 12);
    EXPECT_EQ(after.get(period::day()), before.get(period::day()) + 1);
    EXPECT_EQ(after.is_in_daylight_saving_time(), r.dst_after);
    EXPECT_EQ(before.is_in_daylight_saving_time(), !r.dst_after);
    EXPECT_EQ(after.time() - before.time(), r.hours * 3600.0);
    // Hours are counted as elapsed time and days on the calendar, so 23 hours still make one whole
    // day.
    EXPECT_EQ(before.difference(after, period::hour()), r.hours);
    EXPECT_EQ(before.difference(after, period::day()), 1);
    EXPECT_EQ((after - before) / period::day(), 1);
    EXPECT_EQ(after - period::day(1), before);
  }
}

TEST_F(BerlinTime, FieldsSetInLocalTimeGiveTheInstantOfMktime) {
  ql::date_time d(cal_);
  // `d` starts at the current time, so all six fields are given to leave nothing of it behind.
  d = period::year(2024) + period::july() + period::day(1) + period::hour(12) + period::minute(0) +
      period::second(0);
  EXPECT_EQ(d.time(), static_cast<double>(utc_seconds({2024, 6, 1, 10, 0, 0})));
  EXPECT_TRUE(d.is_in_daylight_saving_time());
  // The offset is decided anew for the new month: noon stays noon, but it is 10:00 UTC in July and
  // 11:00 UTC in January.
  d.set(period::month(), 0);
  EXPECT_EQ(d.time(), static_cast<double>(utc_seconds({2024, 0, 1, 11, 0, 0})));
  EXPECT_FALSE(d.is_in_daylight_saving_time());
}

TEST_F(BerlinTime, LocalDatesBeyondIntFailCleanly) {
  ql::date_time d = local({2024, 0, 1, 0, 0, 0});
  try {
    d.set(period::year(), std::numeric_limits<int>::min());
    ADD_FAILURE() << "no exception";
  } catch (const ql::date_time_error& e) {
    EXPECT_STREQ(e.what(), "quarn::locale::gregorian_calendar: invalid time");
  }
  EXPECT_THROW(d += period::year(std::numeric_limits<int>::max()), ql::date_time_error);
  // Both failed changes must leave the earlier date in place.
  EXPECT_EQ(d.get(period::year()), 2024);
}

// A move adds to the wall clock whatever its size: the same sum as in UTC, placed in the zone
// by mktime.
TEST_F(BerlinTime, LargeMovesAddToTheWallClock) {
  const ql::calendar utc(locale_of("de_DE.UTF-8"), "GMT");
  const civil wall{2023, 5, 15, 12, 0, 0};
  const int most = std::numeric_limits<int>::max();
  const ql::date_time_period moves[] = {period::second(most), period::minute(most),
                                        period::hour(most),   period::day(most),
                                        period::week_of_year(most), period::second(-most),
                                        period::day(-most)};
  for (const ql::date_time_period& move : moves) {
    SCOPED_TRACE(testing::Message() << "mark " << move.type.mark() << " by " << move.value);
    // The expected wall clock is computed in GMT, where no offset changes. For the largest number
    // of seconds the move is 24855 days and 3:14:07, so noon becomes 15:14:07 in Berlin too.
    const civil expected = fields_of(calendar_test::at(wall, utc) + move);
    std::tm tm = calendar_test::tm_of(expected);
    // tm_of() leaves tm_isdst at -1, so mktime decides by itself whether summer time applies at
    // the target date.
    const std::time_t instant = std::mktime(&tm);
    ql::date_time d(cal_);
    d = period::year(2023) + period::june() + period::day(15) + period::hour(12) +
        period::minute(0) + period::second(0);
    d += move;
    EXPECT_EQ(fields_of(d), expected);
    EXPECT_EQ(d.time(), static_cast<double>(instant));
  }
}
