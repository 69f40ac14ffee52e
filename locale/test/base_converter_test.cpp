// The per-character converters and the encoding names.
#include <gtest/gtest.h>

#include <quarn/locale/encoding.hpp>
#include <quarn/locale/util.hpp>
#include <string>

#include "test_support.hpp"

namespace util = quarn::locale::util;
using util::base_converter;

namespace {

// Results are compared with these two sentinels. Decoding returns them in place of a code point,
// encoding in place of a byte count.
constexpr std::uint32_t illegal = base_converter::cp_illegal;
constexpr std::uint32_t incomplete = base_converter::cp_incomplete;

// One decoding case. `advance` is how far the cursor must have moved after the call, checked on
// failures as well. `bytes` is a std::string so that a case can hold a NUL, which has to be
// written as std::string(1, '\0') because a literal would end there.
struct Decode {
  std::string bytes;
  std::uint32_t result;
  std::size_t advance;
};

// The converter takes `p` by reference and moves it, so the distance from the start is the number
// of bytes consumed. All cases run on the same object, so state left behind by a failed case would
// show in the next one.
void check_decodes(base_converter& c, const std::vector<Decode>& cases) {
  for (const Decode& d : cases) {
    SCOPED_TRACE(testing::PrintToString(d.bytes));
    const char* p = d.bytes.data();
    EXPECT_EQ(c.decode_code_point(p, d.bytes.data() + d.bytes.size()), d.result);
    EXPECT_EQ(static_cast<std::size_t>(p - d.bytes.data()), d.advance);
  }
}

// One encoding case. `room` is the space offered to the converter, `result` the byte count or a
// sentinel, and `bytes` is looked at only when a count is expected.
struct Encode {
  std::uint32_t code_point;
  std::size_t room;
  std::uint32_t result;
  std::string bytes;
};

void check_encodes(base_converter& c, const std::vector<Encode>& cases) {
  for (const Encode& e : cases) {
    SCOPED_TRACE(e.code_point);
    // `room` must not exceed these 8 bytes. The converter sees the limit only through the end
    // pointer `out + room`.
    char out[8] = {};
    EXPECT_EQ(c.encode_code_point(e.code_point, out, out + e.room), e.result);
    // A sentinel is no length, so no string may be built from it. The expected count is used
    // rather than the returned one, which keeps the read inside `out` even when the check above
    // has failed.
    if (e.result != illegal && e.result != incomplete) {
      EXPECT_EQ(std::string(out, e.result), e.bytes);
    }
  }
}

// The base class works on its own as the ASCII converter: 0x7F is the last value taken and 0x80
// the first refused, in both directions.
TEST(BaseConverter, IsTheAsciiConverter) {
  base_converter ascii;
  EXPECT_EQ(ascii.max_char_length(), 1);
  EXPECT_FALSE(ascii.thread_safe_flag());
  check_decodes(ascii, {{"", incomplete, 0}, {"a", 'a', 1}, {"\x7F", 0x7F, 1}, {"\x80", illegal, 0}});
  check_encodes(ascii, {{'a', 1, 1, "a"}, {'a', 0, incomplete, ""}, {0x80, 1, illegal, ""}});
  // clone_converter() hands over a raw pointer that the caller has to delete.
  std::unique_ptr<base_converter> clone(ascii.clone_converter());
  EXPECT_EQ(clone->max_char_length(), 1);
}

// C3 A9 gives 0x03 << 6 | 0x29 = 0xE9 and leaves the x unread. C0 80 and E0 80 80 are overlong
// forms, ED A0 80 would be the surrogate 0xD800 and F4 90 80 80 would be 0x110000, so all four are
// illegal. F0 9F 98 is a valid start that lacks its fourth byte, hence incomplete.
TEST(Utf8Converter, DecodesAndEncodesStrictly) {
  const auto utf8 = util::create_utf8_converter();
  EXPECT_EQ(utf8->max_char_length(), 4);
  EXPECT_TRUE(utf8->thread_safe_flag());
  // The cursor moves only on success.
  check_decodes(*utf8, {{"", incomplete, 0},
                        {"\xC3\xA9x", 0xE9, 2},
                        {"\xC0\x80", illegal, 0},
                        {"\xE0\x80\x80", illegal, 0},
                        {"\xED\xA0\x80", illegal, 0},
                        {"\xF4\x90\x80\x80", illegal, 0},
                        {"\xF0\x9F\x98", incomplete, 0},
                        {"\xF0\x9F\x98\x80", 0x1F600, 4}});
  // 0x1F600 needs four bytes, so room for three is incomplete. The surrogate and 0x110000 get
  // enough room, which shows that the value itself is refused.
  check_encodes(*utf8, {{0x41, 1, 1, "A"},
                        {0xE9, 2, 2, "\xC3\xA9"},
                        {0x20AC, 3, 3, "\xE2\x82\xAC"},
                        {0x1F600, 4, 4, "\xF0\x9F\x98\x80"},
                        {0x1F600, 3, incomplete, ""},
                        {0xD800, 4, illegal, ""},
                        {0x110000, 4, illegal, ""}});
  std::unique_ptr<base_converter> owned(util::create_utf8_converter_new_ptr());
  EXPECT_EQ(owned->max_char_length(), 4);
}

TEST(SimpleConverter, EveryTableMatchesIconvByteForByte) {
  const std::vector<std::string> names = util::get_simple_encodings();
  // An assertion that stops the test, because the loop below uses the same index for
  // `iconv_names`, which has thirty entries.
  ASSERT_EQ(names.size(), 30u);
  // The order pairs names[i] with iconv_names[i]. It is the order of the normalised names, where
  // "iso885913" sorts before "iso88592", so ISO-8859-13 stands ahead of ISO-8859-2.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // iconv's own spellings of the thirty.
  const char* const iconv_names[] = {
      "CP1250", "CP1251", "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257",
      "ISO-8859-1", "ISO-8859-13", "ISO-8859-15", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4",
      "ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "KOI8-R", "KOI8-U",
      "US-ASCII", "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254",
      "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(iconv_names[i]);
    EXPECT_EQ(util::normalize_encoding(iconv_names[i]), names[i]);
    const auto converter = util::create_simple_converter(iconv_names[i]);
    ASSERT_TRUE(converter);
    EXPECT_TRUE(converter->thread_safe_flag());
    const std::vector<std::uint32_t> oracle = locale_test::iconv_byte_table(iconv_names[i]);
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const std::uint32_t expected = oracle[static_cast<std::size_t>(b)];
      const char* p = byte.data();
      ASSERT_EQ(converter->decode_code_point(p, p + 1), expected) << b;
      // The cursor passes the byte even when the table has no character for it, unlike in the
      // ASCII and UTF-8 converters, which stay put on illegal input.
      EXPECT_EQ(p, byte.data() + 1);
      if (expected == illegal) continue;
      char out = 0;
      // Getting the same byte back also proves that no two bytes of a table share a code point.
      ASSERT_EQ(converter->encode_code_point(expected, &out, &out + 1), 1u) << b;
      EXPECT_EQ(static_cast<unsigned char>(out), b);
    }
  }
}

