// One strftime conversion in a C library locale, of any length: the standard time_put facets
// write nothing at all for a conversion longer than their fixed buffer (a Khmer "%c" is 160
// bytes).
#ifndef QUARN_LOCALE_SRC_STD_TIME_TEXT_HPP
#define QUARN_LOCALE_SRC_STD_TIME_TEXT_HPP

#include "util/c_locale.hpp"

#include <ctime>
#include <string>

namespace quarn {
namespace locale {
namespace impl_std {

// The text of "%<modifier><format>" (no modifier when it is 0) for `tm` in `loc`; false when
// it would be longer than any date could sensibly be (64 Ki characters).
bool time_text(const util::c_locale& loc, const std::tm& tm, char format, char modifier,
               std::string& text);
bool time_text(const util::c_locale& loc, const std::tm& tm, char format, char modifier,
               std::wstring& text);

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
