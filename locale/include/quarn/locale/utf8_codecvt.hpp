// The UTF-8 codecvt facet: wchar_t streams read and write UTF-8 files.
//
//   std::wofstream out;
//   out.imbue(std::locale(std::locale::classic(), new quarn::locale::utf8_codecvt<wchar_t>));
//
// Ill-formed input stops reading with an error; a code point outside Unicode stops writing.
#ifndef QUARN_LOCALE_UTF8_CODECVT_HPP
#define QUARN_LOCALE_UTF8_CODECVT_HPP

#include <cstddef>
#include <quarn/locale/generic_codecvt.hpp>
#include <quarn/locale/utf.hpp>

namespace quarn {
namespace locale {

template <class CharType>
class utf8_codecvt : public generic_codecvt<CharType, utf8_codecvt<CharType>> {
 public:
  struct conversion_state {};

  explicit utf8_codecvt(std::size_t refs = 0)
      : generic_codecvt<CharType, utf8_codecvt<CharType>>(refs) {}

  static conversion_state initial_state(generic_codecvt_base::initial_convertion_state) { return {}; }
  static int max_encoding_length() { return 4; }

  static utf::code_point to_unicode(conversion_state&, const char*& begin, const char* end) {
    const char* p = begin;
    const utf::code_point c = utf::utf_traits<char>::decode(p, end);
    if (c != utf::illegal && c != utf::incomplete) begin = p;
    return c;
  }

  static utf::code_point from_unicode(conversion_state&, utf::code_point c, char* begin,
                                      const char* end) {
    if (!utf::is_valid_codepoint(c)) return utf::illegal;
    const int width = utf::utf_traits<char>::width(c);
    if (end - begin < width) return utf::incomplete;
    utf::utf_traits<char>::encode(c, begin);
    return static_cast<utf::code_point>(width);
  }
};

}  // namespace locale
}  // namespace quarn

#endif
