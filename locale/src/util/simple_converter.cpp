/*
 * Converts single-byte encodings by table lookup in both directions. The constructor of
 * simple_tables asks a charset decoder for the code points of the upper 128 bytes, then builds the
 * reverse hash table from the finished forward table, so that order matters. Later conversions
 * read only these tables and need no decoder.
 */
#include "util/simple_converter.hpp"

#include <quarn/locale/encoding.hpp>

#include "util/simple_encodings.hpp"

namespace quarn {
namespace locale {
namespace util {
namespace {
// The mask is the size of from_unicode_ less one, so it wraps a slot index at 1024. The two must
// change together, and the size must remain a power of two.
constexpr std::uint32_t slot_mask = 1023;
}

simple_tables::simple_tables(const std::string& encoding) : from_unicode_() {
  for (unsigned b = 0; b < 128; ++b) to_unicode_[b] = b;
  // The name as given first, as for every charset; iconv's usual spelling if it does not know it.
  std::unique_ptr<conv::detail::utf_encoder<wchar_t>> decoder;
  try {
    decoder = conv::detail::make_utf_encoder<wchar_t>(encoding, conv::method_skip);
  } catch (const conv::invalid_charset_error&) {
    const char* spelling = iconv_spelling(encoding);
    // No other spelling is known, so the first error goes on to the caller.
    if (spelling == nullptr) throw;
    try {
      decoder = conv::detail::make_utf_encoder<wchar_t>(spelling, conv::method_skip);
    } catch (const conv::invalid_charset_error&) {
      // The error names the encoding the caller asked for, not the spelling tried second.
      throw conv::invalid_charset_error(encoding);
    }
  }
  for (unsigned b = 128; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const std::wstring decoded = decoder->convert(&byte, &byte + 1);
    // Only a byte that gives exactly one wide character is mapped. A byte skipped as invalid gives
    // an empty string and becomes cp_illegal.
    to_unicode_[b] = decoded.size() == 1 ? static_cast<std::uint32_t>(decoded[0])
                                         : base_converter::cp_illegal;
  }
  // At most 255 of the 1024 slots are filled, so probing always reaches a free one. U+0401, for
  // example, starts at slot 1, which byte 1 holds, and moves past the ASCII bytes.
  for (unsigned b = 1; b < 256; ++b) {
    if (to_unicode_[b] == base_converter::cp_illegal) continue;
    std::uint32_t slot = to_unicode_[b] & slot_mask;
    while (from_unicode_[slot] != 0) slot = (slot + 1) & slot_mask;
    from_unicode_[slot] = static_cast<unsigned char>(b);
  }
}

std::uint32_t simple_tables::encode(std::uint32_t code_point) const {
  if (code_point == 0) return 0;
  for (std::uint32_t slot = code_point & slot_mask; from_unicode_[slot] != 0;
       slot = (slot + 1) & slot_mask) {
    // Different code points can share a probe run, so each candidate byte is confirmed through the
    // forward table.
    if (to_unicode_[from_unicode_[slot]] == code_point) return from_unicode_[slot];
  }
  return base_converter::cp_illegal;
}

std::uint32_t simple_converter::decode_code_point(const char*& begin, const char* end) {
  if (begin == end) return cp_incomplete;
  return tables_.decode(static_cast<unsigned char>(*begin++));
}

std::uint32_t simple_converter::encode_code_point(std::uint32_t code_point, char* begin,
                                                  const char* end) {
  if (begin == end) return cp_incomplete;
  const std::uint32_t byte = tables_.encode(code_point);
  if (byte == cp_illegal) return cp_illegal;
  *begin = static_cast<char>(byte);
  return 1;
}

// Null means the name is not a simple encoding. A simple one that the decoder does not support
// throws instead.
std::unique_ptr<base_converter> create_simple_converter(const std::string& encoding) {
  if (!is_simple_encoding(encoding)) return nullptr;
  return std::make_unique<simple_converter>(encoding);
}

// The caller owns the returned object.
base_converter* create_simple_converter_new_ptr(const std::string& encoding) {
  return create_simple_converter(encoding).release();
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
