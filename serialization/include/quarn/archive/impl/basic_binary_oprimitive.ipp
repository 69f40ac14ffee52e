// Definitions of basic_binary_oprimitive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_BINARY_OPRIMITIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_BINARY_OPRIMITIVE_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_binary_oprimitive.hpp>
#include <quarn/archive/codecvt_null.hpp>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <vector>

namespace quarn {
namespace archive {

template <class Archive, class Elem, class Tr>
basic_binary_oprimitive<Archive, Elem, Tr>::basic_binary_oprimitive(std::basic_streambuf<Elem, Tr>& sb,
                                                                     bool no_codecvt)
    : m_sb(sb), archive_locale(sb.getloc()), locale_patched(!no_codecvt) {
  if (locale_patched) {
    m_sb.pubsync();
    // The locale owns the facet, so a copy of it that outlives the archive stays valid.
    m_sb.pubimbue(std::locale(archive_locale, new codecvt_null<Elem>));
  }
}

template <class Archive, class Elem, class Tr>
basic_binary_oprimitive<Archive, Elem, Tr>::~basic_binary_oprimitive() {
  try {
    m_sb.pubsync();
    if (locale_patched) m_sb.pubimbue(archive_locale);
  } catch (...) {
  }
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::init() {
  const unsigned char sizes[] = {sizeof(int), sizeof(long), sizeof(float), sizeof(double)};
  save_binary(sizes, sizeof sizes);
  save(int(1));
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::save(bool t) {
  const unsigned char byte = t ? 1 : 0;
  save_binary(&byte, 1);
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::save(const serialization::collection_size_type& t) {
  save(static_cast<std::uint64_t>(t));
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::save(const serialization::item_version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive, class Elem, class Tr>
template <class Char>
void basic_binary_oprimitive<Archive, Elem, Tr>::save_characters(const Char* s, std::size_t length) {
  save(static_cast<std::uint64_t>(length));
  if constexpr (sizeof(Char) == 1 || sizeof(Char) == sizeof(std::uint32_t)) {
    save_binary(s, length * sizeof(Char));
  } else {
    std::vector<std::uint32_t> units(s, s + length);
    save_binary(units.data(), units.size() * sizeof(std::uint32_t));
  }
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::save(const std::string& s) {
  save_characters(s.data(), s.size());
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::save(const std::wstring& ws) {
  save_characters(ws.data(), ws.size());
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::save(const char* s) {
  save_characters(s, std::strlen(s));
}

template <class Archive, class Elem, class Tr>
void basic_binary_oprimitive<Archive, Elem, Tr>::save(const wchar_t* ws) {
  save_characters(ws, std::wcslen(ws));
}

}  // namespace archive
}  // namespace quarn

#endif
