// The calendar engine interface and the locale facet that makes engines. Applications use
// quarn::locale::calendar and quarn::locale::date_time (<quarn/locale/date_time.hpp>); this
// header is for those who write or install an engine.
//
//   std::locale loc = quarn::locale::util::install_gregorian_calendar(std::locale(), "US");
#ifndef QUARN_LOCALE_DATE_TIME_FACET_HPP
#define QUARN_LOCALE_DATE_TIME_FACET_HPP

#include <cstddef>
#include <cstdint>
#include <locale>
#include <quarn/locale/detail/facet_id.hpp>
#include <quarn/locale/period.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {

// A time point: seconds since 1970-01-01 00:00 UTC and a fraction of a second.
struct epoch_point {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;  // 0 ... 999,999,999
};

// A calendar engine: one time point, its broken-down fields in some zone, and the edits pending
// on them. Each engine has exactly one owner.
class QUARN_LOCALE_DECL abstract_calendar {
 public:
  enum value_type : int {
    abs_min,           // smallest value over all dates
    act_min,           // smallest value for the current date
    greatest_minimum,  // largest of the minima over all dates
    current,
    least_maximum,  // smallest of the maxima over all dates
    act_max,        // largest value for the current date (length of this month, ...)
    abs_max,        // largest value over all dates
  };
  enum update_type : int {
    move,  // add, carrying overflow into larger fields
    roll,  // change this field only, wrapping within its actual range
  };
  enum calendar_option_type : int { is_gregorian, is_dst };

  abstract_calendar() = default;
  abstract_calendar(const abstract_calendar&) = default;
  abstract_calendar& operator=(const abstract_calendar&) = default;

  // A full copy, owned by the caller.
  virtual abstract_calendar* clone_calendar() const = 0;
  // Changes a field of the pending date; visible after renormalize().
  virtual void put_field(period::period_mark mark, int value) = 0;
  // Makes the pending date a valid date and time point.
  virtual void renormalize() = 0;
  virtual int field_value(period::period_mark mark, value_type kind) const = 0;
  virtual void put_time(const epoch_point& point) = 0;
  virtual epoch_point epoch_value() const = 0;
  // Milliseconds since the epoch.
  virtual double epoch_millis() const = 0;
  virtual void put_calendar_option(calendar_option_type option, int value) = 0;
  virtual int calendar_option(calendar_option_type option) const = 0;
  virtual void shift_field(period::period_mark mark, update_type kind, int difference) = 0;
  // Whole units of `mark` from this engine's time point to `other`'s.
  virtual int field_difference(const abstract_calendar& other, period::period_mark mark) const = 0;
  virtual void put_zone(const std::string& name) = 0;
  virtual std::string zone_name() const = 0;
  // Whether `other` computes fields the same way (same kind, zone and week rule).
  virtual bool same_calendar(const abstract_calendar* other) const = 0;
  virtual ~abstract_calendar();
};

// Makes calendar engines for a locale.
class QUARN_LOCALE_DECL calendar_facet : public std::locale::facet,
                                         public detail::facet_id<calendar_facet> {
 public:
  explicit calendar_facet(std::size_t refs = 0) : std::locale::facet(refs) {}
  ~calendar_facet() override;
  // A new engine, owned by the caller.
  virtual abstract_calendar* new_calendar() const = 0;
};

namespace util {

// The Gregorian engine for a territory (the country code of a locale name, "US", "DE", ...),
// which fixes the first day of the week. Owned by the caller.
QUARN_LOCALE_DECL abstract_calendar* create_gregorian_calendar(const std::string& territory);
// `base` with a calendar facet making Gregorian engines for `territory`.
QUARN_LOCALE_DECL std::locale install_gregorian_calendar(const std::locale& base,
                                                         const std::string& territory);

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
