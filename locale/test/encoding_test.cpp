// Whole-string conversions against a direct iconv call.
#include <gtest/gtest.h>

#include <quarn/locale/encoding.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <string>
#include <string_view>

#include "test_support.hpp"

namespace conv = quarn::locale::conv;
namespace detail = quarn::locale::conv::detail;
using locale_test::iconv_oracle;

namespace {

// Text that each charset can represent, as UTF-8.
struct Sample {
  const char* charset;
  const char* utf8;
};

// Each literal is valid UTF-8 whose characters all exist in the charset beside it, so both
// directions must be exact. A new row has to keep to that, or the first ASSERT_TRUE ends the test.
// U+1F600 in the UTF-16 row lies above U+FFFF and needs the surrogate pair D83D DE00, and the
// ISO-2022-JP row switches into Japanese twice, the second time right at the end.
const Sample samples[] = {
    {"ISO-8859-1", "H\xC3\xA9llo, gar\xC3\xA7on \xC2\xBD"},
    {"ISO-8859-15", "Preis: 5 \xE2\x82\xAC \xC5\x93uvre"},
    {"KOI8-R", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80!"},
    {"WINDOWS-1252", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC"},
    {"EUC-JP", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88"},
    {"SHIFT_JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E abc"},
    {"ISO-2022-JP", "abc \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E def \xE3\x81\x82"},
    {"GBK", "\xE4\xB8\xAD\xE6\x96\x87 text"},
    {"UTF-16", "mixed \xF0\x9F\x98\x80 \xC3\xA9"},
    {"US-ASCII", "plain text"},
};

TEST(WholeStringConversion, ValidTextMatchesIconvBothWaysInBothMethods) {
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.charset);
    const std::string utf8 = s.utf8;
    // The oracle's result tests false when iconv refuses the input, so it is checked before being
    // dereferenced as the expected bytes.
    const auto encoded = iconv_oracle(s.charset, "UTF-8", utf8);
    ASSERT_TRUE(encoded);
    // Valid text gives neither method anything to drop or to stop on, so both must produce
    // identical results.
    for (const conv::method_type how : {conv::method_skip, conv::method_stop}) {
      EXPECT_EQ(conv::from_utf<char>(utf8.data(), utf8.data() + utf8.size(), s.charset, how),
                *encoded);
      // Decoding the oracle's bytes must return the sample exactly. For plain "UTF-16" this means
      // that no byte order mark may remain in the text.
      EXPECT_EQ(conv::to_utf<char>(encoded->data(), encoded->data() + encoded->size(), s.charset,
                                   how),
                utf8);
      const std::wstring wide =
          conv::to_utf<wchar_t>(encoded->data(), encoded->data() + encoded->size(), s.charset, how);
      // The width and byte order of wchar_t depend on the platform, so the wide string is compared
      // as raw bytes with iconv's output in the charset that wide_charset() names for it.
      EXPECT_EQ(locale_test::wide_bytes(wide),
                *iconv_oracle(locale_test::wide_charset(), "UTF-8", utf8));
      EXPECT_EQ(conv::from_utf<wchar_t>(wide.data(), wide.data() + wide.size(), s.charset, how),
                *encoded);
      // between takes the target charset before the source, here "UTF-8" and then s.charset.
      EXPECT_EQ(conv::between(encoded->data(), encoded->data() + encoded->size(), "UTF-8",
                              s.charset, how),
                utf8);
    }
  }
}

TEST(WholeStringConversion, LongInputCrossesTheOutputBufferManyTimes) {
  std::string utf8;
  // Each round adds three Cyrillic letters and a space: 7 bytes in UTF-8, 4 in KOI8-R. After 2000
  // rounds that makes 14000 and 8000 bytes, so input and output lengths differ widely and a mix-up
  // of the two would show.
  for (int i = 0; i < 2000; ++i) utf8 += "\xD0\x9F\xD1\x80\xD0\xB8 ";
  const auto koi8 = iconv_oracle("KOI8-R", "UTF-8", utf8);
  ASSERT_TRUE(koi8);
  EXPECT_EQ(conv::from_utf(utf8, "KOI8-R"), *koi8);
  EXPECT_EQ(conv::to_utf<char>(*koi8, "KOI8-R"), utf8);
  const std::wstring wide = conv::to_utf<wchar_t>(*koi8, "KOI8-R");
  // The letters lie below U+10000, so each takes one wchar_t whether that is 16 or 32 bits wide: 4
  // units a round, 8000 in all.
  EXPECT_EQ(wide.size(), 2000u * 4);
  EXPECT_EQ(conv::from_utf(wide, "KOI8-R"), *koi8);
}

TEST(WholeStringConversion, EdgeCasesOfThePart) {
  // Byte E9 is U+00E9 in ISO-8859-1, which UTF-8 writes as C3 A9, so the result is one byte longer
  // than the input.
  EXPECT_EQ(conv::to_utf<char>("H\xE9", "ISO-8859-1"), "H\xC3\xA9");
  EXPECT_EQ(conv::to_utf<wchar_t>("H\xE9", "ISO-8859-1"), std::wstring(L"H\u00E9"));
  EXPECT_EQ(conv::to_utf<char>("", "ISO-8859-1"), "");
  // Empty input must not bring out an escape sequence, even for a charset that has shift states to
  // set up and reset.
  EXPECT_EQ(conv::from_utf(std::wstring(), "ISO-2022-JP"), "");
}

TEST(WholeStringConversion, AcceptsStringsViewsAndCStrings) {
  const std::string text = "caf\xE9";
  const std::string expected = "caf\xC3\xA9";
  // The same four bytes arrive as a std::string, two kinds of view and a null-terminated pointer.
  // "Latin1" is an alias that iconv knows for ISO-8859-1.
  EXPECT_EQ(conv::to_utf<char>(text, "Latin1"), expected);
  EXPECT_EQ(conv::to_utf<char>(std::string_view(text), "Latin1"), expected);
  EXPECT_EQ(conv::to_utf<char>(quarn::core::string_view(text), "Latin1"), expected);
  EXPECT_EQ(conv::to_utf<char>(text.c_str(), "Latin1"), expected);
  EXPECT_EQ(conv::from_utf(expected, "Latin1"), text);
  EXPECT_EQ(conv::from_utf<char>(std::string_view(expected), "Latin1"), text);
  EXPECT_EQ(conv::from_utf<char>(expected.c_str(), "Latin1"), text);
  EXPECT_EQ(conv::from_utf(L"caf\u00E9", "Latin1"), text);
  EXPECT_EQ(conv::between(text, "UTF-8", "Latin1"), expected);
}

// The charset that iconv refused is named as it was given, whichever the method: skipping
// opens it with "//IGNORE" first, stopping as it is.
TEST(WholeStringConversion, UnknownCharsetsAreNamedInTheError) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the method comes in
    // as the argument, so one row serves both methods.
    std::string (*call)(conv::method_type);
    const char* text;
  };
  const Case cases[] = {
      {"to_utf",
       [](conv::method_type how) { return conv::to_utf<char>("x", "no-such-charset", how); },
       "Invalid or unsupported charset: no-such-charset"},
      {"to_utf wide",
       [](conv::method_type how) {
         // The outer from_utf only turns the wide result into the std::string that the signature
         // asks for. The inner to_utf meets the unknown name first and throws.
         return conv::from_utf(conv::to_utf<wchar_t>("x", "bogus", how), "UTF-8");
       },
       "Invalid or unsupported charset: bogus"},
      {"from_utf", [](conv::method_type how) { return conv::from_utf("x", "bogus", how); },
       "Invalid or unsupported charset: bogus"},
      {"from_utf wide", [](conv::method_type how) { return conv::from_utf(L"x", "bogus", how); },
       "Invalid or unsupported charset: bogus"},
      {"from_utf with a suffix",
       [](conv::method_type how) { return conv::from_utf("x", "bogus//TRANSLIT", how); },
       "Invalid or unsupported charset: bogus//TRANSLIT"},
      {"between", [](conv::method_type how) { return conv::between("x", "UTF-8", "bogus", how); },
       "Invalid or unsupported charset: UTF-8 or bogus"},
      {"between, unknown target",
       [](conv::method_type how) { return conv::between("x", "bogus", "UTF-8", how); },
       "Invalid or unsupported charset: bogus or UTF-8"},
      {"empty target", [](conv::method_type how) { return conv::between("x", "", "bogus", how); },
       "Invalid or unsupported charset:  or bogus"},
  };
  // The rows for between expect both names in the message, target first, whichever of the two is
  // unknown. Those for to_utf and from_utf expect the single name, with its suffix if one was
  // given.
  for (const conv::method_type how : {conv::method_skip, conv::method_stop}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.name << (how == conv::method_stop ? ", stop" : ", skip"));
      // A try block is used since the message matters as well as the type. Reaching ADD_FAILURE
      // means that the call returned normally.
      try {
        c.call(how);
        ADD_FAILURE() << "no exception";
      } catch (const conv::invalid_charset_error& e) {
        EXPECT_STREQ(e.what(), c.text);
      }
    }
  }
}

