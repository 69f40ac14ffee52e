// Definitions of xml_oarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_XML_OARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_XML_OARCHIVE_IMPL_IPP

#include <quarn/archive/detail/utf8_codecvt_facet.hpp>
#include <quarn/archive/detail/xml_text.hpp>
#include <quarn/archive/xml_oarchive.hpp>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>

namespace quarn {
namespace archive {

template <class Archive>
xml_oarchive_impl<Archive>::xml_oarchive_impl(std::ostream& stream, unsigned int flags)
    : basic_text_oprimitive<std::ostream>(stream, (flags & omit_codecvt) != 0),
      basic_xml_oarchive<Archive>(flags),
      uncaught_at_construction_(std::uncaught_exceptions()) {}

template <class Archive>
bool xml_oarchive_impl<Archive>::ending_normally() const noexcept {
  return std::uncaught_exceptions() == uncaught_at_construction_;
}

template <class Archive>
void xml_oarchive_impl<Archive>::save(const version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
void xml_oarchive_impl<Archive>::save(const serialization::item_version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
void xml_oarchive_impl<Archive>::save_escaped(const char* s, std::size_t length) {
  this->check_stream();
  for (std::size_t i = 0; i < length; ++i) {
    const char* entity = detail::xml_entity_of(s[i]);
    if (entity != nullptr) {
      os << entity;
    } else {
      os.put(s[i]);
    }
  }
}

template <class Archive>
void xml_oarchive_impl<Archive>::save_escaped(const char* s) {
  save_escaped(s, std::strlen(s));
}

template <class Archive>
void xml_oarchive_impl<Archive>::save(const char* s) {
  this->end_preamble();
  save_escaped(s, std::strlen(s));
}

template <class Archive>
void xml_oarchive_impl<Archive>::save(const std::string& s) {
  this->end_preamble();
  save_escaped(s.data(), s.size());
}

template <class Archive>
void xml_oarchive_impl<Archive>::save_wide(const wchar_t* ws, std::size_t length) {
  this->end_preamble();
  const std::string utf8 = detail::to_utf8(ws, length);
  save_escaped(utf8.data(), utf8.size());
}

template <class Archive>
void xml_oarchive_impl<Archive>::save(const wchar_t* ws) {
  save_wide(ws, std::wcslen(ws));
}

template <class Archive>
void xml_oarchive_impl<Archive>::save(const std::wstring& ws) {
  save_wide(ws.data(), ws.size());
}

template <class Archive>
void xml_oarchive_impl<Archive>::save_binary(const void* address, std::size_t count) {
  this->end_preamble();
  basic_text_oprimitive<std::ostream>::save_binary(address, count);
  this->block_written();
}

}  // namespace archive
}  // namespace quarn

#endif
