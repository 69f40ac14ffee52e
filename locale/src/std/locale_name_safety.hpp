// Locale names come from the environment and from callers: they are data, and reach the file
// system (the C library's locale files, message catalogs) only when every part is plain.
#ifndef QUARN_LOCALE_SRC_LOCALE_NAME_SAFETY_HPP
#define QUARN_LOCALE_SRC_LOCALE_NAME_SAFETY_HPP

#include <quarn/locale/util/locale_data.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace impl_std {

// Letters, digits, '_', '-' and '.' only.
bool is_plain_part(const std::string& part);
// Every part of `data` is plain.
bool has_plain_parts(const util::locale_data& data);
// Plain parts joined by the separators '_', '.' and '@': nothing that names another folder
// (no '/', no ".." alone).
bool is_plain_name(const std::string& name);

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
