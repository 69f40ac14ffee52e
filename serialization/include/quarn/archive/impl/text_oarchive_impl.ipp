// Definitions of text_oarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_TEXT_OARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_TEXT_OARCHIVE_IMPL_IPP

#include <quarn/archive/text_oarchive.hpp>

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace quarn {
namespace archive {

template <class Archive>
text_oarchive_impl<Archive>::text_oarchive_impl(std::ostream& stream, unsigned int flags)
    : basic_text_oprimitive<std::ostream>(stream, (flags & omit_codecvt) != 0),
      basic_text_oarchive<Archive>(flags) {}

template <class Archive>
void text_oarchive_impl<Archive>::save(const version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const serialization::item_version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
template <class Char>
void text_oarchive_impl<Archive>::save_characters(const Char* s, std::size_t length) {
  save(length);
  this->newtoken();
  this->check_stream();
  os.write(reinterpret_cast<const char*>(s), static_cast<std::streamsize>(length * sizeof(Char)));
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const char* s) {
  save_characters(s, std::strlen(s));
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const std::string& s) {
  save_characters(s.data(), s.size());
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const wchar_t* ws) {
  save_characters(ws, std::wcslen(ws));
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const std::wstring& ws) {
  save_characters(ws.data(), ws.size());
}

template <class Archive>
void text_oarchive_impl<Archive>::save_binary(const void* address, std::size_t count) {
  this->put('\n');
  this->end_preamble();
  basic_text_oprimitive<std::ostream>::save_binary(address, count);
  this->newline();
}

}  // namespace archive
}  // namespace quarn

#endif
