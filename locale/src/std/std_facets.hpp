// The std backend's case-conversion, collation, formatting and parsing facets.
#ifndef QUARN_LOCALE_SRC_STD_FACETS_HPP
#define QUARN_LOCALE_SRC_STD_FACETS_HPP

#include <locale>
#include <quarn/locale/categories.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace impl_std {

// How the narrow facets of a UTF-8 locale are made.
enum class utf8_source {
  none,       // the locale is not UTF-8: the platform's narrow facets
  native,     // the platform's narrow UTF-8 facets, where they can serve
  from_wide,  // narrow UTF-8 facets made from the wide ones of the platform locale `name`
};

// `base` with the facets of `category` (cat_convert, cat_formatting, cat_parsing) for `type`,
// built from the platform locale `name`.
std::locale add_formatting_facets(const std::locale& base, category_t category,
                                  char_facet_t type, const std::string& name, utf8_source utf);

// `base` with a narrow UTF-8 collate made from the wide collate of the platform locale `name`.
std::locale add_utf8_collate_from_wide(const std::locale& base, const std::string& name);

// `base` with the local and international moneypunct facets for `type`, from the platform
// locale `name` (`named`); narrow ones made from the wide ones when `narrow_from_wide`.
std::locale add_money_punctuation(const std::locale& base, char_facet_t type,
                                  const std::locale& named, const std::string& name,
                                  bool narrow_from_wide);

std::locale add_converter(const std::locale& base, char_facet_t type, const std::string& name,
                          utf8_source utf);
std::locale add_number_formatting(const std::locale& base, char_facet_t type,
                                  const std::string& name, utf8_source utf);
std::locale add_number_parsing(const std::locale& base, char_facet_t type,
                               const std::string& name, utf8_source utf);

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
