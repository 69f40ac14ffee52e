// The Gregorian engine on the C library's broken-down time, whole seconds only.
#ifndef QUARN_LOCALE_SRC_CALENDAR_GREGORIAN_CALENDAR_HPP
#define QUARN_LOCALE_SRC_CALENDAR_GREGORIAN_CALENDAR_HPP

#include <cstdint>
#include <ctime>
#include <quarn/locale/date_time_facet.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace util {

// 0 = Sunday ... 6 = Saturday for a territory code such as "US" or "DE".
int first_day_of_week_of(const std::string& territory);

class gregorian_calendar final : public abstract_calendar {
 public:
  explicit gregorian_calendar(const std::string& territory);

  gregorian_calendar* clone_calendar() const override;
  void put_field(period::period_mark mark, int value) override;
  void renormalize() override;
  int field_value(period::period_mark mark, value_type kind) const override;
  void put_time(const epoch_point& point) override;
  epoch_point epoch_value() const override;
  double epoch_millis() const override;
  void put_calendar_option(calendar_option_type option, int value) override;
  int calendar_option(calendar_option_type option) const override;
  void shift_field(period::period_mark mark, update_type kind, int difference) override;
  int field_difference(const abstract_calendar& other, period::period_mark mark) const override;
  void put_zone(const std::string& name) override;
  std::string zone_name() const override;
  bool same_calendar(const abstract_calendar* other) const override;

 private:
  // The date being edited. Fields are 64 bits wide so that edits of any int size add up
  // without overflow; renormalize() checks that the sum is a representable date.
  struct pending_date {
    std::int64_t year;  // since 1900, as tm_year
    std::int64_t month;
    std::int64_t day;
    std::int64_t hour;
    std::int64_t minute;
    std::int64_t second;
  };

  bool pending_wall_seconds(std::int64_t& wall) const;
  void set_date(const std::tm& date, std::int64_t time);
  // Drops the edits: the pending date becomes the date again.
  void discard_edits();
  void move_field(period::period_mark mark, std::int64_t amount);
  void roll_week(bool in_year, std::int64_t steps);
  int local_weekday(int weekday) const;
  // The week rule: -1 for the days before week 1.
  int week_number(int index, int weekday) const;
  int week_of_year() const;
  int week_of_month() const;
  int last_week_of_year() const;
  int last_week_of_month() const;
  std::int64_t days_between(const gregorian_calendar& other) const;
  std::int64_t corrected(const gregorian_calendar& other, period::period_mark unit,
                         std::int64_t n) const;
  int difference_with(const gregorian_calendar& other, period::period_mark mark) const;

  int first_day_of_week_;
  std::int64_t time_ = 0;
  std::tm date_{};
  pending_date pending_{};
  bool normalized_ = false;
  bool is_local_ = true;
  std::int32_t offset_ = 0;
  std::string zone_name_;
};

class gregorian_facet final : public calendar_facet {
 public:
  explicit gregorian_facet(const std::string& territory, std::size_t refs = 0)
      : calendar_facet(refs), territory_(territory) {}
  abstract_calendar* new_calendar() const override;

 private:
  std::string territory_;
};

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
