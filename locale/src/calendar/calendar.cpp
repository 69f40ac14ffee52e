// A locale's calendar in a time zone.
#include <quarn/locale/date_time.hpp>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/time_zone.hpp>

namespace quarn {
namespace locale {

// Ties a locale's calendar engine to a time zone and reports the ranges of its fields. Apart from
// copying, the constructors lead to the one that takes an engine from the locale's calendar_facet
// and puts the zone into it; without a zone argument that zone is the global one or the stream's.
// The queries then go straight to the engine, which each calendar owns alone, so a copy clones it.
abstract_calendar::~abstract_calendar() = default;
calendar_facet::~calendar_facet() = default;

calendar::calendar(const std::locale& loc, const std::string& zone)
    : locale_(loc), tz_(zone), impl_(std::use_facet<calendar_facet>(loc).new_calendar()) {
  impl_->put_zone(tz_);
}

calendar::calendar(const std::string& zone) : calendar(std::locale(), zone) {}

calendar::calendar(const std::locale& loc) : calendar(loc, time_zone::global()) {}

calendar::calendar(std::ios_base& ios) : calendar(ios.getloc(), ios_info::get(ios).time_zone()) {}

calendar::calendar() : calendar(std::locale(), time_zone::global()) {}

calendar::calendar(const calendar& other)
    : locale_(other.locale_), tz_(other.tz_), impl_(other.impl_->clone_calendar()) {}

calendar& calendar::operator=(const calendar& other) {
  // Cloned before anything changes, so a clone that throws leaves this engine in place, and
  // self-assignment copies the engine before the old one is freed.
  std::unique_ptr<abstract_calendar> copy(other.impl_->clone_calendar());
  impl_ = std::move(copy);
  locale_ = other.locale_;
  tz_ = other.tz_;
  return *this;
}

calendar::~calendar() = default;

int calendar::minimum(period::period_type f) const {
  return impl_->field_value(f.mark(), abstract_calendar::abs_min);
}

int calendar::greatest_minimum(period::period_type f) const {
  return impl_->field_value(f.mark(), abstract_calendar::greatest_minimum);
}

int calendar::maximum(period::period_type f) const {
  return impl_->field_value(f.mark(), abstract_calendar::abs_max);
}

int calendar::least_maximum(period::period_type f) const {
  return impl_->field_value(f.mark(), abstract_calendar::least_maximum);
}

int calendar::first_day_of_week() const {
  return impl_->field_value(period::mark_first_day_of_week, abstract_calendar::current);
}

bool calendar::is_gregorian() const {
  return impl_->calendar_option(abstract_calendar::is_gregorian) != 0;
}

// The engines decide, and locale_ and tz_ take no part: with the Gregorian engine, two zone names
// of equal offset compare equal.
bool calendar::operator==(const calendar& other) const {
  return impl_->same_calendar(other.impl_.get());
}

}  // namespace locale
}  // namespace quarn
