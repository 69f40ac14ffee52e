// Definitions of basic_text_iprimitive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_TEXT_IPRIMITIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_TEXT_IPRIMITIVE_IPP

#include <quarn/archive/basic_text_iprimitive.hpp>
#include <quarn/archive/codecvt_null.hpp>
#include <quarn/archive/detail/input_error.hpp>
#include <quarn/archive/impl/base64.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>

#include <cstdint>
#include <string>

namespace quarn {
namespace archive {
namespace detail {

inline bool is_text_space(long c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether `c`, as a stream buffer returns it, is whitespace (and not the end of the stream).
template <class Traits>
bool is_space_read(typename Traits::int_type c) noexcept {
  return !Traits::eq_int_type(c, Traits::eof()) && is_text_space(static_cast<long>(Traits::to_char_type(c)));
}

// The `length` characters of a token, and the character after them that no number has.
template <class Char>
[[noreturn]] void refuse_token(const input_place& place, const char* text, std::size_t length, Char next) {
  std::basic_string<Char> found(text, text + length);
  found.push_back(next);
  throw_input_refused(place, found.data(), found.size(), "not a number");
}

// Reads a number of type Wide and checks that it is a value of Narrow.
template <class Narrow, class Wide, class Primitive>
Narrow load_narrowed(Primitive& primitive, Wide lowest, Wide highest) {
  const char* const what = value_name<Narrow>();
  char text[max_number_text];
  const std::size_t length = primitive.read_token(text, sizeof text, what);
  Wide value{};
  std::errc result = parse_number(text, text + length, value);
  if (result == std::errc() && (value < lowest || value > highest)) result = std::errc::result_out_of_range;
  if (result != std::errc()) primitive.refuse_number(text, length, result, what);
  return static_cast<Narrow>(value);
}

}  // namespace detail

template <class IStream>
basic_text_iprimitive<IStream>::basic_text_iprimitive(IStream& stream, bool no_codecvt)
    : is(stream),
      saved_flags_(stream.flags()),
      saved_precision_(stream.precision()),
      saved_locale_(stream.getloc()),
      locale_patched_(!no_codecvt),
      reader_(stream.rdbuf()) {
  if (locale_patched_) {
    // A failed sync only means the buffer cannot give back what it read ahead; the archive
    // reads from the buffer anyway, so the stream's state is left alone.
    if (is.rdbuf() != nullptr) is.rdbuf()->pubsync();
    is.imbue(std::locale(saved_locale_, new codecvt_null<char_type>));
  }
  is.unsetf(std::ios_base::boolalpha);
}

template <class IStream>
basic_text_iprimitive<IStream>::~basic_text_iprimitive() {
  try {
    if (locale_patched_) {
      if (is.rdbuf() != nullptr) is.rdbuf()->pubsync();
      is.imbue(saved_locale_);
    }
    is.precision(saved_precision_);
    is.flags(saved_flags_);
  } catch (...) {
  }
}

template <class IStream>
void basic_text_iprimitive<IStream>::check_stream(const char* what) const {
  if (is.fail() || !reader_.attached()) {
    detail::throw_stream_failed(detail::place_of<char_type>(what, reader_.consumed()));
  }
}

template <class IStream>
std::size_t basic_text_iprimitive<IStream>::read_token(char* text, std::size_t capacity, const char* what) {
  using traits = typename IStream::traits_type;
  check_stream(what);
  auto c = reader_.peek();
  while (detail::is_space_read<traits>(c)) c = reader_.next();
  const std::size_t start = reader_.consumed();
  std::size_t length = 0;
  for (; !traits::eq_int_type(c, traits::eof()); c = reader_.next()) {
    const char_type ch = traits::to_char_type(c);
    const long code = static_cast<long>(ch);
    if (detail::is_text_space(code) || ch == token_end_) break;
    // Numbers are ASCII; anything else, or a run longer than any number, is not one.
    if (code <= 0 || code > 127 || length == capacity) {
      detail::refuse_token(detail::place_of<char_type>(what, start), text, length, ch);
    }
    text[length++] = static_cast<char>(code);
  }
  if (length == 0) {
    if (traits::eq_int_type(c, traits::eof())) {
      detail::throw_input_ended(detail::place_of<char_type>(what, start), start);
    }
    // The delimiter that ends XML text, where a number belongs.
    detail::refuse_token(detail::place_of<char_type>(what, start), text, length, traits::to_char_type(c));
  }
  return length;
}

template <class IStream>
void basic_text_iprimitive<IStream>::refuse_number(const char* text, std::size_t length, std::errc result,
                                                   const char* what) const {
  detail::throw_input_refused(detail::place_of<char_type>(what, reader_.consumed() - length), text, length,
                              result == std::errc::result_out_of_range ? "out of range" : "not a number");
}

template <class IStream>
void basic_text_iprimitive<IStream>::read_characters(char_type* s, std::size_t count, const char* what) {
  check_stream(what);
  const std::size_t taken = reader_.take(s, count);
  if (taken != count) {
    const std::size_t end = reader_.consumed();
    detail::throw_input_ended(detail::place_of<char_type>(what, end - taken), end);
  }
}

template <class IStream>
void basic_text_iprimitive<IStream>::skip_separator() {
  reader_.take();
}

template <class IStream>
void basic_text_iprimitive<IStream>::load(bool& t) {
  load_number(t, detail::value_name<bool>());
}

template <class IStream>
void basic_text_iprimitive<IStream>::load(char& t) {
  // Written as signed or unsigned by the machine's char; either reads back to the same byte.
  t = detail::load_narrowed<char, std::int16_t>(*this, -128, 255);
}

template <class IStream>
void basic_text_iprimitive<IStream>::load(signed char& t) {
  t = detail::load_narrowed<signed char, std::int16_t>(*this, -128, 127);
}

template <class IStream>
void basic_text_iprimitive<IStream>::load(unsigned char& t) {
  t = detail::load_narrowed<unsigned char, std::uint16_t>(*this, 0, 255);
}

template <class IStream>
void basic_text_iprimitive<IStream>::load(wchar_t& t) {
  std::int32_t value;
  load_number(value, detail::value_name<wchar_t>());
  t = static_cast<wchar_t>(value);
}

template <class IStream>
void basic_text_iprimitive<IStream>::load_binary(void* address, std::size_t count) {
  if (count == 0) return;
  using traits = typename IStream::traits_type;
  const char* const what = "binary data";
  check_stream(what);
  const std::size_t start = reader_.consumed();
  auto next_value = [this, what, start]() -> unsigned int {
    auto c = reader_.take();
    while (detail::is_space_read<traits>(c)) c = reader_.take();
    if (traits::eq_int_type(c, traits::eof())) {
      detail::throw_input_ended(detail::place_of<char_type>(what, start), reader_.consumed());
    }
    const long code = static_cast<long>(traits::to_char_type(c));
    const int value = code < 0 || code > 127 ? -1 : detail::base64_value(static_cast<int>(code));
    if (value < 0) throw iterators::dataflow_exception(iterators::dataflow_exception::df_invalid_base64_character);
    return static_cast<unsigned int>(value);
  };
  auto* out = static_cast<unsigned char*>(address);
  unsigned int bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < count; ++i) {
    while (held < 8) {
      bits = (bits << 6) | next_value();
      held += 6;
    }
    held -= 8;
    out[i] = static_cast<unsigned char>(bits >> held);
    bits &= (1u << held) - 1;
  }
  // The rest of the last group and the padding, up to the next whitespace.
  for (auto c = reader_.take(); !traits::eq_int_type(c, traits::eof()); c = reader_.take()) {
    if (detail::is_text_space(static_cast<long>(traits::to_char_type(c)))) break;
  }
}

}  // namespace archive
}  // namespace quarn

#endif
