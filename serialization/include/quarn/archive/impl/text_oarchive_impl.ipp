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
void text_oarchive_impl<Archive>::save(const char* s) {
  const std::size_t length = std::strlen(s);
  save(length);
  this->newtoken();
  this->check_stream();
  os.write(s, static_cast<std::streamsize>(length));
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const std::string& s) {
  save(s.size());
  this->newtoken();
  this->check_stream();
  os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const wchar_t* ws) {
  const std::size_t length = std::wcslen(ws);
  save(length);
  this->newtoken();
  this->check_stream();
  os.write(reinterpret_cast<const char*>(ws), static_cast<std::streamsize>(length * sizeof(wchar_t)));
}

template <class Archive>
void text_oarchive_impl<Archive>::save(const std::wstring& ws) {
  save(ws.size());
  this->newtoken();
  this->check_stream();
  os.write(reinterpret_cast<const char*>(ws.data()), static_cast<std::streamsize>(ws.size() * sizeof(wchar_t)));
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
