// Definitions of text_woarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_TEXT_WOARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_TEXT_WOARCHIVE_IMPL_IPP

#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/archive/text_woarchive.hpp>

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace quarn {
namespace archive {

template <class Archive>
text_woarchive_impl<Archive>::text_woarchive_impl(std::wostream& stream, unsigned int flags)
    : basic_text_oprimitive<std::wostream>(stream, (flags & omit_codecvt) != 0),
      basic_text_oarchive<Archive>(flags) {}

template <class Archive>
void text_woarchive_impl<Archive>::save(const version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
void text_woarchive_impl<Archive>::save(const serialization::item_version_type& t) {
  save(static_cast<std::uint32_t>(t));
}

template <class Archive>
void text_woarchive_impl<Archive>::save_narrow(const char* s, std::size_t length) {
  save(length);
  this->newtoken();
  this->check_stream();
  for (std::size_t i = 0; i < length; ++i) {
    const wchar_t wide = os.widen(s[i]);
    // Written only if it reads back as the same character.
    if (s[i] != '\0' && os.narrow(wide, '\0') != s[i]) {
      throw iterators::dataflow_exception(iterators::dataflow_exception::df_invalid_conversion);
    }
    os.put(wide);
  }
}

template <class Archive>
void text_woarchive_impl<Archive>::save_wide(const wchar_t* ws, std::size_t length) {
  save(length);
  this->newtoken();
  this->check_stream();
  os.write(ws, static_cast<std::streamsize>(length));
}

template <class Archive>
void text_woarchive_impl<Archive>::save(const char* s) {
  save_narrow(s, std::strlen(s));
}

template <class Archive>
void text_woarchive_impl<Archive>::save(const std::string& s) {
  save_narrow(s.data(), s.size());
}

template <class Archive>
void text_woarchive_impl<Archive>::save(const wchar_t* ws) {
  save_wide(ws, std::wcslen(ws));
}

template <class Archive>
void text_woarchive_impl<Archive>::save(const std::wstring& ws) {
  save_wide(ws.data(), ws.size());
}

template <class Archive>
void text_woarchive_impl<Archive>::save_binary(const void* address, std::size_t count) {
  this->put(L'\n');
  this->end_preamble();
  basic_text_oprimitive<std::wostream>::save_binary(address, count);
  this->newline();
}

}  // namespace archive
}  // namespace quarn

#endif
