// utf_to_utf from each encoding: what it produces is valid in every other encoding, it goes
// round trips unchanged, and method_stop succeeds exactly when nothing had to be skipped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <string>

namespace conv = quarn::locale::conv;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

template <class CharIn>
void round_trip(const std::basic_string<CharIn>& input) {
  const std::u32string skipped = conv::utf_to_utf<char32_t>(input, conv::method_skip);
  bool stopped = false;
  try {
    check(conv::utf_to_utf<char32_t>(input, conv::method_stop) == skipped);
  } catch (const conv::conversion_error&) {
    stopped = true;
  }
  const std::string utf8 = conv::utf_to_utf<char>(skipped, conv::method_stop);
  const std::u16string utf16 = conv::utf_to_utf<char16_t>(utf8, conv::method_stop);
  const std::wstring wide = conv::utf_to_utf<wchar_t>(utf16, conv::method_stop);
  check(conv::utf_to_utf<char32_t>(wide, conv::method_stop) == skipped);
  check(conv::utf_to_utf<char32_t>(utf8, conv::method_stop) == skipped);
  if (!stopped) check(conv::utf_to_utf<CharIn>(skipped, conv::method_stop) == input);
}

template <class CharIn>
std::basic_string<CharIn> units(const std::uint8_t* data, std::size_t size) {
  std::basic_string<CharIn> text(size / sizeof(CharIn), CharIn());
  if (!text.empty()) std::memcpy(&text[0], data, text.size() * sizeof(CharIn));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says how to read the rest.
  const std::uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) round_trip(units<char>(data, size));
  if (mode == 1) round_trip(units<char16_t>(data, size));
  if (mode == 2) round_trip(units<char32_t>(data, size));
  return 0;
}