// Every way of stopping on input that cannot be converted as it is has the one fixed text.
TEST(WholeStringConversion, ConversionFailuresHaveTheirFixedText) {
  // The inputs fail for different reasons: FF never occurs in UTF-8, E2 82 is the three-byte euro
  // sign without its last byte, the whole euro sign has no place in ISO-8859-1, and 0xD800 is a
  // surrogate standing alone. With "//TRANSLIT" iconv itself succeeds by writing a replacement for
  // U+2026, which stop mode must still report as a failure.
  const struct {
    const char* name;
    std::string (*call)();
  } cases[] = {
      {"invalid input", [] { return conv::to_utf<char>("a\xFF", "UTF-8", conv::method_stop); }},
      {"cut sequence",
       [] { return conv::between("a\xE2\x82", "ISO-8859-1", "UTF-8", conv::method_stop); }},
      {"not in the target",
       [] { return conv::from_utf("\xE2\x82\xAC", "ISO-8859-1", conv::method_stop); }},
      {"bad wide unit",
       [] { return conv::from_utf(std::wstring(1, wchar_t(0xD800)), "UTF-8", conv::method_stop); }},
      {"substituted",
       [] { return conv::from_utf("\xE2\x80\xA6", "ISO-8859-1//TRANSLIT", conv::method_stop); }},
      {"substituted in long text",
       [] {
         // The substitution comes first and 20000 more bytes follow, so it has to be remembered
         // while the rest of the text is converted.
         return conv::from_utf("\xE2\x80\xA6" + std::string(20000, 'b'), "ISO-8859-1//TRANSLIT",
                               conv::method_stop);
       }},
      {"converter object",
       [] {
         // The source charset comes first here, the reverse of between. Read as UTF-8, C3 A9 is
         // U+00E9, which KOI8-R lacks, so the conversion fails; read as KOI8-R the same bytes
         // would be two valid characters.
         return detail::make_narrow_converter("UTF-8", "KOI8-R", conv::method_stop)
             ->convert(std::string("\xC3\xA9"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const conv::conversion_error& e) {
      EXPECT_STREQ(e.what(), "Conversion failed");
    }
  }
}

// Input that cannot be converted: what method_skip leaves, checked against iconv on the input
// without the bad bytes; method_stop throws.
struct BadInput {
  const char* name;
  // Target before source, in the order in which between takes them.
  const char* to;
  const char* from;
  std::string input;
  std::string clean;  // the input without what must be dropped
};

// Some literals are split, as in "\xC3" "A", because a hex escape takes in all hex digits that
// follow it and would swallow the letter. Only the bad bytes may go: C3 announces a continuation
// byte, but A is none, so C3 is dropped and A stays. In the EUC-JP row FF stands between two
// double-byte characters, which must keep their pairing.
const BadInput bad_inputs[] = {
    {"lone lead byte before ASCII", "ISO-8859-1", "UTF-8", "\xC3" "A", "A"},
    {"truncated at the end", "ISO-8859-1", "UTF-8", "ab\xE2\x82", "ab"},
    {"overlong", "ISO-8859-1", "UTF-8", "a\xC0\x80" "b", "ab"},
    {"surrogate", "UTF-16LE", "UTF-8", "a\xED\xA0\x80" "b", "ab"},
    {"above U+10FFFF", "UTF-16LE", "UTF-8", "a\xF4\x90\x80\x80" "b", "ab"},
    {"not representable", "ISO-8859-1", "UTF-8", "x\xE2\x82\xACy", "xy"},
    {"unmapped byte", "UTF-8", "WINDOWS-1252", "a\x81" "b", "ab"},
    {"bad EUC-JP", "UTF-8", "EUC-JP", "\xC6\xFC\xFF\xCB\xDC", "\xC6\xFC\xCB\xDC"},
    {"stateful output keeps its final reset", "ISO-2022-JP", "UTF-8",
     "\xE6\x97\xA5\xE6\x9C\xAC\xFF", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"stateful output with a bad byte in the middle", "ISO-2022-JP", "UTF-8",
     "a\xE6\x97\xA5\xFF\xE6\x9C\xAC" "b\xC3", "a\xE6\x97\xA5\xE6\x9C\xAC" "b"},
};

TEST(WholeStringConversion, BadInputIsSkippedOrStopsTheConversion) {
  for (const BadInput& c : bad_inputs) {
    SCOPED_TRACE(c.name);
    // The expected value is iconv's encoding of the clean text, so for ISO-2022-JP a dropped byte
    // may neither add an escape sequence nor lose one.
    const auto expected = iconv_oracle(c.to, c.from, c.clean);
    ASSERT_TRUE(expected);
    // Shows that the row is really bad: iconv must refuse the full input, or the checks below
    // would prove nothing about skipping.
    EXPECT_FALSE(iconv_oracle(c.to, c.from, c.input));
    EXPECT_EQ(conv::between(c.input, c.to, c.from, conv::method_skip), *expected);
    EXPECT_THROW(conv::between(c.input, c.to, c.from, conv::method_stop), conv::conversion_error);
  }
  // Every method value but method_stop skips.
  EXPECT_EQ(conv::to_utf<char>("\xC3" "A", "UTF-8", static_cast<conv::method_type>(7)), "A");
}

TEST(WholeStringConversion, SkippingOverAStatefulEncodingEndsInTheInitialState) {
  // The input ends in a bad byte while the output is still in the Japanese set. ESC $ B selects
  // that set, F| (46 7C) is U+65E5, and ESC ( B returns to ASCII; this last sequence has to be
  // written although the final byte read was dropped.
  const std::string out = conv::from_utf("\xE6\x97\xA5\xFF", "ISO-2022-JP", conv::method_skip);
  EXPECT_EQ(out, "\x1B$BF|\x1B(B");
  const std::string wide_out =
      conv::from_utf(std::wstring(L"\u65E5") + wchar_t(0xD800), "ISO-2022-JP", conv::method_skip);
  EXPECT_EQ(wide_out, "\x1B$BF|\x1B(B");
}

TEST(WholeStringConversion, BadWideInputIsDroppedOneUnitAtATime) {
  // Needs a 32-bit wchar_t, since 0x110000 does not fit in 16 bits. 0xD800 is a surrogate and
  // 0x110000 is one past the last code point; each is dropped alone and leaves its neighbours a, b
  // and c.
  const std::wstring wide = std::wstring(L"a") + wchar_t(0xD800) + L"b" + wchar_t(0x110000) + L"c";
  EXPECT_EQ(conv::from_utf(wide, "ISO-8859-1", conv::method_skip), "abc");
  EXPECT_THROW(conv::from_utf(wide, "ISO-8859-1", conv::method_stop), conv::conversion_error);
}

// A stateful charset ends every conversion in its initial state; iconv may report that final
// shift with a count (ISO-2022-CN-EXT does after SO), which is no substitution of input.
TEST(WholeStringConversion, StopModeWritesStatefulCharsetsLikeIconv) {
  // The rows place the return to ASCII differently: after text that began in ASCII, after text
  // that is Chinese from the start, and before a newline, where the shift back precedes the
  // newline and is not left for the end.
  const struct {
    const char* charset;
    const char* utf8;
  } cases[] = {
      {"ISO-2022-CN-EXT", "ab\xE4\xB8\xAD"},
      {"ISO-2022-CN-EXT", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"ISO-2022-CN-EXT", "\xE4\xB8\xAD\n"},
      {"ISO-2022-CN", "ab\xE4\xB8\xAD"},
      {"ISO-2022-JP", "ab\xE6\x97\xA5"},
      {"ISO-2022-KR", "ab\xED\x95\x9C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.utf8);
    const std::string utf8 = c.utf8;
    const auto encoded = iconv_oracle(c.charset, "UTF-8", utf8);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(conv::from_utf(utf8, c.charset, conv::method_stop), *encoded);
    // The wide form of the same text must lead to the same bytes, so one oracle result covers
    // narrow input, wide input and between.
    EXPECT_EQ(conv::from_utf(conv::utf_to_utf<wchar_t>(utf8), c.charset, conv::method_stop),
              *encoded);
    EXPECT_EQ(conv::between(utf8, c.charset, "UTF-8", conv::method_stop), *encoded);
    EXPECT_EQ(conv::to_utf<char>(*encoded, c.charset, conv::method_stop), utf8);
  }
}

// A target with a suffix of its own: iconv substitutes ("//TRANSLIT") or drops ("//IGNORE")
// what the charset lacks, and stop mode must fail all the same, wherever that character stands.
// glibc's iconv returns only E2BIG from a call whose output runs out, however many
// substitutions it made before: a character near the start of long text, or just before the
// point where the converter's output buffer fills, went through unnoticed.
TEST(WholeStringConversion, StopModeFailsOnSubstitutionsAnywhereInLongText) {
  const std::string ellipsis = "\xE2\x80\xA6";  // U+2026, "..." when transliterated
  // The offsets crowd around 16384, as each letter a gives one output byte and the transliterated
  // ellipsis gives three. After 16381 letters the dots end exactly at byte 16384, after 16382 or
  // 16383 they straddle it, and after 16384 they start just past it.
  const std::size_t befores[] = {0, 1, 4000, 16381, 16382, 16383, 16384, 16385, 40000};
  // With 0 the substitution is the last thing converted; the longer tails make more output follow
  // it.
  const std::size_t afters[] = {0, 20000, 70000};
  for (const char* target : {"ISO-8859-1//TRANSLIT", "ISO-8859-1//IGNORE"}) {
    for (const std::size_t before : befores) {
      for (const std::size_t after : afters) {
        SCOPED_TRACE(testing::Message() << target << ": " << before << " + U+2026 + " << after);
        const std::string utf8 = std::string(before, 'a') + ellipsis + std::string(after, 'b');
        const std::wstring wide = conv::utf_to_utf<wchar_t>(utf8);
        EXPECT_THROW(conv::from_utf(utf8, target, conv::method_stop), conv::conversion_error);
        EXPECT_THROW(conv::from_utf(wide, target, conv::method_stop), conv::conversion_error);
        EXPECT_THROW(conv::between(utf8, target, "UTF-8", conv::method_stop),
                     conv::conversion_error);
        // The converter object is driven directly as well: it reads UTF-8 and writes the target,
        // and has to notice the substitution just as the free functions do.
        EXPECT_THROW(detail::make_utf_decoder<char>(target, conv::method_stop)->convert(utf8),
                     conv::conversion_error);
        // Skipping takes what iconv makes of it.
        const auto substituted = locale_test::iconv_tool(target, "UTF-8", utf8, true);
        ASSERT_TRUE(substituted);
        EXPECT_EQ(conv::from_utf(utf8, target, conv::method_skip), *substituted);
      }
    }
  }
}

// Skipping drops whole code units: after a bad unit, UTF-16 and UTF-32 input stays in step,
// as with `iconv -c` and with utf_to_utf.
TEST(WholeStringConversion, SkippingDropsWholeCodeUnitsOfUtf16AndUtf32) {
  // Splits each unit by shifting, so the bytes do not depend on the byte order of the machine. H
  // (0x0048) becomes 48 00 in little endian and 00 48 in big endian.
  const auto units16 = [](std::u16string text, bool big_endian) {
    std::string bytes;
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  const auto units32 = [](std::u32string text, bool big_endian) {
    std::string bytes;
    for (const char32_t unit : text) {
      std::string b;
      // Collects the low byte first, and big endian then reverses the four: 0x110000 gives 00 00
      // 11 00, or 00 11 00 00 when reversed.
      for (int shift = 0; shift < 32; shift += 8) b += static_cast<char>((unit >> shift) & 0xFF);
      bytes += big_endian ? std::string(b.rbegin(), b.rend()) : b;
    }
    return bytes;
  };
  const std::u16string lone_high = u"He" + std::u16string(1, char16_t(0xD800)) + u"llo";
  const std::u16string lone_low = u"He" + std::u16string(1, char16_t(0xDC00)) + u"llo";
  const std::u32string surrogate = U"He" + std::u32string(1, char32_t(0xD800)) + U"llo";
  const std::u32string too_large = U"He" + std::u32string(1, char32_t(0x110000)) + U"llo";
  const struct {
    const char* name;
    const char* charset;
    // A std::string keeps its length, which matters as these encodings are full of zero bytes; a C
    // string would end at the first one.
    std::string input;
  } cases[] = {
      {"lone high surrogate", "UTF-16LE", units16(lone_high, false)},
      {"lone high surrogate", "UTF-16BE", units16(lone_high, true)},
      {"lone low surrogate", "UTF-16LE", units16(lone_low, false)},
      {"surrogate", "UTF-32LE", units32(surrogate, false)},
      {"above U+10FFFF", "UTF-32BE", units32(too_large, true)},
      {"surrogate", "UCS-2LE", units16(lone_high, false)},
      {"odd byte at the end", "UTF-16LE", units16(u"Hello", false) + "x"},
      {"short unit at the end", "UTF-32LE", units32(U"Hello", false) + "xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.charset);
    EXPECT_EQ(locale_test::iconv_tool("UTF-8", c.charset, c.input, true), "Hello");
    // Dropping a single byte would ruin the rest. In UTF-16LE the lone D800 is 00 D8 and the next
    // l is 6C 00; without the 00 alone, the next unit would be read as D8 6C, that is U+6CD8. An
    // incomplete unit at the end, such as the 3 bytes after the 20 of "Hello" in UTF-32, is
    // dropped too.
    EXPECT_EQ(conv::to_utf<char>(c.input, c.charset, conv::method_skip), "Hello");
    EXPECT_EQ(conv::to_utf<wchar_t>(c.input, c.charset, conv::method_skip), L"Hello");
    EXPECT_EQ(conv::between(c.input, "ISO-8859-1", c.charset, conv::method_skip), "Hello");
    EXPECT_THROW(conv::to_utf<char>(c.input, c.charset, conv::method_stop),
                 conv::conversion_error);
  }
  // utf_to_utf is called without a method and must drop the same units.
  EXPECT_EQ(conv::utf_to_utf<char>(lone_high), "Hello");
  EXPECT_EQ(conv::utf_to_utf<char>(surrogate), "Hello");
}

// Much to drop: the result is what `iconv -c` writes, for text where every third character
// has no place in the target.
TEST(WholeStringConversion, SkippingMuchInputGivesWhatIconvOmits) {
  std::string utf8;
  // Both kinds of round add three characters of which CP1252 has two: U+041F is missing in one and
  // U+4E2D in the other, while the euro sign exists there. So 60000 characters leave 40000 bytes
  // and 20000 separate drops.
  for (int i = 0; i < 20000; ++i) utf8 += i % 2 == 0 ? "ab\xD0\x9F" : "\xE2\x82\xAC\xE4\xB8\xAD!";
  const auto omitted = locale_test::iconv_tool("CP1252", "UTF-8", utf8, true);
  ASSERT_TRUE(omitted);
  EXPECT_EQ(conv::from_utf(utf8, "CP1252", conv::method_skip), *omitted);
  EXPECT_EQ(conv::from_utf(conv::utf_to_utf<wchar_t>(utf8), "CP1252", conv::method_skip), *omitted);
  // Two rounds take 4 + 7 = 11 bytes, so 4000 bytes are 363 such pairs (3993), one more even round
  // (4) and a euro sign (3). The cut falls between characters, and FF and the final C3 are the
  // only malformed bytes among the many that are merely not representable.
  const std::string broken = utf8 + "\xFF" + utf8.substr(0, 4000) + "\xC3";
  EXPECT_EQ(conv::between(broken, "CP1252", "UTF-8", conv::method_skip),
            locale_test::iconv_tool("CP1252", "UTF-8", broken, true));
}

}  // namespace
