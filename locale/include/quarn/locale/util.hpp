// Building blocks for codecvt facets and backends: per-code-point converters between a narrow
// encoding and Unicode, the facets built on them, and the information facet's installer.
//
//   std::locale loc = quarn::locale::util::create_simple_codecvt(std::locale::classic(), "KOI8-R",
//                                                                quarn::locale::char_facet_t::wide);
//   std::wofstream out;
//   out.imbue(loc);   // writes wchar_t text as KOI8-R bytes
#ifndef QUARN_LOCALE_UTIL_HPP
#define QUARN_LOCALE_UTIL_HPP

#include <cstdint>
#include <locale>
#include <memory>
#include <quarn/core/string_view.hpp>
#include <quarn/locale/categories.hpp>
#include <quarn/locale/utf.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>
#include <vector>

namespace quarn {
namespace locale {
namespace util {

// Lower-case ASCII letters and digits of `encoding`, everything else dropped:
// "UTF-8", "utf8" and "Utf_8" all give "utf8".
QUARN_LOCALE_DECL std::string normalize_encoding(core::string_view encoding);

// The thirty single-byte encodings that simple_converter handles, normalised and sorted.
QUARN_LOCALE_DECL std::vector<std::string> get_simple_encodings();

// Converts one character at a time between a narrow encoding and Unicode code points. The
// class itself is the ASCII converter.
class QUARN_LOCALE_DECL base_converter {
 public:
  static constexpr std::uint32_t cp_illegal = utf::illegal;
  static constexpr std::uint32_t cp_incomplete = utf::incomplete;

  virtual ~base_converter();
  // The longest character in bytes.
  virtual int max_char_length() const;
  // Whether one instance may convert in several threads at once.
  virtual bool thread_safe_flag() const;
  // A converter of the same kind and state, owned by the caller.
  virtual base_converter* clone_converter() const;
  // One character from [begin, end): its code point with `begin` moved past it, or
  // cp_illegal / cp_incomplete.
  virtual std::uint32_t decode_code_point(const char*& begin, const char* end);
  // Writes `code_point` into [begin, end): the number of bytes, or cp_illegal (not
  // representable) / cp_incomplete (no room).
  virtual std::uint32_t encode_code_point(std::uint32_t code_point, char* begin, const char* end);
};

QUARN_LOCALE_DECL std::unique_ptr<base_converter> create_utf8_converter();
QUARN_LOCALE_DECL base_converter* create_utf8_converter_new_ptr();

// A table-driven converter for one of the simple encodings, or null for any other name.
// Throws conv::invalid_charset_error when the platform cannot convert an accepted name.
QUARN_LOCALE_DECL std::unique_ptr<base_converter> create_simple_converter(const std::string& encoding);
QUARN_LOCALE_DECL base_converter* create_simple_converter_new_ptr(const std::string& encoding);

// `base` with a UTF-8 codecvt for `type` (narrow or wide); any other type gives `base`.
QUARN_LOCALE_DECL std::locale create_utf8_codecvt(const std::locale& base, char_facet_t type);
// `base` with the codecvt of a simple encoding; throws conv::invalid_charset_error for others.
QUARN_LOCALE_DECL std::locale create_simple_codecvt(const std::locale& base,
                                                    const std::string& encoding,
                                                    char_facet_t type);
// `base` with a codecvt over `converter` (the ASCII converter when null), which the facet then
// owns. Any type but narrow or wide gives `base` and leaves the converter with the argument.
QUARN_LOCALE_DECL std::locale create_codecvt(const std::locale& base,
                                             std::unique_ptr<base_converter> converter,
                                             char_facet_t type);

// `base` with an information facet describing the locale name `name`.
QUARN_LOCALE_DECL std::locale create_info(const std::locale& base, const std::string& name);

// The default locale name: the first non-empty of LC_ALL, LC_CTYPE and LANG, else "C". The
// flag has no effect on this platform.
QUARN_LOCALE_DECL std::string get_system_locale(bool use_utf8_on_windows = false);

}  // namespace util

// A converter for a double-byte encoding through iconv, or null if the platform cannot
// convert it.
QUARN_LOCALE_DECL std::unique_ptr<util::base_converter> create_iconv_converter(
    const std::string& encoding);

}  // namespace locale
}  // namespace quarn

#endif
