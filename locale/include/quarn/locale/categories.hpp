// The facet categories a generated locale carries and the character types it has facets for.
#ifndef QUARN_LOCALE_CATEGORIES_HPP
#define QUARN_LOCALE_CATEGORIES_HPP

#include <cstdint>
#include <quarn/detail/bitmask.hpp>

namespace quarn {
namespace locale {

enum class char_facet_t : std::uint32_t { none = 0, narrow = 1, wide = 2 };
QUARN_BITMASK(char_facet_t)
constexpr char_facet_t every_char_type = char_facet_t(0xFFFFFFFFu);

enum class category_t : std::uint32_t {};
QUARN_BITMASK(category_t)

// Facets that exist per character type.
constexpr category_t cat_convert = category_t(0x1);     // case conversion
constexpr category_t cat_collation = category_t(0x2);   // std::collate
constexpr category_t cat_formatting = category_t(0x4);  // number, money and time output
constexpr category_t cat_parsing = category_t(0x8);     // number input
constexpr category_t cat_message = category_t(0x10);    // message catalogs
constexpr category_t cat_codepage = category_t(0x20);   // std::codecvt
constexpr category_t cat_boundary = category_t(0x40);   // text boundaries: never installed
constexpr category_t per_character_facet_first = cat_convert;
constexpr category_t per_character_facet_last = cat_boundary;
// Facets independent of the character type.
constexpr category_t cat_calendar = category_t(0x10000);
constexpr category_t cat_information = category_t(0x20000);
constexpr category_t non_character_facet_first = cat_calendar;
constexpr category_t non_character_facet_last = cat_information;
constexpr category_t every_category = category_t(0xFFFFFFFFu);

}  // namespace locale
}  // namespace quarn

#endif
