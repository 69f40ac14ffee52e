// Case conversion with the named locale's ctype tables, one character to one.
#include <algorithm>
#include <cwchar>
#include <quarn/locale/conversion.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <vector>

#include "std/std_facets.hpp"

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

// Only the case conversions change text with this backend.
bool changes_case(converter_base::conversion_type how) {
  return how == converter_base::conv_upper || how == converter_base::conv_lower ||
         how == converter_base::conv_fold_case;
}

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
    if (!changes_case(how)) return std::string(begin, end);
    const std::wstring wide = apply_ctype(std::use_facet<std::ctype<wchar_t>>(named_), how,
                                          conv::utf_to_utf<wchar_t>(begin, end));
    return conv::utf_to_utf<char>(wide);
  }

 private:
  std::locale named_;
};

// Text in a multibyte legacy encoding (Big5, GB18030, Shift_JIS, EUC-JP) converted one
// character at a time through the wide tables: the narrow ctype would change the trail bytes
// of double-byte characters that happen to be ASCII letters. A byte that starts no character,
// and a character whose other case the encoding cannot write, stay as they are.
class multibyte_converter final : public converter<char> {
 public:
  explicit multibyte_converter(const std::string& name) : named_(name.c_str()) {}

  std::string convert(converter_base::conversion_type how, const char* begin, const char* end,
                      int) const override {
    if (!changes_case(how)) return std::string(begin, end);
    const auto& codecvt = std::use_facet<std::codecvt<wchar_t, char, std::mbstate_t>>(named_);
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(named_);
    std::string result;
    result.reserve(static_cast<std::size_t>(end - begin));
    std::vector<char> encoded(static_cast<std::size_t>(std::max(codecvt.max_length(), 1)));
    std::mbstate_t in_state{};
    const char* p = begin;
    while (p != end) {
      wchar_t c = 0;
      wchar_t* c_end = nullptr;
      const char* next = nullptr;
      const auto decoded = codecvt.in(in_state, p, end, next, &c, &c + 1, c_end);
      if (decoded == std::codecvt_base::error || c_end != &c + 1 || next == p) {
        // Not a character: the byte is kept and decoding starts afresh after it.
        result += *p++;
        in_state = std::mbstate_t{};
        continue;
      }
      const wchar_t mapped = how == conv_upper ? ctype.toupper(c) : ctype.tolower(c);
      std::mbstate_t out_state{};
      const wchar_t* mapped_end = nullptr;
      char* encoded_end = nullptr;
      if (mapped != c &&
          codecvt.out(out_state, &mapped, &mapped + 1, mapped_end, encoded.data(),
                      encoded.data() + encoded.size(),
                      encoded_end) == std::codecvt_base::ok &&
          mapped_end == &mapped + 1)
        result.append(encoded.data(), encoded_end);
      else
        result.append(p, next);
      p = next;
    }
    return result;
  }

 private:
  std::locale named_;
};

bool has_multibyte_encoding(const std::string& name) {
  const std::locale named(name.c_str());
  return std::use_facet<std::codecvt<wchar_t, char, std::mbstate_t>>(named).max_length() > 1;
}

}  // namespace

std::locale add_converter(const std::locale& base, char_facet_t type, const std::string& name,
                          utf8_source utf) {
  switch (type) {
    case char_facet_t::narrow:
      if (utf != utf8_source::none) return std::locale(base, new utf8_converter(name));
      if (has_multibyte_encoding(name)) return std::locale(base, new multibyte_converter(name));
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
