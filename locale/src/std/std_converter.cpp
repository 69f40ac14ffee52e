// Case conversion with the named locale's ctype tables, one character to one.
#include <quarn/locale/conversion.hpp>
#include <quarn/locale/encoding_utf.hpp>

#include "std/std_facets.hpp"

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

template <class CharType>
std::basic_string<CharType> apply_ctype(const std::ctype<CharType>& ctype,
                                        converter_base::conversion_type how,
                                        std::basic_string<CharType> text) {
  CharType* begin = &text[0];
  CharType* end = begin + text.size();
  switch (how) {
    case converter_base::conv_upper:
      ctype.toupper(begin, end);
      break;
    case converter_base::conv_lower:
    case converter_base::conv_fold_case:
      ctype.tolower(begin, end);
      break;
    default:
      break;
  }
  return text;
}

template <class CharType>
class std_converter final : public converter<CharType> {
 public:
  explicit std_converter(const std::string& name) : named_(name.c_str()) {}

  std::basic_string<CharType> convert(converter_base::conversion_type how, const CharType* begin,
                                      const CharType* end, int) const override {
    return apply_ctype(std::use_facet<std::ctype<CharType>>(named_), how,
                       std::basic_string<CharType>(begin, end));
  }

 private:
  std::locale named_;
};

// UTF-8 text converted through the wide tables: the narrow ctype sees bytes, not characters.
class utf8_converter final : public converter<char> {
 public:
  explicit utf8_converter(const std::string& name) : named_(name.c_str()) {}

  std::string convert(converter_base::conversion_type how, const char* begin, const char* end,
                      int) const override {
    if (how != conv_upper && how != conv_lower && how != conv_fold_case)
      return std::string(begin, end);
    const std::wstring wide = apply_ctype(std::use_facet<std::ctype<wchar_t>>(named_), how,
                                          conv::utf_to_utf<wchar_t>(begin, end));
    return conv::utf_to_utf<char>(wide);
  }

 private:
  std::locale named_;
};

}  // namespace

std::locale add_converter(const std::locale& base, char_facet_t type, const std::string& name,
                          utf8_source utf) {
  switch (type) {
    case char_facet_t::narrow:
      if (utf != utf8_source::none) return std::locale(base, new utf8_converter(name));
      return std::locale(base, new std_converter<char>(name));
    case char_facet_t::wide:
      return std::locale(base, new std_converter<wchar_t>(name));
    default:
      return base;
  }
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
