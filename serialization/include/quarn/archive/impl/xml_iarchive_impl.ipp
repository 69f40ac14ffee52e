// Definitions of xml_iarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_XML_IARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_XML_IARCHIVE_IMPL_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/xml_text.hpp>
#include <quarn/archive/xml_archive_exception.hpp>
#include <quarn/archive/xml_iarchive.hpp>

#include <cstdint>
#include <cstring>

namespace quarn {
namespace archive {

template <class Archive>
xml_iarchive_impl<Archive>::xml_iarchive_impl(std::istream& stream, unsigned int flags)
    : basic_text_iprimitive<std::istream>(stream, (flags & omit_codecvt) != 0),
      basic_xml_iarchive<Archive>(flags),
      gimpl(new grammar_type) {
  this->end_tokens_at('<');
}

template <class Archive>
xml_iarchive_impl<Archive>::~xml_iarchive_impl() = default;

template <class Archive>
void xml_iarchive_impl<Archive>::init() {
  this->check_stream("XML declaration");
  gimpl->init(this->reader());
  // Compared before it is narrowed: a huge version must not wrap into an accepted one.
  if (gimpl->rv.version > QUARN_ARCHIVE_VERSION()) throw archive_exception(archive_exception::ex_unsupported_version);
  this->set_library_version(serialization::library_version_type(static_cast<std::uint16_t>(gimpl->rv.version)));
}

template <class Archive>
void xml_iarchive_impl<Archive>::load(version_type& t) {
  basic_text_iprimitive<std::istream>::load(t);
}

template <class Archive>
void xml_iarchive_impl<Archive>::load(serialization::item_version_type& t) {
  basic_text_iprimitive<std::istream>::load(t);
}

template <class Archive>
std::string xml_iarchive_impl<Archive>::load_text() {
  std::string s;
  if (!gimpl->parse_string(this->reader(), s)) throw xml_archive_exception(xml_archive_exception::xml_parsing_error);
  return s;
}

template <class Archive>
void xml_iarchive_impl<Archive>::load(std::string& s) {
  s = load_text();
}

template <class Archive>
void xml_iarchive_impl<Archive>::load(std::wstring& ws) {
  const std::string utf8 = load_text();
  ws = detail::from_utf8(utf8.data(), utf8.size());
}

template <class Archive>
void xml_iarchive_impl<Archive>::load(char* s, std::size_t capacity) {
  detail::copy_sized(load_text(), s, capacity);
}

template <class Archive>
void xml_iarchive_impl<Archive>::load(wchar_t* ws, std::size_t capacity) {
  const std::string utf8 = load_text();
  detail::copy_sized(detail::from_utf8(utf8.data(), utf8.size()), ws, capacity);
}

template <class Archive>
void xml_iarchive_impl<Archive>::load_override(class_name_type& t) {
  const std::string& name = gimpl->rv.class_name;
  if (name.size() > class_name_type::max_length) throw archive_exception(archive_exception::ex_class_name_too_long);
  char* buffer = t;
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
}

}  // namespace archive
}  // namespace quarn

#endif
