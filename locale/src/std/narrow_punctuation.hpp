// Narrow stand-ins for the wide punctuation of a locale, for narrow UTF-8 facets made from the
// wide ones.
#ifndef QUARN_LOCALE_SRC_STD_NARROW_PUNCTUATION_HPP
#define QUARN_LOCALE_SRC_STD_NARROW_PUNCTUATION_HPP

#include <quarn/locale/encoding_utf.hpp>
#include <string>
#include <utility>

namespace quarn {
namespace locale {
namespace impl_std {

inline bool printable_ascii(wchar_t c) { return c >= 0x20 && c <= 0x7E; }

inline std::string to_utf8(const std::wstring& text) { return conv::utf_to_utf<char>(text); }

// A separator that is no single ASCII character cannot be shown in one char, so grouping is
// dropped rather than print a broken byte.
struct narrow_punctuation {
  char decimal_point;
  char thousands_sep;
  std::string grouping;

  narrow_punctuation(wchar_t decimal, wchar_t thousands, std::string group)
      : decimal_point(printable_ascii(decimal) ? static_cast<char>(decimal) : '.'),
        thousands_sep(','),
        grouping(std::move(group)) {
    if (printable_ascii(decimal) && printable_ascii(thousands))
      thousands_sep = static_cast<char>(thousands);
    else if (printable_ascii(decimal) && thousands == 0xA0)
      thousands_sep = ' ';
    else
      grouping.clear();
  }
};

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
