/*
 * Applies the options of one placeholder to a stream, one key and value at a time, and puts the
 * stream back afterwards. The constructor takes a snapshot of the flags, the precision and the
 * ios_info. set_one_flag() then changes the stream directly or, for a numeric key, records which
 * argument is meant, for get_position() to return. restore() has to be called once the argument is
 * written, since the destructor does not do it. Unknown keys are skipped without an error.
 */
#include <cstddef>
#include <limits>
#include <quarn/locale/detail/format_parser.hpp>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/time_zone.hpp>

namespace quarn {
namespace locale {
namespace detail {
namespace {

// False for an empty string and for a lone "+", where nothing is left after `from`. Comparing with
// '0' and '9' keeps the test independent of the C locale.
bool all_digits(const std::string& s, std::size_t from) {
  if (from >= s.size()) return false;
  for (std::size_t i = from; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// An optional '+' and decimal digits, the whole string; values beyond `limit` become `limit`.
bool parse_count(const std::string& s, long long limit, long long& out) {
  const std::size_t from = !s.empty() && s[0] == '+' ? 1 : 0;
  if (!all_digits(s, from)) return false;
  long long value = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    // Capping at each step keeps the value from overflowing however many digits follow: with limit
    // 100, "1234" runs 1, 12, 123 cut to 100, then 1004 cut to 100.
    value = value * 10 + (s[i] - '0');
    if (value > limit) value = limit;
  }
  out = value;
  return true;
}

// `known` separates a missing or unknown style from a real one, so that callers can leave the
// stream's current style alone instead of storing the 0.
unsigned long style_of(const std::string& value, unsigned long short_v, unsigned long medium_v,
                       unsigned long long_v, unsigned long full_v, bool& known) {
  known = true;
  if (value == "s" || value == "short") return short_v;
  if (value == "m" || value == "medium") return medium_v;
  if (value == "l" || value == "long") return long_v;
  if (value == "f" || value == "full") return full_v;
  known = false;
  return 0;
}

}  // namespace

// position counts from 0, and -1 means that no argument has been named. saved_locale has a meaning
// only while locale_changed is true. `user` is handed back unchanged to the imbue callback.
struct format_parser::data {
  int position = -1;
  std::streamsize precision = 0;
  std::ios_base::fmtflags flags{};
  ios_info info;
  std::locale saved_locale;
  bool locale_changed = false;
  void* user = nullptr;
  void (*imbue)(void*, const std::locale&) = nullptr;
};

format_parser::format_parser(std::ios_base& ios, void* user,
                             void (*imbue)(void*, const std::locale&))
    : ios_(ios), d(new data) {
  d->precision = ios.precision();
  d->flags = ios.flags();
  // get() creates the state of a stream that has none, so there is a full set of defaults to go
  // back to.
  d->info = ios_info::get(ios);
  d->user = user;
  d->imbue = imbue;
}

format_parser::~format_parser() = default;

int format_parser::get_position() const { return d->position; }

// basic_ios::imbue also reaches the stream's buffer, which ios_base::imbue does not, so the change
// goes through the callback. Without a callback nothing is imbued.
void format_parser::imbue(const std::locale& loc) {
  if (d->imbue) d->imbue(d->user, loc);
}

void format_parser::restore() {
  ios_info::get(ios_) = d->info;
  // The width is cleared rather than put back: the constructor does not save it.
  ios_.width(0);
  ios_.flags(d->flags);
  ios_.precision(d->precision);
  // The locale is imbued again only if an option asked for another one.
  if (d->locale_changed) imbue(d->saved_locale);
}

void format_parser::set_one_flag(const std::string& key, const std::string& value) {
  ios_info& state = ios_info::get(ios_);
  const std::size_t digits_from = !key.empty() && key[0] == '+' ? 1 : 0;
  if (all_digits(key, digits_from)) {
    long long position = 0;
    // Keys count from 1 and position from 0, so "2" and "+2" both give 1. A key of "0" changes
    // nothing, and the last of several numbers wins. The limit keeps the value within int for the
    // cast below.
    parse_count(key, std::numeric_limits<int>::max(), position);
    if (position != 0) d->position = static_cast<int>(position - 1);
    return;
  }
  bool known = false;
  if (key == "num" || key == "number") {
    // The mode is switched even when the value is empty or unknown; then the base and float flags
    // stay as they were.
    state.display_flags(flags::number);
    if (value == "hex")
      ios_.setf(std::ios_base::hex, std::ios_base::basefield);
    else if (value == "oct")
      ios_.setf(std::ios_base::oct, std::ios_base::basefield);
    else if (value == "sci" || value == "scientific")
      ios_.setf(std::ios_base::scientific, std::ios_base::floatfield);
    else if (value == "fix" || value == "fixed")
      ios_.setf(std::ios_base::fixed, std::ios_base::floatfield);
  } else if (key == "cur" || key == "currency") {
    state.display_flags(flags::currency);
    if (value == "iso")
      state.currency_flags(flags::money_iso);
    else if (value == "nat" || value == "national")
      state.currency_flags(flags::money_national);
  } else if (key == "per" || key == "percent") {
    state.display_flags(flags::percent);
  } else if (key == "date") {
    state.display_flags(flags::date);
    const unsigned long style = style_of(value, flags::date_short, flags::date_medium,
                                         flags::date_long, flags::date_full, known);
    if (known) state.date_flags(style);
  } else if (key == "time") {
    state.display_flags(flags::time);
    const unsigned long style = style_of(value, flags::time_short, flags::time_medium,
                                         flags::time_long, flags::time_full, known);
    if (known) state.time_flags(style);
  } else if (key == "dt" || key == "datetime") {
    state.display_flags(flags::datetime);
    const unsigned long date_style = style_of(value, flags::date_short, flags::date_medium,
                                              flags::date_long, flags::date_full, known);
    if (known) {
      state.date_flags(date_style);
      // One style name sets both halves. The shift relies on each time style lying three bits
      // below the date style of the same name.
      state.time_flags(date_style >> 3);
    }
  } else if (key == "spell" || key == "spellout") {
    state.display_flags(flags::spellout);
  } else if (key == "ord" || key == "ordinal") {
    state.display_flags(flags::ordinal);
  } else if (key == "left" || key == "<") {
    ios_.setf(std::ios_base::left, std::ios_base::adjustfield);
  } else if (key == "right" || key == ">") {
    ios_.setf(std::ios_base::right, std::ios_base::adjustfield);
  } else if (key == "gmt") {
    state.time_zone("GMT");
  } else if (key == "local") {
    state.time_zone(time_zone::global());
  } else if (key == "timezone" || key == "tz") {
    state.time_zone(value);
  } else if (key == "w" || key == "width") {
    long long width = 0;
    // A value that is not a plain count leaves the width alone, and a larger one is cut to
    // max_width.
    if (parse_count(value, max_width, width)) ios_.width(static_cast<std::streamsize>(width));
  } else if (key == "p" || key == "precision") {
    long long precision = 0;
    if (parse_count(value, max_width, precision))
      ios_.precision(static_cast<std::streamsize>(precision));
  } else if (key == "locale") {
    // Only the first locale option saves the stream's locale; a second one would otherwise save
    // the first one's choice, and restore() would return to that.
    if (!d->locale_changed) {
      d->saved_locale = ios_.getloc();
      d->locale_changed = true;
    }
    std::string name = value;
    // A name without an encoding takes that of the current locale, so the output keeps its
    // encoding: "de_DE" on a stream using UTF-8 becomes "de_DE.UTF-8". Without an info facet the
    // name is used as given.
    if (value.find('.') == std::string::npos) {
      const std::locale current = ios_.getloc();
      if (std::has_facet<info>(current)) name += "." + std::use_facet<info>(current).encoding();
    }
    generator gen;
    gen.categories(cat_formatting);
    imbue(gen(name));
  }
}

}  // namespace detail
}  // namespace locale
}  // namespace quarn
