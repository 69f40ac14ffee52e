// Conversion between the Unicode encodings, without iconv: UTF-8 in char, UTF-16 in char16_t,
// UTF-32 in char32_t and wchar_t (32 bits on the supported platforms).
//
//   std::u32string wide = quarn::locale::conv::utf_to_utf<char32_t>("gr\xC3\xBC\xC3\x9F");
//   std::string back = quarn::locale::conv::utf_to_utf<char>(wide);
//
// Ill-formed input is dropped (method_skip, the default) or throws conversion_error
// (method_stop). Skipping drops the maximal ill-formed subpart of a sequence, so a valid
// character right after a broken one survives.
#ifndef QUARN_LOCALE_ENCODING_UTF_HPP
#define QUARN_LOCALE_ENCODING_UTF_HPP

#include <quarn/core/string_view.hpp>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/utf.hpp>
#include <string>
#include <string_view>

namespace quarn {
namespace locale {
namespace conv {

template <class CharOut, class CharIn>
std::basic_string<CharOut> utf_to_utf(const CharIn* begin, const CharIn* end,
                                      method_type how = default_method) {
  using in_traits = utf::utf_traits<CharIn>;
  using out_traits = utf::utf_traits<CharOut>;
  std::basic_string<CharOut> result;
  result.reserve(static_cast<std::size_t>(end - begin));
  // Characters collect in a small buffer that is appended when full: cheaper than growing the
  // string one unit at a time.
  constexpr int chunk = 256;
  CharOut buffer[chunk + out_traits::max_width];
  CharOut* out = buffer;
  while (begin != end) {
    const utf::code_point c = in_traits::decode(begin, end);
    if (c == utf::illegal || c == utf::incomplete) {
      if (how == method_stop) throw conversion_error();
      continue;
    }
    out = out_traits::encode(c, out);
    if (out - buffer >= chunk) {
      result.append(buffer, static_cast<std::size_t>(out - buffer));
      out = buffer;
    }
  }
  result.append(buffer, static_cast<std::size_t>(out - buffer));
  return result;
}

template <class CharOut, class CharIn>
std::basic_string<CharOut> utf_to_utf(const CharIn* text, method_type how = default_method) {
  return utf_to_utf<CharOut>(text, text + std::char_traits<CharIn>::length(text), how);
}

template <class CharOut, class CharIn, class Traits, class Alloc>
std::basic_string<CharOut> utf_to_utf(const std::basic_string<CharIn, Traits, Alloc>& text,
                                      method_type how = default_method) {
  return utf_to_utf<CharOut>(text.data(), text.data() + text.size(), how);
}

template <class CharOut, class CharIn, class Traits>
std::basic_string<CharOut> utf_to_utf(std::basic_string_view<CharIn, Traits> text,
                                      method_type how = default_method) {
  return utf_to_utf<CharOut>(text.data(), text.data() + text.size(), how);
}

template <class CharOut, class CharIn>
std::basic_string<CharOut> utf_to_utf(core::basic_string_view<CharIn> text,
                                      method_type how = default_method) {
  return utf_to_utf<CharOut>(text.data(), text.data() + text.size(), how);
}

}  // namespace conv
}  // namespace locale
}  // namespace quarn

#endif