// In windows-1252 byte 0x80 is the euro sign and 0x81 is unassigned. Cyrillic 0x0410 has no byte
// there and is illegal, while a known character without room is incomplete.
TEST(SimpleConverter, EdgeCases) {
  const auto cp1252 = util::create_simple_converter("windows1252");
  ASSERT_TRUE(cp1252);
  check_decodes(*cp1252, {{"\x80", 0x20AC, 1}, {"\x81", illegal, 1}, {"", incomplete, 0}});
  check_encodes(*cp1252, {{0x20AC, 1, 1, "\x80"}, {0, 1, 1, std::string(1, '\0')},
                          {0x20AC, 0, incomplete, ""}, {0x0410, 1, illegal, ""}});
  std::unique_ptr<base_converter> clone(cp1252->clone_converter());
  check_encodes(*clone, {{0x20AC, 1, 1, "\x80"}});
  // Aliases are not resolved: a name outside the list gives an empty pointer, not an exception.
  EXPECT_FALSE(util::create_simple_converter("latin1"));
  EXPECT_FALSE(util::create_simple_converter("cp866"));
  EXPECT_EQ(util::create_simple_converter_new_ptr("UTF-8"), nullptr);
  std::unique_ptr<base_converter> koi(util::create_simple_converter_new_ptr("KOI8-R"));
  ASSERT_TRUE(koi);
  check_encodes(*koi, {{0x0410, 1, 1, "\xE1"}});
}

