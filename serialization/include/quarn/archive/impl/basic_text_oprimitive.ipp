// Definitions of basic_text_oprimitive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_TEXT_OPRIMITIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_TEXT_OPRIMITIVE_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_text_oprimitive.hpp>
#include <quarn/archive/codecvt_null.hpp>
#include <quarn/archive/impl/base64.hpp>

#include <cstdint>
#include <exception>
#include <type_traits>

namespace quarn {
namespace archive {

template <class OStream>
basic_text_oprimitive<OStream>::basic_text_oprimitive(OStream& stream, bool no_codecvt)
    : os(stream),
      saved_flags_(stream.flags()),
      saved_precision_(stream.precision()),
      saved_locale_(stream.getloc()),
      locale_patched_(!no_codecvt),
      uncaught_at_construction_(std::uncaught_exceptions()) {
  if (locale_patched_) {
    os.flush();
    // Imbuing the stream imbues its buffer too.
    os.imbue(std::locale(saved_locale_, new codecvt_null<char_type>));
  }
  os.unsetf(std::ios_base::boolalpha);
}

template <class OStream>
basic_text_oprimitive<OStream>::~basic_text_oprimitive() {
  try {
    if (std::uncaught_exceptions() == uncaught_at_construction_) os.put(os.widen('\n'));
    os.flush();
  } catch (...) {
  }
  try {
    if (locale_patched_) os.imbue(saved_locale_);
    os.precision(saved_precision_);
    os.flags(saved_flags_);
  } catch (...) {
  }
}

template <class OStream>
void basic_text_oprimitive<OStream>::check_stream() const {
  if (os.fail()) throw archive_exception(archive_exception::ex_output_stream_error);
}

template <class OStream>
void basic_text_oprimitive<OStream>::write_number(const char* first, const char* last) {
  check_stream();
  if constexpr (std::is_same<char_type, char>::value) {
    os.write(first, last - first);
  } else {
    for (; first != last; ++first) os.put(os.widen(*first));
  }
}

template <class OStream>
void basic_text_oprimitive<OStream>::save(bool t) {
  check_stream();
  os.put(os.widen(t ? '1' : '0'));
}

template <class OStream>
void basic_text_oprimitive<OStream>::save(char t) {
  save(static_cast<std::int16_t>(t));
}

template <class OStream>
void basic_text_oprimitive<OStream>::save(signed char t) {
  save(static_cast<std::int16_t>(t));
}

template <class OStream>
void basic_text_oprimitive<OStream>::save(unsigned char t) {
  save(static_cast<std::uint16_t>(t));
}

template <class OStream>
void basic_text_oprimitive<OStream>::save(wchar_t t) {
  save(static_cast<std::int32_t>(t));
}

template <class OStream>
void basic_text_oprimitive<OStream>::put(char_type c) {
  check_stream();
  os.put(c);
}

template <class OStream>
void basic_text_oprimitive<OStream>::put(const char* s) {
  for (; *s != '\0'; ++s) os.put(os.widen(*s));
}

template <class OStream>
void basic_text_oprimitive<OStream>::save_binary(const void* address, std::size_t count) {
  if (count == 0) return;
  put(os.widen('\n'));
  detail::base64_encode(static_cast<const unsigned char*>(address), count, [this](char c) {
    os.put(os.widen(c));
  });
}

}  // namespace archive
}  // namespace quarn

#endif
