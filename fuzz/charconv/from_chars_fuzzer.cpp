// from_chars on arbitrary bytes: it stays inside the input and, where the C library's grammar
// agrees with ours, gives the same float and double as strtof/strtod. The first byte picks the
// format; the rest is the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <quarn/charconv/from_chars.hpp>
#include <string>

namespace {

using quarn::charconv::chars_format;

// Texts where strtod reads exactly what our decimal grammar matched: no leading blanks or
// '+', no hexadecimal or special values.
bool c_grammar_agrees(const char* first, const char* last) {
  if (first == last) return false;
  for (const char* p = first; p != last; ++p) {
    const char c = *p;
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return false;
  }
  return *first != '+';
}

template <class T>
T c_parse(const std::string& text);
template <>
float c_parse<float>(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);
}
template <>
double c_parse<double>(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

template <class T>
void check(const char* first, const char* last, chars_format fmt) {
  T value = 0;
  const auto r = quarn::charconv::from_chars_erange(first, last, value, fmt);
  if (r.ptr < first || r.ptr > last) std::abort();
  if (r.ec == std::errc::invalid_argument) {
    if (r.ptr != first) std::abort();
    return;
  }
  if (fmt != chars_format::general || !c_grammar_agrees(first, r.ptr)) return;
  // strtod sees exactly the matched text.
  const T expected = c_parse<T>(std::string(first, r.ptr));
  if (std::memcmp(&expected, &value, sizeof value) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const chars_format formats[] = {chars_format::general, chars_format::scientific,
                                         chars_format::fixed, chars_format::hex};
  const chars_format fmt = formats[data[0] % 4];
  // A copy of exactly the input bytes, so that any read past the end is caught.
  char* text = new char[size - 1];
  std::memcpy(text, data + 1, size - 1);
  check<float>(text, text + size - 1, fmt);
  check<double>(text, text + size - 1, fmt);
  long double wide = 0;
  const auto r = quarn::charconv::from_chars(text, text + size - 1, wide, fmt);
  if (r.ptr < text || r.ptr > text + size - 1) std::abort();
  delete[] text;
  return 0;
}
