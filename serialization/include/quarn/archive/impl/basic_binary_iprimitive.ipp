// Definitions of basic_binary_iprimitive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_BINARY_IPRIMITIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_BINARY_IPRIMITIVE_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_binary_iprimitive.hpp>
#include <quarn/archive/codecvt_null.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace quarn {
namespace archive {
namespace detail {

// A string is read in pieces of this many bytes, so that a length read from the archive
// takes memory only as its characters arrive.
constexpr std::size_t binary_string_piece = std::size_t(1) << 16;

// A header byte that must hold the size of this machine's type.
template <class Primitive>
void check_native(Primitive& p, unsigned char expected, const char* what) {
  unsigned char stored = 0;
  p.load_binary(&stored, 1, what);
  if (stored != expected) throw archive_exception(archive_exception::ex_incompatible_native_format, what);
}

}  // namespace detail

template <class Archive, class Elem, class Tr>
basic_binary_iprimitive<Archive, Elem, Tr>::basic_binary_iprimitive(std::basic_streambuf<Elem, Tr>& sb,
                                                                     bool no_codecvt)
    : m_sb(sb), archive_locale(sb.getloc()), locale_patched(!no_codecvt), reader_(&sb) {
  if (locale_patched) {
    m_sb.pubsync();
    m_sb.pubimbue(std::locale(archive_locale, new codecvt_null<Elem>));
  }
}

template <class Archive, class Elem, class Tr>
basic_binary_iprimitive<Archive, Elem, Tr>::~basic_binary_iprimitive() {
  try {
    m_sb.pubsync();
    if (locale_patched) m_sb.pubimbue(archive_locale);
  } catch (...) {
  }
}

template <class Archive, class Elem, class Tr>
void basic_binary_iprimitive<Archive, Elem, Tr>::init() {
  detail::check_native(*this, sizeof(int), "size of int");
  detail::check_native(*this, sizeof(long), "size of long");
  detail::check_native(*this, sizeof(float), "size of float");
  detail::check_native(*this, sizeof(double), "size of double");
  int endian = 0;
  load_number(endian, "endian setting");
  if (endian != 1) throw archive_exception(archive_exception::ex_incompatible_native_format, "endian setting");
}

template <class Archive, class Elem, class Tr>
int basic_binary_iprimitive<Archive, Elem, Tr>::next_byte() {
  const auto c = reader_.take();
  if (Tr::eq_int_type(c, Tr::eof())) return -1;
  return static_cast<unsigned char>(Tr::to_char_type(c));
}

template <class Archive, class Elem, class Tr>
bool basic_binary_iprimitive<Archive, Elem, Tr>::skip_byte(unsigned char byte) {
  const auto c = reader_.peek();
  if (Tr::eq_int_type(c, Tr::eof()) || static_cast<unsigned char>(Tr::to_char_type(c)) != byte) return false;
  next_byte();
  return true;
}

template <class Archive, class Elem, class Tr>
void basic_binary_iprimitive<Archive, Elem, Tr>::load(bool& t) {
  unsigned char byte = 0;
  load_binary(&byte, 1, detail::value_name<bool>());
  t = byte != 0;
}

template <class Archive, class Elem, class Tr>
std::size_t basic_binary_iprimitive<Archive, Elem, Tr>::load_length(std::size_t unit_size) {
  const char* const what = "string length";
  std::uint64_t length = 0;
  load_number(length, what);
  if (length > std::numeric_limits<std::size_t>::max() / unit_size) {
    const std::string text = std::to_string(length);
    detail::throw_input_refused(detail::place_of<Elem>(what, reader_.consumed() - sizeof length), text.data(),
                                text.size(), "out of range");
  }
  return static_cast<std::size_t>(length);
}

template <class Archive, class Elem, class Tr>
template <class Char>
void basic_binary_iprimitive<Archive, Elem, Tr>::load_units(Char* s, std::size_t count) {
  const char* const what = "string";
  if constexpr (sizeof(Char) == 1 || sizeof(Char) == sizeof(std::uint32_t)) {
    load_binary(s, count * sizeof(Char), what);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t unit = 0;
      load_number(unit, what);
      s[i] = static_cast<Char>(unit);
    }
  }
}

template <class Archive, class Elem, class Tr>
template <class Char>
void basic_binary_iprimitive<Archive, Elem, Tr>::load_string(std::basic_string<Char>& s) {
  const std::size_t size = load_length(sizeof(std::uint32_t));
  s.clear();
  while (s.size() < size) {
    const std::size_t old_size = s.size();
    s.resize(old_size + std::min(size - old_size, detail::binary_string_piece / sizeof(Char)));
    load_units(&s[old_size], s.size() - old_size);
  }
}

template <class Archive, class Elem, class Tr>
template <class Char>
void basic_binary_iprimitive<Archive, Elem, Tr>::load_c_string(Char* s, std::size_t capacity) {
  const std::size_t size = load_length(sizeof(std::uint32_t));
  if (size >= capacity) throw archive_exception(archive_exception::ex_array_size_too_short);
  load_units(s, size);
  s[size] = Char();
}

template <class Archive, class Elem, class Tr>
void basic_binary_iprimitive<Archive, Elem, Tr>::load(std::string& s) {
  load_string(s);
}

template <class Archive, class Elem, class Tr>
void basic_binary_iprimitive<Archive, Elem, Tr>::load(std::wstring& ws) {
  load_string(ws);
}

template <class Archive, class Elem, class Tr>
void basic_binary_iprimitive<Archive, Elem, Tr>::load(char* s, std::size_t capacity) {
  load_c_string(s, capacity);
}

template <class Archive, class Elem, class Tr>
void basic_binary_iprimitive<Archive, Elem, Tr>::load(wchar_t* ws, std::size_t capacity) {
  load_c_string(ws, capacity);
}

}  // namespace archive
}  // namespace quarn

#endif
