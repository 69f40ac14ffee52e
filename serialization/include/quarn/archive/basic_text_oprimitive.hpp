// Writes single values onto a text stream: numbers in locale-independent decimal, characters
// as numbers, raw bytes as base64. The stream's locale, format flags and precision are put
// back when the archive is destroyed.
#ifndef QUARN_ARCHIVE_BASIC_TEXT_OPRIMITIVE_HPP
#define QUARN_ARCHIVE_BASIC_TEXT_OPRIMITIVE_HPP

#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/detail/text_numbers.hpp>
#include <quarn/serialization/level.hpp>

#include <cstddef>
#include <ios>
#include <locale>
#include <type_traits>

namespace quarn {
namespace archive {

template <class OStream>
class QUARN_SERIALIZATION_DECL basic_text_oprimitive {
 public:
  using char_type = typename OStream::char_type;

  basic_text_oprimitive(const basic_text_oprimitive&) = delete;
  basic_text_oprimitive& operator=(const basic_text_oprimitive&) = delete;

  // Characters go out as numbers so that every value is a token of digits.
  void save(bool t);
  void save(char t);
  void save(signed char t);
  void save(unsigned char t);
  void save(wchar_t t);
  template <class T>
  void save(const T& t) {
    if constexpr (serialization::detail::is_token<T>::value) {
      save(static_cast<typename T::base_type>(t));
    } else {
      static_assert(std::is_arithmetic<T>::value, "not a primitive value");
      char text[detail::max_number_text] = {};
      write_number(text, detail::format_number(text, text + sizeof text, t));
    }
  }

  void put(char_type c);
  void put(const char* s);
  // The base64 lines of `count` bytes, each line after a line feed.
  void save_binary(const void* address, std::size_t count);

 protected:
  basic_text_oprimitive(OStream& os, bool no_codecvt);
  ~basic_text_oprimitive();

  // Throws "output stream error" when the stream has failed.
  void check_stream() const;
  void write_number(const char* first, const char* last);

  OStream& os;

 private:
  std::ios_base::fmtflags saved_flags_;
  std::streamsize saved_precision_;
  std::locale saved_locale_;
  bool locale_patched_;
  int uncaught_at_construction_;
};

}  // namespace archive
}  // namespace quarn

#endif
