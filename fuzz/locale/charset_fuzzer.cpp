// Whole-string conversions through iconv with both methods: method_stop either throws
// conversion_error or gives what method_skip gives, and text that converted one way without
// loss converts back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <quarn/locale/encoding.hpp>
#include <string>

namespace conv = quarn::locale::conv;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const char* const charsets[] = {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "WINDOWS-1252",
                                "CP1255", "EUC-JP", "SHIFT_JIS", "GBK", "ISO-2022-JP",
                                "UTF-16", "UTF-8", "US-ASCII"};

template <class Convert>
void both_methods(Convert convert) {
  const auto skipped = convert(conv::method_skip);
  try {
    check(convert(conv::method_stop) == skipped);
  } catch (const conv::conversion_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* charset = charsets[data[0] % (sizeof(charsets) / sizeof(charsets[0]))];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  both_methods([&](conv::method_type how) { return conv::to_utf<char>(text, charset, how); });
  both_methods([&](conv::method_type how) { return conv::to_utf<wchar_t>(text, charset, how); });
  both_methods([&](conv::method_type how) { return conv::from_utf(text, charset, how); });
  std::wstring wide(text.size() / sizeof(wchar_t), L'\0');
  if (!wide.empty()) std::memcpy(&wide[0], text.data(), wide.size() * sizeof(wchar_t));
  both_methods([&](conv::method_type how) { return conv::from_utf(wide, charset, how); });

  try {
    const std::string utf8 = conv::to_utf<char>(text, charset, conv::method_stop);
    const std::wstring as_wide = conv::to_utf<wchar_t>(text, charset, conv::method_stop);
    check(conv::utf_to_utf<char>(as_wide) == utf8);
    const std::string back = conv::from_utf(utf8, charset, conv::method_stop);
    check(conv::to_utf<char>(back, charset, conv::method_stop) == utf8);
  } catch (const conv::conversion_error&) {
  }
  return 0;
}
