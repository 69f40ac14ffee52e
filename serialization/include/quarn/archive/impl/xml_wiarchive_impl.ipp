// Definitions of xml_wiarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_XML_WIARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_XML_WIARCHIVE_IMPL_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/utf8_codecvt_facet.hpp>
#include <quarn/archive/detail/xml_text.hpp>
#include <quarn/archive/xml_archive_exception.hpp>
#include <quarn/archive/xml_wiarchive.hpp>

#include <cstdint>
#include <cstring>
#include <locale>

namespace quarn {
namespace archive {

template <class Archive>
xml_wiarchive_impl<Archive>::xml_wiarchive_impl(std::wistream& stream, unsigned int flags)
    : basic_text_iprimitive<std::wistream>(stream, true),
      basic_xml_iarchive<Archive>(flags),
      gimpl(new grammar_type) {
  if ((flags & omit_codecvt) == 0) {
    if (is.rdbuf() != nullptr) is.rdbuf()->pubsync();
    is.imbue(std::locale(is.getloc(), new detail::utf8_codecvt_facet));
  }
  this->end_tokens_at(L'<');
}

template <class Archive>
xml_wiarchive_impl<Archive>::~xml_wiarchive_impl() = default;

template <class Archive>
void xml_wiarchive_impl<Archive>::init() {
  this->check_stream("XML declaration");
  gimpl->init(this->reader());
  if (gimpl->rv.version > QUARN_ARCHIVE_VERSION()) throw archive_exception(archive_exception::ex_unsupported_version);
  this->set_library_version(serialization::library_version_type(static_cast<std::uint16_t>(gimpl->rv.version)));
}

template <class Archive>
void xml_wiarchive_impl<Archive>::load(version_type& t) {
  basic_text_iprimitive<std::wistream>::load(t);
}

template <class Archive>
void xml_wiarchive_impl<Archive>::load(serialization::item_version_type& t) {
  basic_text_iprimitive<std::wistream>::load(t);
}

template <class Archive>
std::wstring xml_wiarchive_impl<Archive>::load_text() {
  std::wstring s;
  if (!gimpl->parse_string(this->reader(), s)) throw xml_archive_exception(xml_archive_exception::xml_parsing_error);
  return s;
}

template <class Archive>
void xml_wiarchive_impl<Archive>::load(std::string& s) {
  const std::wstring wide = load_text();
  s = detail::to_utf8(wide.data(), wide.size());
}

template <class Archive>
void xml_wiarchive_impl<Archive>::load(std::wstring& ws) {
  ws = load_text();
}

template <class Archive>
void xml_wiarchive_impl<Archive>::load(char* s, std::size_t capacity) {
  const std::wstring wide = load_text();
  detail::copy_sized(detail::to_utf8(wide.data(), wide.size()), s, capacity);
}

template <class Archive>
void xml_wiarchive_impl<Archive>::load(wchar_t* ws, std::size_t capacity) {
  detail::copy_sized(load_text(), ws, capacity);
}

template <class Archive>
void xml_wiarchive_impl<Archive>::load_override(class_name_type& t) {
  const std::wstring& wide = gimpl->rv.class_name;
  const std::string name = detail::to_utf8(wide.data(), wide.size());
  if (name.size() > class_name_type::max_length) throw archive_exception(archive_exception::ex_class_name_too_long);
  char* buffer = t;
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
}

}  // namespace archive
}  // namespace quarn

#endif
