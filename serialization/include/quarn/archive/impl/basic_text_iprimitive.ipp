// Definitions of basic_text_iprimitive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_TEXT_IPRIMITIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_TEXT_IPRIMITIVE_IPP

#include <quarn/archive/basic_text_iprimitive.hpp>
#include <quarn/archive/codecvt_null.hpp>
#include <quarn/archive/impl/base64.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>

#include <cstdint>

namespace quarn {
namespace archive {
namespace detail {

inline bool is_text_space(long c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether `c`, as a stream buffer returns it, is whitespace (and not the end of the stream).
template <class Traits>
bool is_space_read(typename Traits::int_type c) noexcept {
  return !Traits::eq_int_type(c, Traits::eof()) && is_text_space(static_cast<long>(Traits::to_char_type(c)));
}

[[noreturn]] inline void input_error() {
  throw archive_exception(archive_exception::ex_input_stream_error);
}

// Reads a number of type Wide and checks that it is a value of Narrow.
template <class Narrow, class Wide, class Primitive>
Narrow load_narrowed(Primitive& primitive, Wide lowest, Wide highest) {
  Wide value;
  primitive.load(value);
  if (value < lowest || value > highest) input_error();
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
std::size_t basic_text_iprimitive<IStream>::read_token(char* text, std::size_t capacity) {
  using traits = typename IStream::traits_type;
  if (is.fail() || !reader_.attached()) detail::input_error();
  auto c = reader_.peek();
  while (detail::is_space_read<traits>(c)) c = reader_.next();
  std::size_t length = 0;
  while (!traits::eq_int_type(c, traits::eof())) {
    const long code = static_cast<long>(traits::to_char_type(c));
    if (detail::is_text_space(code) || traits::to_char_type(c) == token_end_) break;
    // Numbers are ASCII; anything else, or a run longer than any number, is not one.
    if (code <= 0 || code > 127 || length == capacity) detail::input_error();
    text[length++] = static_cast<char>(code);
    c = reader_.next();
  }
  if (length == 0) detail::input_error();
  reader_.count(length);
  return length;
}

template <class IStream>
void basic_text_iprimitive<IStream>::read_characters(char_type* s, std::size_t count) {
  if (!reader_.attached()) detail::input_error();
  const std::size_t taken = reader_.take(s, count);
  reader_.count(taken);
  if (taken != count) detail::input_error();
}

template <class IStream>
void basic_text_iprimitive<IStream>::skip_separator() {
  reader_.take();
}

template <class IStream>
void basic_text_iprimitive<IStream>::load(bool& t) {
  char text[detail::max_number_text];
  const std::size_t length = read_token(text, sizeof text);
  if (!detail::parse_number(text, text + length, t)) detail::input_error();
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
  load(value);
  t = static_cast<wchar_t>(value);
}

template <class IStream>
void basic_text_iprimitive<IStream>::load_binary(void* address, std::size_t count) {
  if (count == 0) return;
  using traits = typename IStream::traits_type;
  if (is.fail() || !reader_.attached()) detail::input_error();
  auto next_value = [this]() -> unsigned int {
    auto c = reader_.take();
    while (detail::is_space_read<traits>(c)) c = reader_.take();
    if (traits::eq_int_type(c, traits::eof())) detail::input_error();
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
  reader_.count(count);
  // The rest of the last group and the padding, up to the next whitespace.
  for (auto c = reader_.take(); !traits::eq_int_type(c, traits::eof()); c = reader_.take()) {
    if (detail::is_text_space(static_cast<long>(traits::to_char_type(c)))) break;
  }
}

}  // namespace archive
}  // namespace quarn

#endif
