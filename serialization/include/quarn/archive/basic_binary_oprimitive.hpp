// Writes single values as their native bytes straight into a stream buffer, with no separators:
// the fastest and most compact form, readable only where type sizes and byte order match.
#ifndef QUARN_ARCHIVE_BASIC_BINARY_OPRIMITIVE_HPP
#define QUARN_ARCHIVE_BASIC_BINARY_OPRIMITIVE_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/detail/buffer_areas.hpp>
#include <quarn/serialization/level.hpp>

#include <cstddef>
#include <limits>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string>
#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive, class Elem, class Tr>
class QUARN_SERIALIZATION_DECL basic_binary_oprimitive {
 public:
  basic_binary_oprimitive(const basic_binary_oprimitive&) = delete;
  basic_binary_oprimitive& operator=(const basic_binary_oprimitive&) = delete;

  // Arithmetic values as their bytes; the engine's tokens as the integer they hold.
  template <class T>
  void save(const T& t) {
    if constexpr (serialization::detail::is_token<T>::value) {
      save(static_cast<typename T::base_type>(t));
    } else {
      static_assert(std::is_arithmetic<T>::value, "not a primitive value");
      save_binary(&t, sizeof t);
    }
  }
  void save(bool t);
  void save(const serialization::collection_size_type& t);
  void save(const serialization::item_version_type& t);
  // Strings: the length as 8 bytes, then the characters; wide ones as 4-byte units.
  void save(const std::string& s);
  void save(const std::wstring& ws);
  void save(const char* s);
  void save(const wchar_t* ws);
  // The bytes alone; the reader must know how many. Inline, as every value comes this way.
  void save_binary(const void* address, std::size_t count) {
    const auto* bytes = static_cast<const Elem*>(address);
    std::size_t units = count / sizeof(Elem);
    if (detail::buffer_areas<Elem, Tr>::put(m_sb, bytes, units)) return;
    while (units > 0) {
      constexpr auto most = std::size_t(std::numeric_limits<std::streamsize>::max());
      const auto chunk = static_cast<std::streamsize>(units < most ? units : most);
      if (m_sb.sputn(bytes, chunk) != chunk) throw archive_exception(archive_exception::ex_output_stream_error);
      bytes += chunk;
      units -= static_cast<std::size_t>(chunk);
    }
  }

  // Writes the type sizes and the byte-order marker that the reader checks.
  void init();

 protected:
  basic_binary_oprimitive(std::basic_streambuf<Elem, Tr>& sb, bool no_codecvt);
  ~basic_binary_oprimitive();

 private:
  template <class Char>
  void save_characters(const Char* s, std::size_t length);

  std::basic_streambuf<Elem, Tr>& m_sb;
  std::locale archive_locale;
  bool locale_patched;
};

}  // namespace archive
}  // namespace quarn

#endif
