// Reads single values from a text stream, the counterpart of basic_text_oprimitive. Every
// number is one whitespace-delimited token that must parse completely and fit its type; a
// malformed or truncated archive ends in archive_exception, never in a wrong value, and the
// exception says what was read, at which character, and what was found there.
#ifndef QUARN_ARCHIVE_BASIC_TEXT_IPRIMITIVE_HPP
#define QUARN_ARCHIVE_BASIC_TEXT_IPRIMITIVE_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/detail/stream_reader.hpp>
#include <quarn/archive/detail/text_numbers.hpp>
#include <quarn/archive/detail/value_names.hpp>
#include <quarn/serialization/level.hpp>

#include <cstddef>
#include <ios>
#include <locale>
#include <system_error>
#include <type_traits>

namespace quarn {
namespace archive {

template <class IStream>
class QUARN_SERIALIZATION_DECL basic_text_iprimitive {
 public:
  using char_type = typename IStream::char_type;

  basic_text_iprimitive(const basic_text_iprimitive&) = delete;
  basic_text_iprimitive& operator=(const basic_text_iprimitive&) = delete;

  void load(bool& t);
  void load(char& t);
  void load(signed char& t);
  void load(unsigned char& t);
  void load(wchar_t& t);
  template <class T>
  void load(T& t) {
    if constexpr (serialization::detail::is_token<T>::value) {
      load_number(t.get(), detail::value_name<T>());
    } else {
      load_number(t, detail::value_name<T>());
    }
  }
  // Reads one number; `what` names it if it cannot be read ("class version", "string length").
  template <class T>
  void load_number(T& t, const char* what) {
    static_assert(std::is_arithmetic<T>::value, "not a primitive value");
    char text[detail::max_number_text];
    const std::size_t length = read_token(text, sizeof text, what);
    const std::errc result = detail::parse_number(text, text + length, t);
    if (result != std::errc()) refuse_number(text, length, result, what);
  }

  void load_binary(void* address, std::size_t count);

  // How many more characters, up to `wanted`, the stream is known to hold, for sizing memory
  // ahead of the data that a count announces. A stream that cannot seek knows only what it has
  // buffered; with `read_ahead` the archive then reads on until it has seen `wanted`
  // characters or the end. It keeps them for its own reads, so a stream the archive shares
  // with other readers loses the characters read ahead of the archive's end.
  std::size_t available(std::size_t wanted, bool read_ahead) { return reader_.available(wanted, read_ahead); }
  // How many characters the archive has taken from the stream so far: a load that leaves it
  // unchanged read nothing.
  std::size_t consumed() const noexcept { return reader_.consumed(); }

  // Skips whitespace and reads the following run of non-whitespace characters into `text`,
  // leaving the delimiter in the stream; returns its length. Throws "input stream error",
  // naming `what`, at the end of the stream or for a run that cannot be a number.
  std::size_t read_token(char* text, std::size_t capacity, const char* what);
  // The number `what` read as the `length` characters of `text` did not parse to `result`.
  [[noreturn]] void refuse_number(const char* text, std::size_t length, std::errc result,
                                  const char* what) const;
  // Reads exactly `count` characters of `what` or throws "input stream error".
  void read_characters(char_type* s, std::size_t count, const char* what);
  // Consumes the one character that separates a length from the characters it counts.
  void skip_separator();

 protected:
  basic_text_iprimitive(IStream& is, bool no_codecvt);
  ~basic_text_iprimitive();

  // The stream's characters as the archive takes them.
  detail::stream_reader<char_type, typename IStream::traits_type>& reader() noexcept { return reader_; }
  // Numbers end at `c` too (XML text ends where the next tag starts).
  void end_tokens_at(char_type c) noexcept { token_end_ = c; }
  // Throws "input stream error" about `what` if the stream has failed or has no buffer.
  void check_stream(const char* what) const;

  IStream& is;

 private:
  std::ios_base::fmtflags saved_flags_;
  std::streamsize saved_precision_;
  std::locale saved_locale_;
  bool locale_patched_;
  detail::stream_reader<char_type, typename IStream::traits_type> reader_;
  char_type token_end_ = char_type(' ');
};

}  // namespace archive
}  // namespace quarn

#endif
