// The strict UTF decoders and encoders, and utf_to_utf.
#include <gtest/gtest.h>

#include <quarn/locale/encoding.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/utf.hpp>
#include <string>

#include "test_support.hpp"

namespace conv = quarn::locale::conv;
namespace utf = quarn::locale::utf;

namespace {

// One row of the decoder table. The bytes go to decode whole, and both the outcome and the cursor
// position are checked, because a caller that resumes after an error depends on how far the cursor
// moved.
struct Decoding {
  const char* name;
  std::string bytes;
  // Either a code point or one of the markers utf::illegal and utf::incomplete, which share the
  // return type.
  utf::code_point result;
  std::size_t consumed;  // how far the cursor moves
};

// An error consumes the longest prefix that could still begin a valid sequence, and at least one
// byte. E2 82 41 consumes two, since E2 82 may start a character, but E0 80 80 consumes one, since
// 80 cannot follow E0. Literals are split before a letter that is a hex digit, or the \x escape
// would absorb it.
const Decoding decodings[] = {
    {"empty", "", utf::incomplete, 0},
    {"ASCII", "A", 0x41, 1},
    {"two bytes", "\xC3\xA9", 0xE9, 2},
    {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
    {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"lone continuation", "\x80", utf::illegal, 1},
    {"C0 80 overlong", "\xC0\x80", utf::illegal, 1},
    {"C1 overlong lead", "\xC1\xBF", utf::illegal, 1},
    {"E0 80 80 overlong", "\xE0\x80\x80", utf::illegal, 1},
    {"F0 80 80 80 overlong", "\xF0\x80\x80\x80", utf::illegal, 1},
    {"ED A0 80 surrogate", "\xED\xA0\x80", utf::illegal, 1},
    {"F4 90 80 80 above range", "\xF4\x90\x80\x80", utf::illegal, 1},
    {"F5 lead", "\xF5\x80\x80\x80", utf::illegal, 1},
    {"FF", "\xFF", utf::illegal, 1},
    {"F0 9F 98 truncated", "\xF0\x9F\x98", utf::incomplete, 3},
    // A prefix that no further byte can make valid is illegal at once, not incomplete.
    {"ED A0 at the end", "\xED\xA0", utf::illegal, 1},
    {"E0 80 at the end", "\xE0\x80", utf::illegal, 1},
    {"F4 90 at the end", "\xF4\x90", utf::illegal, 1},
    {"C3 truncated", "\xC3", utf::incomplete, 1},
    {"C3 41 keeps the A", "\xC3" "A", utf::illegal, 1},
    {"E2 82 41 keeps the A", "\xE2\x82" "A", utf::illegal, 2},
    {"F0 9F C3 A9 keeps the next character", "\xF0\x9F\xC3\xA9", utf::illegal, 2},
};

TEST(Utf8Decoder, DecodesStrictlyAndSkipsOnlyTheMaximalSubpart) {
  for (const Decoding& d : decodings) {
    SCOPED_TRACE(d.name);
    const char* p = d.bytes.data();
    // decode advances p itself, so the end is computed from the string and not from p.
    EXPECT_EQ(utf::utf_traits<char>::decode(p, d.bytes.data() + d.bytes.size()), d.result);
    EXPECT_EQ(static_cast<std::size_t>(p - d.bytes.data()), d.consumed);
  }
}

TEST(Utf8Decoder, AgreesWithIconvOnEveryShortSequence) {
  // Every byte alone, every lead byte from C0 with the second bytes around the continuation
  // range, and three- and four-byte forms around the special second-byte ranges: our decoder
  // accepts exactly what iconv accepts as one whole character.
  auto check = [](const std::string& bytes) {
    const char* p = bytes.data();
    const utf::code_point c = utf::utf_traits<char>::decode(p, bytes.data() + bytes.size());
    // The cursor test rejects a valid character with bytes left over: E1 82 BF 80 decodes after
    // three bytes and leaves 80.
    const bool whole = c != utf::illegal && c != utf::incomplete && p == bytes.data() + bytes.size();
    const auto oracle = locale_test::iconv_oracle(locale_test::wide_charset(), "UTF-8", bytes);
    // Four bytes are one wide character in a 32-bit wide charset; a failed conversion or any other
    // length does not count as whole.
    const bool oracle_whole = oracle && oracle->size() == 4;
    // A failed ASSERT returns from the lambda only, so the loops go on with the next sequence.
    ASSERT_EQ(whole, oracle_whole) << testing::PrintToString(bytes);
    if (whole) {
      ASSERT_EQ(static_cast<wchar_t>(c), locale_test::from_wide_bytes(*oracle)[0]);
    }
  };
  // The count constructor keeps the zero byte as a string of length one.
  for (int a = 0; a < 256; ++a) check(std::string(1, static_cast<char>(a)));
  for (int a = 0xC0; a < 0x100; ++a) {
    for (int b = 0x7F; b < 0xC1; ++b) check({static_cast<char>(a), static_cast<char>(b)});
  }
  for (int a = 0xE0; a <= 0xF4; ++a) {
    // Steps of three still land on both sides of the special limits: 8E and 91 around 90 for F0
    // and F4, 9D and A0 around A0 for E0 and ED.
    for (int b = 0x70; b < 0xD0; b += 3) {
      check({static_cast<char>(a), static_cast<char>(b), '\x80'});
      check({static_cast<char>(a), static_cast<char>(b), '\xBF', '\x80'});
    }
  }
}

TEST(Utf16Decoder, RejectsUnpairedSurrogates) {
  const std::u16string pair = {0xD83D, 0xDE00};
  const char16_t* p = pair.data();
  // 3D from the high half shifted left by ten, plus 200 from the low half, plus 10000 gives 1F600.
  EXPECT_EQ(utf::utf_traits<char16_t>::decode(p, p + 2), 0x1F600u);

  const std::u16string lone_low = {0xDE00, u'a'};
  p = lone_low.data();
  EXPECT_EQ(utf::utf_traits<char16_t>::decode(p, p + 2), utf::illegal);
  EXPECT_EQ(p, lone_low.data() + 1);

  const std::u16string high_then_letter = {0xD83D, u'a'};
  p = high_then_letter.data();
  EXPECT_EQ(utf::utf_traits<char16_t>::decode(p, p + 2), utf::illegal);
  // Only the high surrogate is consumed, so the letter after it is not lost.
  EXPECT_EQ(*p, u'a');

  const std::u16string high_at_end = {0xD83D};
  p = high_at_end.data();
  // A low surrogate could still follow, hence incomplete and not illegal.
  EXPECT_EQ(utf::utf_traits<char16_t>::decode(p, p + 1), utf::incomplete);
}

TEST(UtfToUtf, RoundTripsThroughEveryEncoding) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE6\x97\xA5\xF4\x8F\xBF\xBF";
  const std::u32string u32 = conv::utf_to_utf<char32_t>(text);
  EXPECT_EQ(u32, std::u32string(U"A\u00E9\u20AC\U0001F600\u65E5\U0010FFFF"));
  const std::u16string u16 = conv::utf_to_utf<char16_t>(u32);
  // Four characters take one unit each, and 1F600 and 10FFFF take a surrogate pair each.
  EXPECT_EQ(u16.size(), 8u);
  const std::wstring wide = conv::utf_to_utf<wchar_t>(u16);
  EXPECT_EQ(conv::utf_to_utf<char>(wide), text);
  EXPECT_EQ(conv::utf_to_utf<char>(u16.c_str()), text);
  EXPECT_EQ(conv::utf_to_utf<char>(std::u32string_view(u32)), text);
  EXPECT_EQ(conv::utf_to_utf<char>(quarn::core::basic_string_view<char16_t>(u16)), text);
  // Against iconv as well.
  EXPECT_EQ(locale_test::wide_bytes(wide),
            *locale_test::iconv_oracle(locale_test::wide_charset(), "UTF-8", text));
}

struct Skipping {
  const char* name;
  std::string input;
  std::u32string skipped;
};

// Each row must hold ill-formed input, because the stop method is expected to throw on it. ED A0
// 80 vanishes in three separate one-byte skips.
const Skipping skippings[] = {
    {"C3 41", "\xC3" "A", U"A"},
    {"overlong", "a\xC0\x80" "b", U"ab"},
    {"surrogate", "a\xED\xA0\x80" "b", U"ab"},
    {"above range", "a\xF4\x90\x80\x80" "b", U"ab"},
    {"truncated at the end", "ab\xF0\x9F\x98", U"ab"},
    {"truncated before a valid character", "\xE2\x82\xC3\xA9", U"\u00E9"},
};

TEST(UtfToUtf, SkipsOrStopsAtIllFormedInput) {
  for (const Skipping& s : skippings) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(conv::utf_to_utf<char32_t>(s.input, conv::method_skip), s.skipped);
    EXPECT_THROW(conv::utf_to_utf<char32_t>(s.input, conv::method_stop), conv::conversion_error);
  }
  const std::u32string bad = {U'a', 0xD800, 0x110000, U'b'};
  // With no method argument the conversion skips, dropping both the surrogate and the value above
  // 10FFFF.
  EXPECT_EQ(conv::utf_to_utf<char>(bad), "ab");
  EXPECT_THROW(conv::utf_to_utf<char>(bad, conv::method_stop), conv::conversion_error);
}

}  // namespace
