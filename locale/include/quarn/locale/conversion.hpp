// Case conversion and normalization by the rules of a locale, through its converter facet.
//
//   std::locale loc = quarn::locale::generator()("de_DE.UTF-8");
//   quarn::locale::to_upper("gr\xC3\xBC\xC3\x9F", loc);   // "GRÜß": one character to one
//   quarn::locale::fold_case("Stra\xC3\x9F" "e", loc);     // lower case, for caseless matching
//
// The std backend maps each character to one character with the platform's ctype tables:
// to_title and normalize return the text unchanged there.
#ifndef QUARN_LOCALE_CONVERSION_HPP
#define QUARN_LOCALE_CONVERSION_HPP

#include <cstddef>
#include <locale>
#include <quarn/config/visibility.hpp>
#include <quarn/locale/detail/facet_id.hpp>
#include <string>

namespace quarn {
namespace locale {

class converter_base {
 public:
  enum conversion_type {
    conv_normalize = 0,
    conv_upper = 1,
    conv_lower = 2,
    conv_fold_case = 3,
    conv_title = 4,
  };
};

// Unicode normalization forms, passed as the flags of conv_normalize.
enum norm_type { norm_nfd, norm_nfc, norm_nfkd, norm_nfkc, norm_default = norm_nfc };

template <class CharType>
class QUARN_SYMBOL_VISIBLE converter : public converter_base,
                                       public std::locale::facet,
                                       public detail::facet_id<converter<CharType>> {
 public:
  using detail::facet_id<converter<CharType>>::id;

  explicit converter(std::size_t refs = 0) : std::locale::facet(refs) {}

  virtual std::basic_string<CharType> convert(conversion_type how, const CharType* begin,
                                              const CharType* end, int flags = 0) const = 0;
};

namespace detail {

template <class CharType>
std::basic_string<CharType> convert_case(converter_base::conversion_type how,
                                         const CharType* begin, const CharType* end,
                                         const std::locale& loc, int flags = 0) {
  return std::use_facet<converter<CharType>>(loc).convert(how, begin, end, flags);
}

template <class CharType>
const CharType* end_of(const CharType* text) {
  return text + std::char_traits<CharType>::length(text);
}

}  // namespace detail

// Each function throws std::bad_cast when `loc` has no converter facet (a locale not made by
// the generator).
#define QUARN_LOCALE_CASE_FUNCTION(name, how)                                                  \
  template <class CharType>                                                                    \
  std::basic_string<CharType> name(const std::basic_string<CharType>& text,                   \
                                   const std::locale& loc = std::locale()) {                   \
    return detail::convert_case(converter_base::how, text.data(), text.data() + text.size(),  \
                                loc);                                                          \
  }                                                                                            \
  template <class CharType>                                                                    \
  std::basic_string<CharType> name(const CharType* text, const std::locale& loc = std::locale()) { \
    return detail::convert_case(converter_base::how, text, detail::end_of(text), loc);        \
  }                                                                                            \
  template <class CharType>                                                                    \
  std::basic_string<CharType> name(const CharType* begin, const CharType* end,                \
                                   const std::locale& loc = std::locale()) {                   \
    return detail::convert_case(converter_base::how, begin, end, loc);                        \
  }

QUARN_LOCALE_CASE_FUNCTION(to_upper, conv_upper)
QUARN_LOCALE_CASE_FUNCTION(to_lower, conv_lower)
QUARN_LOCALE_CASE_FUNCTION(to_title, conv_title)
QUARN_LOCALE_CASE_FUNCTION(fold_case, conv_fold_case)

#undef QUARN_LOCALE_CASE_FUNCTION

template <class CharType>
std::basic_string<CharType> normalize(const std::basic_string<CharType>& text,
                                      norm_type form = norm_default,
                                      const std::locale& loc = std::locale()) {
  return detail::convert_case(converter_base::conv_normalize, text.data(),
                              text.data() + text.size(), loc, form);
}

template <class CharType>
std::basic_string<CharType> normalize(const CharType* text, norm_type form = norm_default,
                                      const std::locale& loc = std::locale()) {
  return detail::convert_case(converter_base::conv_normalize, text, detail::end_of(text), loc,
                              form);
}

}  // namespace locale
}  // namespace quarn

#endif
