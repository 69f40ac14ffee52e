// Definitions of xml_woarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_XML_WOARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_XML_WOARCHIVE_IMPL_IPP

#include <quarn/archive/detail/utf8_codecvt_facet.hpp>
#include <quarn/archive/detail/xml_text.hpp>
#include <quarn/archive/xml_woarchive.hpp>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <exception>
#include <locale>

namespace quarn {
namespace archive {

template <class Archive>
xml_woarchive_impl<Archive>::xml_woarchive_impl(std::wostream& stream, unsigned int flags)
    : basic_text_oprimitive<std::wostream>(stream, true),
      basic_xml_oarchive<Archive>(flags),
      uncaught_at_construction_(std::uncaught_exceptions()) {
  if ((flags & omit_codecvt) == 0) {
    os.flush();
    os.imbue(std::locale(os.getloc(), new detail::utf8_codecvt_facet));
  }
}

template <class Archive>
bool xml_woarchive_impl<Archive>::ending_normally() const noexcept {
  return std::uncaught_exceptions() == uncaught_at_construction_;
}

template <class Archive>
void xml_woarchive_impl<Archive>::put(const char* s) {
  const std::wstring wide = detail::from_utf8(s, std::strlen(s));
  os.write(wide.data(), static_cast<std::streamsize>(wide.size()));
}

template <class Archive>
void xml_woarchive_impl<Archive>::save(const version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
void xml_woarchive_impl<Archive>::save(const serialization::item_version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
void xml_woarchive_impl<Archive>::save_escaped(const wchar_t* ws, std::size_t length) {
  this->check_stream();
  for (std::size_t i = 0; i < length; ++i) {
    // The UTF-8 facet would write such a value as bytes that no reader takes back.
    if (static_cast<std::uint32_t>(ws[i]) > 0x7FFFFFFFu) detail::invalid_conversion();
    const char* entity = ws[i] < 0x80 ? detail::xml_entity_of(static_cast<char>(ws[i])) : nullptr;
    if (entity != nullptr) {
      for (; *entity != '\0'; ++entity) os.put(static_cast<wchar_t>(*entity));
    } else {
      os.put(ws[i]);
    }
  }
}

template <class Archive>
void xml_woarchive_impl<Archive>::save_escaped(const char* s) {
  const std::wstring wide = detail::from_utf8(s, std::strlen(s));
  save_escaped(wide.data(), wide.size());
}

template <class Archive>
void xml_woarchive_impl<Archive>::save(const char* s) {
  this->end_preamble();
  save_escaped(s);
}

template <class Archive>
void xml_woarchive_impl<Archive>::save(const std::string& s) {
  this->end_preamble();
  const std::wstring wide = detail::from_utf8(s.data(), s.size());
  save_escaped(wide.data(), wide.size());
}

template <class Archive>
void xml_woarchive_impl<Archive>::save(const wchar_t* ws) {
  this->end_preamble();
  save_escaped(ws, std::wcslen(ws));
}

template <class Archive>
void xml_woarchive_impl<Archive>::save(const std::wstring& ws) {
  this->end_preamble();
  save_escaped(ws.data(), ws.size());
}

template <class Archive>
void xml_woarchive_impl<Archive>::save_binary(const void* address, std::size_t count) {
  this->end_preamble();
  basic_text_oprimitive<std::wostream>::save_binary(address, count);
  this->block_written();
}

}  // namespace archive
}  // namespace quarn

#endif
