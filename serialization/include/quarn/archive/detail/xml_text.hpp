// Character content of XML archives: the five escapes, and wide text carried as UTF-8 through
// the library's own facet whatever the global locale says.
#ifndef QUARN_ARCHIVE_DETAIL_XML_TEXT_HPP
#define QUARN_ARCHIVE_DETAIL_XML_TEXT_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/utf8_codecvt_facet.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/detail/codecvt_convert.hpp>

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <locale>
#include <string>

namespace quarn {
namespace archive {
namespace detail {

// The entity written for `c`, or null for a character written as it is.
inline const char* xml_entity_of(char c) noexcept {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return nullptr;
  }
}

[[noreturn]] inline void invalid_conversion() {
  throw iterators::dataflow_exception(iterators::dataflow_exception::df_invalid_conversion);
}

using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

inline const wide_codecvt& utf8_facet() {
  static const std::locale utf8(std::locale::classic(), new utf8_codecvt_facet);
  return std::use_facet<wide_codecvt>(utf8);
}

// A value above 0x7FFFFFFF has no UTF-8 form that reads back, so it is refused here rather
// than written as bytes that later fail to load.
inline std::string to_utf8(const wchar_t* ws, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<std::uint32_t>(ws[i]) > 0x7FFFFFFFu) invalid_conversion();
  }
  std::string utf8;
  char buffer[256];
  if (quarn::detail::codecvt_convert(utf8_facet(), ws, ws + length, buffer, sizeof buffer, utf8,
                                     quarn::detail::codecvt_passes::repeated) != std::codecvt_base::ok) {
    invalid_conversion();
  }
  return utf8;
}

inline std::wstring from_utf8(const char* s, std::size_t length) {
  std::wstring wide;
  wchar_t buffer[256];
  if (quarn::detail::codecvt_convert(utf8_facet(), s, s + length, buffer, sizeof buffer / sizeof *buffer, wide,
                                     quarn::detail::codecvt_passes::repeated) != std::codecvt_base::ok) {
    invalid_conversion();
  }
  return wide;
}

// Copies a loaded string into room for `capacity` characters with the terminator.
template <class Char>
void copy_sized(const std::basic_string<Char>& loaded, Char* s, std::size_t capacity) {
  if (loaded.size() >= capacity) throw archive_exception(archive_exception::ex_array_size_too_short);
  loaded.copy(s, loaded.size());
  s[loaded.size()] = Char();
}

// Whether a tag name read from a document is `name`, which the program gives in UTF-8.
inline bool same_name(const std::string& tag, const char* name) { return tag == name; }
inline bool same_name(const std::wstring& tag, const char* name) {
  return tag == from_utf8(name, std::char_traits<char>::length(name));
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
