// Strict decoding and encoding of one code point in UTF-8, UTF-16 and UTF-32.
//
//   const char* p = text;
//   quarn::locale::utf::code_point c = quarn::locale::utf::utf_traits<char>::decode(p, end);
//   if (c == quarn::locale::utf::illegal) ...   // p moved past the ill-formed bytes
//
// Ill-formed input is rejected, never repaired: overlong forms, surrogates, values above
// U+10FFFF, unpaired UTF-16 surrogates. After a failure the cursor has moved over the maximal
// ill-formed subpart only (at least one unit), so that skipping it keeps every unit that may
// start a valid character: C3 41 loses C3 and keeps 41.
#ifndef QUARN_LOCALE_UTF_HPP
#define QUARN_LOCALE_UTF_HPP

#include <cstdint>

namespace quarn {
namespace locale {
namespace utf {

using code_point = std::uint32_t;

constexpr code_point illegal = 0xFFFFFFFFu;     // invalid input, or not representable
constexpr code_point incomplete = 0xFFFFFFFEu;  // input or output ends inside a character

constexpr bool is_valid_codepoint(code_point c) noexcept {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

template <class CharType, int Size = sizeof(CharType)>
struct utf_traits;

template <class CharType>
struct utf_traits<CharType, 1> {
  using char_type = CharType;
  static constexpr int max_width = 4;

  static constexpr int width(code_point c) noexcept {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  }

  // Advances over a whole character on success, over the maximal ill-formed subpart on
  // `illegal`, and to `end` on `incomplete`.
  template <class Iterator>
  static code_point decode(Iterator& p, Iterator end) noexcept {
    if (p == end) return incomplete;
    const unsigned lead = static_cast<unsigned char>(*p++);
    if (lead < 0x80) return lead;
    int trail;
    code_point c;
    // The range the second byte must fall into; it excludes overlong forms, surrogates and
    // values above U+10FFFF without decoding further. So a prefix that no later byte can make
    // valid (ED A0, E0 80, F4 90) is illegal at once, even where the input ends after it, not
    // incomplete: a caller that waits for more input on `incomplete` (a stream's codecvt)
    // would wait for nothing. Checking the value only before the last byte would call it
    // incomplete.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead < 0xC2 || lead > 0xF4) return illegal;
    if (lead < 0xE0) {
      trail = 1;
      c = lead & 0x1F;
    } else if (lead < 0xF0) {
      trail = 2;
      c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else {
      trail = 3;
      c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    for (int i = 0; i < trail; ++i) {
      if (p == end) return incomplete;
      const unsigned byte = static_cast<unsigned char>(*p);
      if (byte < low || byte > high) return illegal;
      low = 0x80;
      high = 0xBF;
      ++p;
      c = (c << 6) | (byte & 0x3F);
    }
    return c;
  }

  // Writes a valid code point and returns the position after it.
  template <class Iterator>
  static Iterator encode(code_point c, Iterator out) noexcept {
    if (c < 0x80) {
      *out++ = static_cast<char_type>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<char_type>(0xC0 | (c >> 6));
      *out++ = static_cast<char_type>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out++ = static_cast<char_type>(0xE0 | (c >> 12));
      *out++ = static_cast<char_type>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char_type>(0x80 | (c & 0x3F));
    } else {
      *out++ = static_cast<char_type>(0xF0 | (c >> 18));
      *out++ = static_cast<char_type>(0x80 | ((c >> 12) & 0x3F));
      *out++ = static_cast<char_type>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char_type>(0x80 | (c & 0x3F));
    }
    return out;
  }
};

template <class CharType>
struct utf_traits<CharType, 2> {
  using char_type = CharType;
  static constexpr int max_width = 2;

  static constexpr int width(code_point c) noexcept { return c >= 0x10000 ? 2 : 1; }

  template <class Iterator>
  static code_point decode(Iterator& p, Iterator end) noexcept {
    if (p == end) return incomplete;
    const code_point first = static_cast<std::uint16_t>(*p++);
    if (first < 0xD800 || first > 0xDFFF) return first;
    if (first > 0xDBFF) return illegal;  // a low surrogate without a high one
    if (p == end) return incomplete;
    const code_point second = static_cast<std::uint16_t>(*p);
    if (second < 0xDC00 || second > 0xDFFF) return illegal;  // keeps `second` for the next call
    ++p;
    return 0x10000 + (((first - 0xD800) << 10) | (second - 0xDC00));
  }

  template <class Iterator>
  static Iterator encode(code_point c, Iterator out) noexcept {
    if (c < 0x10000) {
      *out++ = static_cast<char_type>(c);
    } else {
      c -= 0x10000;
      *out++ = static_cast<char_type>(0xD800 | (c >> 10));
      *out++ = static_cast<char_type>(0xDC00 | (c & 0x3FF));
    }
    return out;
  }
};

template <class CharType>
struct utf_traits<CharType, 4> {
  using char_type = CharType;
  static constexpr int max_width = 1;

  static constexpr int width(code_point) noexcept { return 1; }

  template <class Iterator>
  static code_point decode(Iterator& p, Iterator end) noexcept {
    if (p == end) return incomplete;
    const code_point c = static_cast<std::uint32_t>(*p++);
    return is_valid_codepoint(c) ? c : illegal;
  }

  template <class Iterator>
  static Iterator encode(code_point c, Iterator out) noexcept {
    *out++ = static_cast<char_type>(c);
    return out;
  }
};

}  // namespace utf
}  // namespace locale
}  // namespace quarn

#endif
