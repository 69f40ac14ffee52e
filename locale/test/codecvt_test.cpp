// The codecvt facets, called directly.
#include <gtest/gtest.h>

#include <cwchar>
#include <locale>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <quarn/locale/util.hpp>

namespace util = quarn::locale::util;
using quarn::locale::char_facet_t;
using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;
using narrow_codecvt = std::codecvt<char, char, std::mbstate_t>;

namespace {

// What one call of the facet's out() reported: its status, how many wide characters it took and
// the bytes it wrote.
struct OutResult {
  std::codecvt_base::result result;
  std::size_t consumed;
  std::string bytes;
};

// Converts with a fresh state, so calls do not affect one another. room must not exceed the 16
// bytes of buffer; a smaller value plays a full output buffer.
OutResult out(const wide_codecvt& facet, const std::wstring& text, std::size_t room) {
  std::mbstate_t state{};
  const wchar_t* from_next = nullptr;
  char buffer[16];
  char* to_next = nullptr;
  const auto r = facet.out(state, text.data(), text.data() + text.size(), from_next, buffer,
                           buffer + room, to_next);
  // The facet moves both next pointers on partial and error too, so consumed and bytes tell how
  // far it got before it stopped.
  return {r, static_cast<std::size_t>(from_next - text.data()), std::string(buffer, to_next)};
}

struct InResult {
  std::codecvt_base::result result;
  std::size_t consumed;
  std::wstring text;
};

// The reverse of out(): room counts wide characters here, with the same limit of 16, and consumed
// counts bytes.
InResult in(const wide_codecvt& facet, const std::string& bytes, std::size_t room = 16) {
  std::mbstate_t state{};
  const char* from_next = nullptr;
  wchar_t buffer[16];
  wchar_t* to_next = nullptr;
  const auto r = facet.in(state, bytes.data(), bytes.data() + bytes.size(), from_next, buffer,
                          buffer + room, to_next);
  return {r, static_cast<std::size_t>(from_next - bytes.data()), std::wstring(buffer, to_next)};
}

// The three kinds of wide facet, each for its own encoding.
struct Facets {
  std::locale utf8 = util::create_utf8_codecvt(std::locale::classic(), char_facet_t::wide);
  std::locale koi8 = util::create_simple_codecvt(std::locale::classic(), "KOI8-R", char_facet_t::wide);
  std::locale generic_utf8 =
      util::create_codecvt(std::locale::classic(), util::create_utf8_converter(), char_facet_t::wide);
  std::locale generic_euc = util::create_codecvt(
      std::locale::classic(), quarn::locale::create_iconv_converter("EUC-JP"), char_facet_t::wide);
};

// The reference points into the locale, so the locale must outlive it; that is why the tests keep
// theirs in named variables. use_facet throws std::bad_cast when the facet is absent.
const wide_codecvt& wide(const std::locale& loc) { return std::use_facet<wide_codecvt>(loc); }

TEST(Codecvt, Utf8FacetEdgeCases) {
  const Facets f;
  // The dedicated UTF-8 facet and the generic one over a converter have to pass identical checks.
  for (const std::locale* loc : {&f.utf8, &f.generic_utf8}) {
    const wide_codecvt& c = wide(*loc);
    // The euro sign takes three bytes. With room for two the answer is partial and no half
    // character is written; with three it is ok.
    OutResult o = out(c, L"\u20AC", 2);
    EXPECT_EQ(o.result, std::codecvt_base::partial);
    EXPECT_EQ(o.bytes, "");
    o = out(c, L"\u20AC", 3);
    EXPECT_EQ(o.result, std::codecvt_base::ok);
    EXPECT_EQ(o.bytes, "\xE2\x82\xAC");
    // A lone surrogate cannot be written as an escape in a literal, so it is appended as a number.
    // The "a" before it counts as consumed, which leaves the source pointer on the offending
    // character.
    o = out(c, std::wstring(L"a") + wchar_t(0xD800), 8);
    EXPECT_EQ(o.result, std::codecvt_base::error);
    EXPECT_EQ(o.consumed, 1u);
    // One past U+10FFFF, the last code point.
    o = out(c, std::wstring(L"a") + wchar_t(0x110000), 8);
    EXPECT_EQ(o.result, std::codecvt_base::error);

    // A sequence that is merely cut short is partial, not an error, and consumes nothing, so a
    // caller can come back with the same bytes and more.
    InResult i = in(c, "\xE2\x82");
    EXPECT_EQ(i.result, std::codecvt_base::partial);
    EXPECT_EQ(i.consumed, 0u);
    i = in(c, "a\xFF");
    EXPECT_EQ(i.result, std::codecvt_base::error);
    EXPECT_EQ(i.consumed, 1u);
    EXPECT_EQ(i.text, L"a");
    // Both wide places are filled by "ab" while input remains, hence partial with two bytes
    // consumed.
    i = in(c, "ab\xC3\xA9", 2);
    EXPECT_EQ(i.result, std::codecvt_base::partial);
    EXPECT_EQ(i.consumed, 2u);

    std::mbstate_t state{};
    const std::string ae = "a\xC3\xA9";
    // length() answers in bytes for at most the given number of characters: one character is 1
    // byte, up to five take all 3, and with the input cut after C3 just the "a" counts.
    EXPECT_EQ(c.length(state, ae.data(), ae.data() + 3, 1), 1);
    EXPECT_EQ(c.length(state, ae.data(), ae.data() + 3, 5), 3);
    EXPECT_EQ(c.length(state, ae.data(), ae.data() + 2, 5), 1);
    EXPECT_EQ(c.max_length(), 4);
    // Zero means that the number of bytes per character varies.
    EXPECT_EQ(c.encoding(), 0);
    EXPECT_FALSE(c.always_noconv());
    char* next = nullptr;
    char buffer[4];
    // There is no shift state to close, so unshift() succeeds without writing and next stays at
    // the start.
    EXPECT_EQ(c.unshift(state, buffer, buffer + 4, next), std::codecvt_base::ok);
    EXPECT_EQ(next, buffer);
  }
}

TEST(Codecvt, SimpleFacetEdgeCases) {
  const Facets f;
  const wide_codecvt& c = wide(f.koi8);
  OutResult o = out(c, L"\u0410", 4);
  EXPECT_EQ(o.result, std::codecvt_base::ok);
  EXPECT_EQ(o.bytes, "\xE1");
  // U+0100 has no place in KOI8-R: the error comes after the "a" was consumed.
  o = out(c, L"a\u0100", 4);
  EXPECT_EQ(o.result, std::codecvt_base::error);
  EXPECT_EQ(o.consumed, 1u);
  const InResult i = in(c, "\xE1");
  EXPECT_EQ(i.text, L"\u0410");
  EXPECT_EQ(c.max_length(), 1);
  const std::locale cp1252 =
      util::create_simple_codecvt(std::locale::classic(), "windows-1252", char_facet_t::wide);
  // windows-1252 assigns no character to byte 81, so reading can fail in a single-byte charset
  // too.
  EXPECT_EQ(in(wide(cp1252), "a\x81").result, std::codecvt_base::error);
}

TEST(Codecvt, GenericFacetOverANonThreadSafeConverter) {
  const Facets f;
  const wide_codecvt& c = wide(f.generic_euc);
  EXPECT_EQ(c.max_length(), 2);
  // The literal is split before "a" because a is a hex digit and would be taken into the escape
  // \xDC. The four bytes before it are two characters of two bytes.
  const InResult i = in(c, "\xC6\xFC\xCB\xDC" "a");
  EXPECT_EQ(i.result, std::codecvt_base::ok);
  EXPECT_EQ(i.text, L"\u65E5\u672Ca");
  // C6 can start a character, so the facet waits for its second byte; FF on the next line cannot
  // start one and is an error.
  EXPECT_EQ(in(c, "a\xC6").result, std::codecvt_base::partial);
  EXPECT_EQ(in(c, "\xFF").result, std::codecvt_base::error);
  // The first character uses two of the three bytes, and the one left over is too small for the
  // second.
  const OutResult o = out(c, L"\u65E5\u672C", 3);
  EXPECT_EQ(o.result, std::codecvt_base::partial);
  EXPECT_EQ(o.bytes, "\xC6\xFC");
}

TEST(Codecvt, NarrowFacetsPassBytesThrough) {
  const std::locale locales[] = {
      util::create_utf8_codecvt(std::locale::classic(), char_facet_t::narrow),
      util::create_simple_codecvt(std::locale::classic(), "KOI8-R", char_facet_t::narrow),
      util::create_codecvt(std::locale::classic(), util::create_utf8_converter(), char_facet_t::narrow),
      util::create_codecvt(std::locale::classic(), nullptr, char_facet_t::narrow),
  };
  for (const std::locale& loc : locales) {
    const narrow_codecvt& c = std::use_facet<narrow_codecvt>(loc);
    EXPECT_TRUE(c.always_noconv());
    std::mbstate_t state{};
    // FF E1 is not valid UTF-8, yet no narrow facet may object, whatever charset it was created
    // for.
    const std::string bytes = "\xFF\xE1 abc";
    const char* from_next = nullptr;
    char buffer[8];
    char* to_next = nullptr;
    // noconv tells the caller to use the source bytes directly instead of buffer.
    EXPECT_EQ(c.in(state, bytes.data(), bytes.data() + bytes.size(), from_next, buffer, buffer + 8,
                   to_next),
              std::codecvt_base::noconv);
  }
}

TEST(Codecvt, InstallersRejectWhatTheyCannotInstall) {
  const std::locale base = std::locale::classic();
  EXPECT_THROW(util::create_simple_codecvt(base, "latin1", char_facet_t::wide),
               quarn::locale::conv::invalid_charset_error);
  // The charset name is checked for a narrow facet as well, although such a facet converts
  // nothing. Catching by hand gives access to the message.
  try {
    util::create_simple_codecvt(base, "cp866", char_facet_t::narrow);
    // Reached just when nothing was thrown.
    ADD_FAILURE();
  } catch (const quarn::locale::conv::invalid_charset_error& e) {
    EXPECT_STREQ(e.what(), "Invalid or unsupported charset: Invalid simple encoding cp866");
  }
  // Neither narrow nor wide: the base comes back and nothing is installed.
  EXPECT_FALSE(std::has_facet<quarn::locale::utf8_codecvt<wchar_t>>(
      util::create_utf8_codecvt(base, char_facet_t::none)));
  // A locale with an added facet has no name and equals nothing but its own copies, so equality
  // with base shows that no facet was added.
  const std::locale same = util::create_simple_codecvt(base, "KOI8-R", char_facet_t::none);
  EXPECT_TRUE(same == base);
  EXPECT_TRUE(util::create_codecvt(base, util::create_utf8_converter(), char_facet_t::none) == base);
  // A null converter becomes the ASCII converter.
  const std::locale ascii = util::create_codecvt(base, nullptr, char_facet_t::wide);
  // Bytes and characters above 7F lie outside ASCII and are errors in both directions.
  EXPECT_EQ(in(wide(ascii), "ab\x80").result, std::codecvt_base::error);
  EXPECT_EQ(out(wide(ascii), L"a\u00E9", 4).result, std::codecvt_base::error);
}

}  // namespace

namespace {

// The facet keeps the standard state_type, so the standard's converters accept it.
TEST(Codecvt, WorksWithTheStandardStringConverter) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  std::wstring_convert<quarn::locale::utf8_codecvt<wchar_t>> convert;
  // Two bytes for U+00E9, then four for U+1F600.
  EXPECT_EQ(convert.to_bytes(L"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(convert.from_bytes("\xC3\xA9"), L"\u00E9");
#pragma GCC diagnostic pop
}

}  // namespace
