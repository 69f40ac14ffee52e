// Number output that follows the stream's display mode: plain C-locale numbers, the locale's
// numbers, money, or dates and times.
#ifndef QUARN_LOCALE_SRC_FORMATTING_BASE_NUM_FORMAT_HPP
#define QUARN_LOCALE_SRC_FORMATTING_BASE_NUM_FORMAT_HPP

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <iterator>
#include <locale>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/info.hpp>
#include <sstream>
#include <string>

#include "formatting/money_text.hpp"
#include "formatting/stream_failure.hpp"
#include "formatting/time_value.hpp"

namespace quarn {
namespace locale {
namespace util {

// Each overridden do_put hands its value to put_value, which picks the kind of output from the
// stream's ios_info. bool and pointers are not overridden and keep the standard output.
template <class CharType>
class base_num_format : public std::num_put<CharType> {
 public:
  using iter_type = typename std::num_put<CharType>::iter_type;
  using string_type = std::basic_string<CharType>;

  explicit base_num_format(std::size_t refs = 0) : std::num_put<CharType>(refs) {}

 protected:
  iter_type do_put(iter_type out, std::ios_base& ios, CharType fill, long v) const override {
    return put_value(out, ios, fill, v);
  }
  iter_type do_put(iter_type out, std::ios_base& ios, CharType fill,
                   unsigned long v) const override {
    return put_value(out, ios, fill, v);
  }
  iter_type do_put(iter_type out, std::ios_base& ios, CharType fill, long long v) const override {
    return put_value(out, ios, fill, v);
  }
  iter_type do_put(iter_type out, std::ios_base& ios, CharType fill,
                   unsigned long long v) const override {
    return put_value(out, ios, fill, v);
  }
  iter_type do_put(iter_type out, std::ios_base& ios, CharType fill, double v) const override {
    return put_value(out, ios, fill, v);
  }
  iter_type do_put(iter_type out, std::ios_base& ios, CharType fill,
                   long double v) const override {
    return put_value(out, ios, fill, v);
  }

 private:
  template <class Value>
  iter_type put_value(iter_type out, std::ios_base& ios, CharType fill, Value v) const {
    const ios_info& info = ios_info::get(ios);
    switch (info.display_flags()) {
      case flags::posix:
        return put_posix(out, ios, fill, v);
      case flags::currency:
        return put_currency(out, ios, fill, static_cast<long double>(v),
                            info.currency_flags() == flags::money_iso);
      case flags::date: {
        // Built once for each value type and kept for later calls. It can be shared between
        // streams because the locale enters only in put_time.
        static const string_type date_pattern = pattern("%x");
        return put_time(out, ios, info, fill, v, date_pattern);
      }
      case flags::time: {
        static const string_type time_pattern = pattern("%X");
        return put_time(out, ios, info, fill, v, time_pattern);
      }
      case flags::datetime: {
        static const string_type datetime_pattern = pattern("%c");
        return put_time(out, ios, info, fill, v, datetime_pattern);
      }
      case flags::strftime:
        return put_time(out, ios, info, fill, v, info.date_time_pattern<CharType>());
      // Plain numbers, and modes without a case here such as percent or spellout, go to the
      // standard facet, which handles the width itself. The qualified call matters: a virtual one
      // would come back to this override without end.
      default:
        return std::num_put<CharType>::do_put(out, ios, fill, v);
    }
  }

  // Widens exactly two characters, the '%' and its letter; anything after them would be cut.
  static string_type pattern(const char* narrow) { return string_type(narrow, narrow + 2); }

  template <class Value>
  iter_type put_posix(iter_type out, std::ios_base& ios, CharType fill, Value v) const {
    // This stream has no buffer and only carries the classic locale with the caller's flags,
    // precision and width; the digits go to `out`. Imbuing `ios` instead would change the caller's
    // locale and run its callbacks.
    std::basic_ios<CharType> classic(nullptr);
    classic.imbue(std::locale::classic());
    classic.flags(ios.flags());
    classic.precision(ios.precision());
    classic.width(ios.width());
    // do_put below sees only `classic`, so the caller's width has to be cleared here, after it has
    // been copied.
    ios.width(0);
    return std::num_put<CharType>::do_put(out, classic, fill, v);
  }

