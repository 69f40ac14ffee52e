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

struct charset {
  const char* name;
  // Decoding and encoding again gives the same text. Not so where the charset reorders
  // combining marks (CP1255), where iconv passes escape bytes through as text (ISO-2022-JP),
  // or where a byte-order mark comes and goes (UTF-16).
  bool round_trips;
};

const charset charsets[] = {
    {"ISO-8859-1", true}, {"ISO-8859-15", true}, {"KOI8-R", true},       {"WINDOWS-1252", true},
    {"CP1255", false},    {"EUC-JP", true},      {"SHIFT_JIS", true},    {"GBK", true},
    {"ISO-2022-JP", false}, {"UTF-16", false},   {"UTF-8", true},        {"US-ASCII", true},
};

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
  const struct charset& picked = charsets[data[0] % (sizeof(charsets) / sizeof(charsets[0]))];
  const char* charset = picked.name;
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
    if (picked.round_trips) check(conv::to_utf<char>(back, charset, conv::method_stop) == utf8);
  } catch (const conv::conversion_error&) {
  }
  return 0;
}
