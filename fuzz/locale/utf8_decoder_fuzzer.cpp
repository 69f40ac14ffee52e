// The UTF-8 decoder, the UTF-8 converter and the UTF-8 codecvt facet must agree on any bytes,
// and valid text must come back unchanged through the encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <locale>
#include <quarn/locale/utf.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <quarn/locale/util.hpp>
#include <string>

namespace utf = quarn::locale::utf;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Exposes the protected conversions of the facet.
struct open_facet : quarn::locale::utf8_codecvt<wchar_t> {
  using quarn::locale::utf8_codecvt<wchar_t>::do_in;
  using quarn::locale::utf8_codecvt<wchar_t>::do_length;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const char* const begin = input.data();
  const char* const end = begin + input.size();
  static const auto converter = quarn::locale::util::create_utf8_converter();
  static open_facet facet;

  const char* p = begin;
  std::wstring decoded;
  std::string reencoded;
  bool valid = true;
  while (p != end) {
    const char* start = p;
    const char* converter_cursor = p;
    const utf::code_point c = utf::utf_traits<char>::decode(p, end);
    check(p > start && p <= end);
    const std::uint32_t by_converter = converter->decode_code_point(converter_cursor, end);
    check(by_converter == c);
    if (c == utf::illegal || c == utf::incomplete) {
      check(converter_cursor == start);
      valid = false;
      break;
    }
    check(utf::is_valid_codepoint(c));
    check(converter_cursor == p);
    check(utf::utf_traits<char>::width(c) == p - start);
    decoded += static_cast<wchar_t>(c);
    char out[4];
    char* out_end = utf::utf_traits<char>::encode(c, out);
    reencoded.append(out, out_end);
  }
  if (valid) check(reencoded == input);

  // The facet stops where the decoder stopped and reads the same characters before it.
  std::mbstate_t state{};
  std::wstring by_facet(input.size(), L'\0');
  const char* from_next = nullptr;
  wchar_t* to_next = nullptr;
  wchar_t* const to = by_facet.empty() ? nullptr : &by_facet[0];
  facet.do_in(state, begin, end, from_next, to, to + by_facet.size(), to_next);
  by_facet.resize(static_cast<std::size_t>(to_next - to));
  check(by_facet == decoded);
  check(facet.do_length(state, begin, end, input.size()) == static_cast<int>(reencoded.size()));
  return 0;
}
