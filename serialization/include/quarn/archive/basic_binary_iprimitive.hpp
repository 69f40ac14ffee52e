// Reads single values back as native bytes from a stream buffer, the counterpart of
// basic_binary_oprimitive. A value cut short by the end of the input is "input stream error",
// which names the value and the byte where it began.
#ifndef QUARN_ARCHIVE_BASIC_BINARY_IPRIMITIVE_HPP
#define QUARN_ARCHIVE_BASIC_BINARY_IPRIMITIVE_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/detail/input_error.hpp>
#include <quarn/archive/detail/stream_reader.hpp>
#include <quarn/archive/detail/value_names.hpp>
#include <quarn/serialization/level.hpp>

#include <cstddef>
#include <locale>
#include <streambuf>
#include <string>
#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive, class Elem, class Tr>
class QUARN_SERIALIZATION_DECL basic_binary_iprimitive {
 public:
  basic_binary_iprimitive(const basic_binary_iprimitive&) = delete;
  basic_binary_iprimitive& operator=(const basic_binary_iprimitive&) = delete;

  template <class T>
  void load(T& t) {
    if constexpr (serialization::detail::is_token<T>::value) {
      load_number(t.get(), detail::value_name<T>());
    } else {
      load_number(t, detail::value_name<T>());
    }
  }
  // Reads one number; `what` names it if the input ends before it ("class version").
  template <class T>
  void load_number(T& t, const char* what) {
    static_assert(std::is_arithmetic<T>::value, "not a primitive value");
    load_binary(&t, sizeof t, what);
  }
  // Any byte but 0 is true: a bool never holds another value.
  void load(bool& t);
  void load(std::string& s);
  void load(std::wstring& ws);
  // Loads a string into `s`, which has room for `capacity` characters with the terminator;
  // a longer string throws "array size too short" and leaves `s` untouched.
  void load(char* s, std::size_t capacity);
  void load(wchar_t* ws, std::size_t capacity);
  template <std::size_t N>
  void load(char (&s)[N]) {
    load(s, N);
  }
  template <std::size_t N>
  void load(wchar_t (&ws)[N]) {
    load(ws, N);
  }
  // A bare pointer does not tell how much room is behind it: pass the capacity instead.
  template <class C, std::enable_if_t<std::is_same<C, char>::value || std::is_same<C, wchar_t>::value, int> = 0>
  void load(C*&) = delete;
  void load_binary(void* address, std::size_t count) { load_binary(address, count, "binary data"); }
  // Inline, as every value comes this way; `what` names the bytes if the input ends before
  // them.
  void load_binary(void* address, std::size_t count, const char* what) {
    const std::size_t units = count / sizeof(Elem);
    const std::size_t taken = reader_.take(static_cast<Elem*>(address), units);
    if (taken != units) {
      const std::size_t end = reader_.consumed();
      detail::throw_input_ended(detail::place_of<Elem>(what, end - taken), end);
    }
  }

  // Reads and checks the type sizes and the byte-order marker.
  void init();

  // How many more bytes, up to `wanted`, the input is known to hold (see stream_reader).
  std::size_t available(std::size_t wanted, bool read_ahead) { return reader_.available(wanted, read_ahead); }
  // How many bytes the archive has taken so far.
  std::size_t consumed() const noexcept { return reader_.consumed(); }

  // The next byte, or -1 at the end of the input.
  int next_byte();
  // Takes the next byte if it is `byte`.
  bool skip_byte(unsigned char byte);

 protected:
  basic_binary_iprimitive(std::basic_streambuf<Elem, Tr>& sb, bool no_codecvt);
  ~basic_binary_iprimitive();

  // The length of a string; the units it counts must be in the input.
  std::size_t load_length(std::size_t unit_size);

 private:
  template <class Char>
  void load_units(Char* s, std::size_t count);
  template <class Char>
  void load_string(std::basic_string<Char>& s);
  template <class Char>
  void load_c_string(Char* s, std::size_t capacity);

  std::basic_streambuf<Elem, Tr>& m_sb;
  std::locale archive_locale;
  bool locale_patched;
  detail::stream_reader<Elem, Tr> reader_;
};

}  // namespace archive
}  // namespace quarn

#endif
