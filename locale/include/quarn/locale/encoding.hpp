// Conversion between named charsets and UTF-8 or wide (UTF-32) strings, through the platform's
// iconv. The charset names are iconv's ("ISO-8859-1", "KOI8-R", "EUC-JP" ...).
//
//   std::string utf8 = quarn::locale::conv::to_utf<char>(latin1_text, "ISO-8859-1");
//   std::wstring wide = quarn::locale::conv::to_utf<wchar_t>(koi8_text, "KOI8-R");
//   std::string koi8 = quarn::locale::conv::from_utf(wide, "KOI8-R", quarn::locale::conv::method_stop);
//   std::string sjis = quarn::locale::conv::between(eucjp_text, "SHIFT_JIS", "EUC-JP");
//
// A charset the platform does not know throws invalid_charset_error before anything is
// converted; input that cannot be converted is dropped (method_skip) or throws
// conversion_error (method_stop). Each call uses its own descriptor: any thread may call.
// For many conversions with one charset, make a converter once (detail::make_utf_encoder ...).
#ifndef QUARN_LOCALE_ENCODING_HPP
#define QUARN_LOCALE_ENCODING_HPP

#include <memory>
#include <quarn/core/string_view.hpp>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace conv {

// [begin, end) in `charset` to UTF-8 (char) or UTF-32 (wchar_t).
template <class CharType>
std::basic_string<CharType> to_utf(const char* begin, const char* end, const std::string& charset,
                                   method_type how = default_method);
template <>
QUARN_LOCALE_DECL std::string to_utf<char>(const char* begin, const char* end,
                                           const std::string& charset, method_type how);
template <>
QUARN_LOCALE_DECL std::wstring to_utf<wchar_t>(const char* begin, const char* end,
                                               const std::string& charset, method_type how);

// UTF-8 (char) or UTF-32 (wchar_t) in [begin, end) to `charset`.
template <class CharType>
std::string from_utf(const CharType* begin, const CharType* end, const std::string& charset,
                     method_type how = default_method);
template <>
QUARN_LOCALE_DECL std::string from_utf<char>(const char* begin, const char* end,
                                             const std::string& charset, method_type how);
template <>
QUARN_LOCALE_DECL std::string from_utf<wchar_t>(const wchar_t* begin, const wchar_t* end,
                                                const std::string& charset, method_type how);

// [begin, end) in `source_charset` to `target_charset`.
QUARN_LOCALE_DECL std::string between(const char* begin, const char* end,
                                      const std::string& target_charset,
                                      const std::string& source_charset,
                                      method_type how = default_method);

// Whole strings: std::string, std::string_view, quarn::core::string_view and C strings all
// convert to the view.
template <class CharType>
std::basic_string<CharType> to_utf(core::string_view text, const std::string& charset,
                                   method_type how = default_method) {
  return to_utf<CharType>(text.data(), text.data() + text.size(), charset, how);
}

template <class CharType>
std::string from_utf(core::basic_string_view<CharType> text, const std::string& charset,
                     method_type how = default_method) {
  return from_utf<CharType>(text.data(), text.data() + text.size(), charset, how);
}

inline std::string from_utf(const std::string& text, const std::string& charset,
                            method_type how = default_method) {
  return from_utf<char>(text.data(), text.data() + text.size(), charset, how);
}

inline std::string from_utf(const std::wstring& text, const std::string& charset,
                            method_type how = default_method) {
  return from_utf<wchar_t>(text.data(), text.data() + text.size(), charset, how);
}

inline std::string between(core::string_view text, const std::string& target_charset,
                           const std::string& source_charset, method_type how = default_method) {
  return between(text.data(), text.data() + text.size(), target_charset, source_charset, how);
}

namespace detail {

// Which implementation converts; both values select iconv, the only one in this build.
enum class conv_backend { automatic = 0, iconv = 1 };

// A converter that keeps its iconv descriptor open between calls. One object must not be
// used by two threads at once.
template <class CharIn, class CharOut>
class QUARN_SYMBOL_VISIBLE charset_converter {
 public:
  virtual ~charset_converter() = default;
  virtual std::basic_string<CharOut> convert(const CharIn* begin, const CharIn* end) = 0;
  std::basic_string<CharOut> convert(core::basic_string_view<CharIn> text) {
    return convert(text.data(), text.data() + text.size());
  }
};

template <class CharType>
using utf_encoder = charset_converter<char, CharType>;
template <class CharType>
using utf_decoder = charset_converter<CharType, char>;
using narrow_converter = charset_converter<char, char>;

// charset to UTF-8 (char) or UTF-32 (wchar_t).
template <class CharType>
std::unique_ptr<utf_encoder<CharType>> make_utf_encoder(const std::string& charset,
                                                        method_type how,
                                                        conv_backend impl = conv_backend::automatic);
template <>
QUARN_LOCALE_DECL std::unique_ptr<utf_encoder<char>> make_utf_encoder<char>(
    const std::string& charset, method_type how, conv_backend impl);
template <>
QUARN_LOCALE_DECL std::unique_ptr<utf_encoder<wchar_t>> make_utf_encoder<wchar_t>(
    const std::string& charset, method_type how, conv_backend impl);

// UTF-8 (char) or UTF-32 (wchar_t) to charset.
template <class CharType>
std::unique_ptr<utf_decoder<CharType>> make_utf_decoder(const std::string& charset,
                                                        method_type how,
                                                        conv_backend impl = conv_backend::automatic);
template <>
QUARN_LOCALE_DECL std::unique_ptr<utf_decoder<char>> make_utf_decoder<char>(
    const std::string& charset, method_type how, conv_backend impl);
template <>
QUARN_LOCALE_DECL std::unique_ptr<utf_decoder<wchar_t>> make_utf_decoder<wchar_t>(
    const std::string& charset, method_type how, conv_backend impl);

// source to target.
QUARN_LOCALE_DECL std::unique_ptr<narrow_converter> make_narrow_converter(
    const std::string& source, const std::string& target, method_type how,
    conv_backend impl = conv_backend::automatic);

}  // namespace detail
}  // namespace conv
}  // namespace locale
}  // namespace quarn

#endif
