// The std backend's message catalogs.
#ifndef QUARN_LOCALE_SRC_MESSAGES_STD_MESSAGES_HPP
#define QUARN_LOCALE_SRC_MESSAGES_STD_MESSAGES_HPP

#include <locale>
#include <quarn/locale/categories.hpp>
#include <quarn/locale/util/locale_data.hpp>
#include <string>
#include <vector>

namespace quarn {
namespace locale {
namespace impl_std {

// `base` with the catalog facet of `type` (narrow or wide) for the locale `data`, the domain
// options ("name" or "name/encoding") and the search paths; any other type gives `base`.
std::locale add_messages(const std::locale& base, char_facet_t type, const util::locale_data& data,
                         const std::vector<std::string>& domains,
                         const std::vector<std::string>& paths);

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
