// The information facet as the backend installs it, with what only the backend knows.
#ifndef QUARN_LOCALE_SRC_UTIL_INFO_FACET_HPP
#define QUARN_LOCALE_SRC_UTIL_INFO_FACET_HPP

#include <locale>
#include <string>

namespace quarn {
namespace locale {
namespace util {

// `base` with an information facet for `name` that reports `platform_fallback`.
std::locale create_info(const std::locale& base, const std::string& name, bool platform_fallback);

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
