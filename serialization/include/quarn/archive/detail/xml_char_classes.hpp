// The characters the XML readers take as names, and the codes a character reference may
// stand for. The narrow reader takes exactly the names the writer writes (detail::xml_names);
// the wide reader takes the names of XML 1.0 (Appendix B classes, in libquarn_wserialization).
#ifndef QUARN_ARCHIVE_DETAIL_XML_CHAR_CLASSES_HPP
#define QUARN_ARCHIVE_DETAIL_XML_CHAR_CLASSES_HPP

#include <quarn/archive/detail/xml_names.hpp>

#include <cstdint>
#include <cwchar>

namespace quarn {
namespace archive {
namespace detail {

template <class C>
struct xml_char_classes;

template <>
struct xml_char_classes<char> {
  static bool name_head(char c) noexcept { return is_xml_name_head(static_cast<unsigned char>(c)); }
  static bool name_char(char c) noexcept { return is_xml_name_char(static_cast<unsigned char>(c)); }
  // A narrow archive holds bytes: a larger code is not truncated to its low byte.
  static bool holds(std::uint32_t code) noexcept { return code <= 0xFF; }
};

template <>
struct xml_char_classes<wchar_t> {
  static bool name_head(wchar_t c) noexcept;
  static bool name_char(wchar_t c) noexcept;
  static bool holds(std::uint32_t code) noexcept { return code <= static_cast<std::uint32_t>(WCHAR_MAX); }
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
