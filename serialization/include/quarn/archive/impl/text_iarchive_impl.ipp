// Definitions of text_iarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_TEXT_IARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_TEXT_IARCHIVE_IMPL_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/text_iarchive.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quarn {
namespace archive {
namespace detail {

// A count read from the archive sizes memory only as far as data has actually arrived.
constexpr std::size_t string_chunk = 1 << 16;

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
  load(t.get());
}

template <class Archive>
void text_iarchive_impl<Archive>::load(serialization::item_version_type& t) {
  load(t.get());
}

template <class Archive>
void text_iarchive_impl<Archive>::load_characters(char* s, std::size_t size) {
  this->skip_separator();
  this->read_characters(s, size);
  s[size] = '\0';
}

template <class Archive>
void text_iarchive_impl<Archive>::load(char* s, std::size_t capacity) {
  std::size_t size = 0;
  load(size);
  if (size >= capacity) throw archive_exception(archive_exception::ex_array_size_too_short);
  load_characters(s, size);
}

template <class Archive>
void text_iarchive_impl<Archive>::load(wchar_t* ws, std::size_t capacity) {
  std::size_t size = 0;
  load(size);
  if (size >= capacity) throw archive_exception(archive_exception::ex_array_size_too_short);
  this->skip_separator();
  this->read_characters(reinterpret_cast<char*>(ws), size * sizeof(wchar_t));
  ws[size] = L'\0';
}

template <class Archive>
void text_iarchive_impl<Archive>::load(std::string& s) {
  std::size_t size = 0;
  load(size);
  this->skip_separator();
  s.clear();
  while (s.size() < size) {
    const std::size_t old_size = s.size();
    s.resize(old_size + std::min(size - old_size, detail::string_chunk));
    this->read_characters(&s[old_size], s.size() - old_size);
  }
}

template <class Archive>
void text_iarchive_impl<Archive>::load(std::wstring& ws) {
  std::size_t size = 0;
  load(size);
  if (size > std::numeric_limits<std::size_t>::max() / sizeof(wchar_t)) {
    throw archive_exception(archive_exception::ex_input_stream_error);
  }
  this->skip_separator();
  ws.clear();
  while (ws.size() < size) {
    const std::size_t old_size = ws.size();
    ws.resize(old_size + std::min(size - old_size, detail::string_chunk / sizeof(wchar_t)));
    this->read_characters(reinterpret_cast<char*>(&ws[old_size]), (ws.size() - old_size) * sizeof(wchar_t));
  }
}

}  // namespace archive
}  // namespace quarn

#endif
