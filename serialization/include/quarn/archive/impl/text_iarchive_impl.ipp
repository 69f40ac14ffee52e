// Definitions of text_iarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_TEXT_IARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_TEXT_IARCHIVE_IMPL_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/text_iarchive.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace quarn {
namespace archive {
namespace detail {

// A count read from the archive sizes memory only as far as data has actually arrived.
constexpr std::size_t string_chunk = 1 << 16;

// A string is its length, a separator, then its characters as raw bytes.
template <class Char, class Archive>
void load_c_string(Archive& ar, Char* s, std::size_t capacity) {
  std::size_t size = 0;
  ar.load_number(size, "string length");
  if (size >= capacity) throw archive_exception(archive_exception::ex_array_size_too_short);
  ar.skip_separator();
  ar.read_characters(reinterpret_cast<char*>(s), size * sizeof(Char), "string");
  s[size] = Char();
}

template <class Char, class Archive>
void load_string(Archive& ar, std::basic_string<Char>& s) {
  std::size_t size = 0;
  ar.load_number(size, "string length");
  if (size > std::numeric_limits<std::size_t>::max() / sizeof(Char)) {
    const std::string text = std::to_string(size);
    ar.refuse_number(text.data(), text.size(), std::errc::result_out_of_range, "string length");
  }
  ar.skip_separator();
  s.clear();
  while (s.size() < size) {
    const std::size_t old_size = s.size();
    s.resize(old_size + std::min(size - old_size, string_chunk / sizeof(Char)));
    ar.read_characters(reinterpret_cast<char*>(&s[old_size]), (s.size() - old_size) * sizeof(Char), "string");
  }
}

}  // namespace detail

template <class Archive>
text_iarchive_impl<Archive>::text_iarchive_impl(std::istream& stream, unsigned int flags)
    : basic_text_iprimitive<std::istream>(stream, (flags & omit_codecvt) != 0),
      basic_text_iarchive<Archive>(flags) {}

template <class Archive>
void text_iarchive_impl<Archive>::init() {
  basic_text_iarchive<Archive>::init();
}

template <class Archive>
void text_iarchive_impl<Archive>::load(version_type& t) {
  basic_text_iprimitive<std::istream>::load(t);
}

template <class Archive>
void text_iarchive_impl<Archive>::load(serialization::item_version_type& t) {
  basic_text_iprimitive<std::istream>::load(t);
}

template <class Archive>
void text_iarchive_impl<Archive>::load_characters(char* s, std::size_t size, const char* what) {
  this->skip_separator();
  this->read_characters(s, size, what);
  s[size] = '\0';
}

template <class Archive>
void text_iarchive_impl<Archive>::load(char* s, std::size_t capacity) {
  detail::load_c_string(*this, s, capacity);
}

template <class Archive>
void text_iarchive_impl<Archive>::load(wchar_t* ws, std::size_t capacity) {
  detail::load_c_string(*this, ws, capacity);
}

template <class Archive>
void text_iarchive_impl<Archive>::load(std::string& s) {
  detail::load_string(*this, s);
}

template <class Archive>
void text_iarchive_impl<Archive>::load(std::wstring& ws) {
  detail::load_string(*this, ws);
}

}  // namespace archive
}  // namespace quarn

#endif
