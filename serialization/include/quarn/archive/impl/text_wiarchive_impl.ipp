// Definitions of text_wiarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_TEXT_WIARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_TEXT_WIARCHIVE_IMPL_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/archive/text_wiarchive.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace quarn {
namespace archive {
namespace detail {

// A string's characters are read in pieces, so that its length takes memory only as its
// characters arrive.
constexpr std::size_t wide_string_piece = std::size_t(1) << 14;

}  // namespace detail

template <class Archive>
text_wiarchive_impl<Archive>::text_wiarchive_impl(std::wistream& stream, unsigned int flags)
    : basic_text_iprimitive<std::wistream>(stream, (flags & omit_codecvt) != 0),
      basic_text_iarchive<Archive>(flags) {}

template <class Archive>
void text_wiarchive_impl<Archive>::init() {
  basic_text_iarchive<Archive>::init();
}

template <class Archive>
void text_wiarchive_impl<Archive>::load(version_type& t) {
  basic_text_iprimitive<std::wistream>::load(t);
}

template <class Archive>
void text_wiarchive_impl<Archive>::load(serialization::item_version_type& t) {
  basic_text_iprimitive<std::wistream>::load(t);
}

template <class Archive>
std::size_t text_wiarchive_impl<Archive>::load_length() {
  std::size_t size = 0;
  this->load_number(size, "string length");
  if (size > std::numeric_limits<std::size_t>::max() / sizeof(wchar_t)) {
    const std::string text = std::to_string(size);
    this->refuse_number(text.data(), text.size(), std::errc::result_out_of_range, "string length");
  }
  this->skip_separator();
  return size;
}

template <class Archive>
void text_wiarchive_impl<Archive>::read_narrowed(char* s, std::size_t count, const char* what) {
  wchar_t piece[256];
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(count - done, sizeof piece / sizeof *piece);
    this->read_characters(piece, n, what);
    for (std::size_t i = 0; i < n; ++i) {
      const char c = is.narrow(piece[i], '\0');
      if (c == '\0' && piece[i] != L'\0') {
        throw iterators::dataflow_exception(iterators::dataflow_exception::df_invalid_conversion);
      }
      s[done + i] = c;
    }
    done += n;
  }
}

template <class Archive>
void text_wiarchive_impl<Archive>::load_characters(char* s, std::size_t size, const char* what) {
  this->skip_separator();
  read_narrowed(s, size, what);
  s[size] = '\0';
}

template <class Archive>
void text_wiarchive_impl<Archive>::load(std::string& s) {
  const std::size_t size = load_length();
  s.clear();
  while (s.size() < size) {
    const std::size_t old_size = s.size();
    s.resize(old_size + std::min(size - old_size, detail::wide_string_piece));
    read_narrowed(&s[old_size], s.size() - old_size, "string");
  }
}

template <class Archive>
void text_wiarchive_impl<Archive>::load(std::wstring& ws) {
  const std::size_t size = load_length();
  ws.clear();
  while (ws.size() < size) {
    const std::size_t old_size = ws.size();
    ws.resize(old_size + std::min(size - old_size, detail::wide_string_piece));
    this->read_characters(&ws[old_size], ws.size() - old_size, "string");
  }
}

template <class Archive>
void text_wiarchive_impl<Archive>::load(char* s, std::size_t capacity) {
  std::size_t size = 0;
  this->load_number(size, "string length");
  if (size >= capacity) throw archive_exception(archive_exception::ex_array_size_too_short);
  load_characters(s, size, "string");
}

template <class Archive>
void text_wiarchive_impl<Archive>::load(wchar_t* ws, std::size_t capacity) {
  std::size_t size = 0;
  this->load_number(size, "string length");
  if (size >= capacity) throw archive_exception(archive_exception::ex_array_size_too_short);
  this->skip_separator();
  this->read_characters(ws, size, "string");
  ws[size] = L'\0';
}

}  // namespace archive
}  // namespace quarn

#endif