// Normalising lowers ASCII letters, keeps digits and drops everything else, so "ISO_8859-15:1998"
// becomes "iso8859151998". The year's digits stay in the name, and it no longer matches a table.
TEST(EncodingNames, NormaliseAndSimpleTest) {
  struct Case {
    const char* name;
    const char* normal;
    bool simple;
  };
  const Case cases[] = {
      {"UTF-8", "utf8", false},          {"utf8", "utf8", false},
      {"Utf_8", "utf8", false},          {"ISO-8859-1", "iso88591", true},
      {"ISO_8859-15:1998", "iso8859151998", false},
      {"KOI8-U", "koi8u", true},         {"Windows-1251", "windows1251", true},
      {"us-ascii", "usascii", true},     {"latin1", "latin1", false},
      {"cp866", "cp866", false},         {"", "", false},
      {"\xC3\xA9-8859 1", "88591", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(util::normalize_encoding(c.name), c.normal);
    EXPECT_EQ(util::create_simple_converter(c.name) != nullptr, c.simple);
  }
}

TEST(IconvConverter, DoubleByteEncodingsMatchIconv) {
  struct Case {
    const char* charset;
    std::string utf8;
  };
  const Case cases[] = {
      {"EUC-JP", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E abc \xE3\x81\x82"},
      {"SHIFT_JIS", "\xE6\x97\xA5\xE6\x9C\xAC x"},
      {"GBK", "\xE4\xB8\xAD\xE6\x96\x87 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    const auto converter = quarn::locale::create_iconv_converter(c.charset);
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->max_char_length(), 2);
    EXPECT_FALSE(converter->thread_safe_flag());
    // The target charset comes first and the source second, so `encoded` holds the text in the
    // double-byte charset.
    const std::string encoded = *locale_test::iconv_oracle(c.charset, "UTF-8", c.utf8);
    const std::wstring expected = quarn::locale::conv::utf_to_utf<wchar_t>(c.utf8);
    std::unique_ptr<base_converter> clone(converter->clone_converter());
    for (base_converter* conv : {converter.get(), clone.get()}) {
      std::wstring decoded;
      const char* p = encoded.data();
      const char* end = p + encoded.size();
      while (p != end) {
        const std::uint32_t cp = conv->decode_code_point(p, end);
        // Stops on a sentinel. A failed decode does not move `p`, so the loop would otherwise
        // never end.
        ASSERT_LT(cp, incomplete);
        decoded += static_cast<wchar_t>(cp);
      }
      EXPECT_EQ(decoded, expected);
      std::string reencoded;
      for (const wchar_t w : expected) {
        char out[2];
        const std::uint32_t n = conv->encode_code_point(static_cast<std::uint32_t>(w), out, out + 2);
        // A sentinel is far larger than 2 and must not reach append() as a length.
        ASSERT_LE(n, 2u);
        reencoded.append(out, n);
      }
      EXPECT_EQ(reencoded, encoded);
    }
  }
}

TEST(IconvConverter, BadInputAndUnknownEncodings) {
  const auto euc = quarn::locale::create_iconv_converter("EUC-JP");
  ASSERT_TRUE(euc);
  // A lead byte alone, a lead byte with a bad trail byte, a byte that is never valid.
  check_decodes(*euc, {{"\xC6", incomplete, 0}, {"\xC6\x20", illegal, 0}, {"\xFF", illegal, 0},
                       {"", incomplete, 0}, {std::string(1, '\0'), 0, 1}});
  char out[2];
  // 0x0410 takes two bytes in EUC-JP, so one byte of room is incomplete. The euro sign has no
  // EUC-JP form and is illegal although there is room. NUL is an ordinary character that needs its
  // one byte.
  EXPECT_EQ(euc->encode_code_point(0x0410, out, out + 1), incomplete);
  EXPECT_EQ(euc->encode_code_point(0x20AC, out, out + 2), illegal);
  EXPECT_EQ(euc->encode_code_point(0, out, out), incomplete);
  EXPECT_FALSE(quarn::locale::create_iconv_converter("no-such-encoding"));
}

}  // namespace
