/*
 * Settles what the conversion loop needs beforehand: the input unit, judged by the charset's name
 * alone, and a descriptor, opened with the suffix where iconv takes it and plainly otherwise.
 */
#include "encoding/iconv_descriptor.hpp"

#include <quarn/locale/util.hpp>

namespace quarn {
namespace locale {
namespace conv {
namespace impl {

std::size_t code_unit_size(const std::string& charset) {
  const std::string name = util::normalize_encoding(charset);
  // Only a match at position 0 counts, so endings such as a byte order don't matter.
  const auto starts_with = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  // glibc's UNICODE, UNICODELITTLE and UNICODEBIG are UCS-2; WCHAR_T is UCS-4.
  for (const char* prefix : {"utf16", "ucs2", "unicode", "iso10646ucs2", "csunicode"})
    if (starts_with(prefix)) return 2;
  for (const char* prefix : {"utf32", "ucs4", "iso10646ucs4", "wchart"})
    if (starts_with(prefix)) return 4;
  // Multibyte charsets such as UTF-8 land here too.
  return 1;
}

iconv_descriptor open_iconv(const std::string& to, const std::string& from, const char* suffix) {
  if (*suffix != '\0' && to.find("//") == std::string::npos) {
    iconv_descriptor with_suffix((to + suffix).c_str(), from.c_str());
    if (with_suffix.is_open()) return with_suffix;
  }
  return iconv_descriptor(to.c_str(), from.c_str());
}

}  // namespace impl
}  // namespace conv
}  // namespace locale
}  // namespace quarn