  // The value is in whole units of the currency, always shown with its symbol. A value that is
  // no amount (NaN, an infinity) sets failbit and writes nothing.
  iter_type put_currency(iter_type out, std::ios_base& ios, CharType fill, long double v,
                         bool international) const {
    if (!std::isfinite(v)) {
      fail(ios);
      return out;
    }
    const std::locale loc = ios.getloc();
    const bool utf8 = is_utf8(loc);
    std::size_t pad_at = 0;
    // The international form is a template argument of moneypunct, hence two calls rather than one
    // with a flag. pad_at then tells pad() where the fill goes under internal adjustment.
    const string_type text =
        international
            ? money_text(std::use_facet<std::moneypunct<CharType, true>>(loc), v, utf8, pad_at)
            : money_text(std::use_facet<std::moneypunct<CharType, false>>(loc), v, utf8, pad_at);
    return pad(out, ios, fill, text, loc, pad_at);
  }

  template <class Value>
  iter_type put_time(iter_type out, std::ios_base& ios, const ios_info& info, CharType fill,
                     Value v, const string_type& format) const {
    std::int64_t seconds = 0;
    std::tm tm{};
    // The value is taken as a count of seconds and split into date and time fields in the stream's
    // time zone. The second step needs the result of the first, and if either fails, failbit is
    // set and nothing is written.
    if (!to_seconds(v, seconds) || !broken_down_time(seconds, info.time_zone(), tm)) {
      fail(ios);
      return out;
    }
    const std::locale& loc = ios.getloc();
    const auto& time_put = std::use_facet<std::time_put<CharType>>(loc);
    // Without a width the text can go straight to `out`. With one, its length must be known before
    // the fill is placed, so it is collected in a buffer first.
    if (ios.width() == 0)
      return time_put.put(out, ios, fill, &tm, format.data(), format.data() + format.size());
    std::basic_stringbuf<CharType> text;
    time_put.put(std::ostreambuf_iterator<CharType>(&text), ios, fill, &tm, format.data(),
                 format.data() + format.size());
    return pad(out, ios, fill, text.str(), loc);
  }

  // Wide text does not count as UTF-8, nor does text for a locale without the info facet.
  // has_facet has to come first, since use_facet throws std::bad_cast for a missing facet.
  static bool is_utf8(const std::locale& loc) {
    return sizeof(CharType) == 1 && std::has_facet<info>(loc) && std::use_facet<info>(loc).utf8();
  }

  // The text padded to the stream's width, counted in characters for UTF-8: after the text for
  // left adjustment, at `internal_at` for internal adjustment, else before it.
  static iter_type pad(iter_type out, std::ios_base& ios, CharType fill, const string_type& text,
                       const std::locale& loc, std::size_t internal_at = 0) {
    const std::streamsize width = ios.width();
    // A width holds for one output only, so it is cleared as soon as it has been read.
    ios.width(0);
    std::streamsize length = static_cast<std::streamsize>(text.size());
    if (is_utf8(loc))
      length = static_cast<std::streamsize>(
          std::count_if(text.begin(), text.end(), [](CharType c) {
            // Continuation bytes have the form 10xxxxxx and are left out: "5 €" has 5 bytes but 3
            // characters, so a width of 6 adds 3 fill characters and not 1.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
          }));
    // Text longer than the width is written whole, with no fill.
    const std::streamsize padding = width > length ? width - length : 0;
    const std::ios_base::fmtflags adjust = ios.flags() & std::ios_base::adjustfield;
    // With text "-12", internal_at 1, width 6 and fill '*', internal adjustment gives "-***12",
    // left "-12***" and right "***-12". No adjustment flag at all counts as right. put_time leaves
    // internal_at at 0, so for dates internal looks like right.
    const std::size_t at = adjust == std::ios_base::left       ? text.size()
                           : adjust == std::ios_base::internal ? internal_at
                                                               : 0;
    out = std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), out);
    out = std::fill_n(out, padding, fill);
    return std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), out);
  }

  // setstate belongs to basic_ios and not to ios_base, so the character type has to be named.
  static void fail(std::ios_base& ios) { set_failbit<CharType>(ios); }
};

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
