// The element names the XML archives write and read: a first character that XML lets a name
// start with (a letter, '_', ':' or any byte of a multi-byte UTF-8 character), then those,
// digits, '-' and '.'.
#ifndef QUARN_ARCHIVE_DETAIL_XML_NAMES_HPP
#define QUARN_ARCHIVE_DETAIL_XML_NAMES_HPP

namespace quarn {
namespace archive {
namespace detail {

inline bool is_xml_name_head(unsigned char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 128;
}

inline bool is_xml_name_char(unsigned char c) noexcept {
  return is_xml_name_head(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

inline bool is_xml_name(const char* name) noexcept {
  if (!is_xml_name_head(static_cast<unsigned char>(*name))) return false;
  for (++name; *name != '\0'; ++name) {
    if (!is_xml_name_char(static_cast<unsigned char>(*name))) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
