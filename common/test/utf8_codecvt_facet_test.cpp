// The shared UTF-8 facet, instantiated here in a namespace of the test's own.
#define QUARN_UTF8_BEGIN_NAMESPACE namespace utf8_test {
// These macros must be defined before the two includes, which use them to place the facet in
// utf8_test.
#define QUARN_UTF8_END_NAMESPACE }
#define QUARN_UTF8_DECL
#include <quarn/detail/utf8_codecvt_facet.hpp>
#include <utf8_codecvt_facet.ipp>

#include <gtest/gtest.h>

#include <string>

namespace {

using facet_type = utf8_test::utf8_codecvt_facet;
using result = std::codecvt_base::result;

const facet_type facet;

// The outcome of one decoding call: its status, the bytes it used up, and the characters it wrote
// before stopping.
struct decoded {
  result status;
  std::size_t consumed;
  std::wstring text;
};

// Decodes in a single call with a fresh state; room is the output space in wide characters, so a
// small value forces a partial result.
decoded decode(const std::string& bytes, std::size_t room = 16) {
  std::mbstate_t state{};
  std::wstring out(room, L'\0');
  const char* from_next = nullptr;
  wchar_t* to_next = nullptr;
  const result status = facet.in(state, bytes.data(), bytes.data() + bytes.size(), from_next,
                                 &out[0], &out[0] + out.size(), to_next);
  // Cuts the buffer to what was written. This also happens after an error, so that the tests can
  // see the output produced before it.
  out.resize(static_cast<std::size_t>(to_next - out.data()));
  return {status, static_cast<std::size_t>(from_next - bytes.data()), out};
}

struct encoded {
  result status;
  std::size_t consumed;
  std::string bytes;
};

// The reverse of decode(), where room counts bytes and consumed counts wide characters.
encoded encode(const std::wstring& text, std::size_t room = 16) {
  std::mbstate_t state{};
  std::string out(room, '\0');
  const wchar_t* from_next = nullptr;
  char* to_next = nullptr;
  const result status = facet.out(state, text.data(), text.data() + text.size(), from_next,
                                  &out[0], &out[0] + out.size(), to_next);
  out.resize(static_cast<std::size_t>(to_next - out.data()));
  return {status, static_cast<std::size_t>(from_next - text.data()), out};
}

wchar_t w(std::uint32_t value) { return static_cast<wchar_t>(value); }

// Covers sequences of one to six bytes, beyond the four that standard UTF-8 allows. For 0x20AC the
// bits split into 0010, 000010 and 101100, which gives E2 82 AC. 0x200000 and 0x4000000 are the
// first values to need five and six bytes, and 0x7FFFFFFF is the largest that six can hold. Such
// values need a 32-bit wchar_t.
TEST(Utf8Facet, RoundTripsEveryLength) {
  struct row {
    std::uint32_t value;
    const char* bytes;
  };
  const row rows[] = {
      {0x41, "\x41"},
      {0xE9, "\xC3\xA9"},
      {0x20AC, "\xE2\x82\xAC"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xED\xA0\x80"},  // a surrogate passes through
      {0x200000, "\xF8\x88\x80\x80\x80"},
      {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
      {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.value);
    const std::string bytes = r.bytes;
    const encoded e = encode(std::wstring(1, w(r.value)));
    EXPECT_EQ(e.status, std::codecvt_base::ok);
    EXPECT_EQ(e.bytes, bytes);
    // This function counts the continuation bytes alone, so the lead byte is added.
    EXPECT_EQ(facet_type::get_cont_octet_out_count(w(r.value)) + 1, bytes.size());
    // The cast keeps a lead byte such as 0xE2 from turning negative where char is signed.
    EXPECT_EQ(facet_type::get_octet_count(static_cast<unsigned char>(bytes[0])), bytes.size());
    const decoded d = decode(bytes);
    EXPECT_EQ(d.status, std::codecvt_base::ok);
    EXPECT_EQ(d.text, std::wstring(1, w(r.value)));
  }
}

// Where decoding stops depends on the problem. A truncated sequence is left unread from its lead
// byte, so a caller can offer it again with more input: "x\xE2\x82" consumes 1. A bad continuation
// consumes the bytes before it, so "\xE2\x41\xAC" also consumes 1 but produces nothing. An invalid
// lead byte is not consumed.
TEST(Utf8Facet, DecodingErrorsAndPartialInput) {
  struct row {
    const char* name;
    std::string bytes;
    result status;
    std::size_t consumed;
    std::size_t produced;
  };
  const row rows[] = {
      {"lone continuation", "\x80", std::codecvt_base::error, 0, 0},
      {"bad lead after text", "ab\xFE", std::codecvt_base::error, 2, 2},
      {"FF lead", "\xFF", std::codecvt_base::error, 0, 0},
      {"truncated at the end", "x\xE2\x82", std::codecvt_base::partial, 1, 1},
      {"bad continuation", "\xE2\x41\xAC", std::codecvt_base::error, 1, 0},
      {"overlong form accepted", "\xC0\x80", std::codecvt_base::ok, 2, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const decoded d = decode(r.bytes);
    EXPECT_EQ(d.status, r.status);
    EXPECT_EQ(d.consumed, r.consumed);
    EXPECT_EQ(d.text.size(), r.produced);
  }
}

TEST(Utf8Facet, OutputThatDoesNotFitIsPartial) {
  // After "a" two bytes are left, but the next character needs three; none of them is written, and
  // the character stays unconsumed.
  const encoded e = encode(L"a\u20AC", 3);
  EXPECT_EQ(e.status, std::codecvt_base::partial);
  EXPECT_EQ(e.consumed, 1u);
  EXPECT_EQ(e.bytes, "a");
  const encoded none = encode(L"\u20AC", 2);
  EXPECT_EQ(none.status, std::codecvt_base::partial);
  EXPECT_EQ(none.consumed, 0u);
  EXPECT_TRUE(none.bytes.empty());
  // Output room for one of two characters.
  const decoded d = decode("ab", 1);
  EXPECT_EQ(d.status, std::codecvt_base::partial);
  EXPECT_EQ(d.consumed, 1u);
}

TEST(Utf8Facet, LengthAndProperties) {
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // escape before it.
  const std::string three = "\xC3\xA9\xE2\x82\xAC" "a";
  std::mbstate_t state{};
  // length() returns bytes, not characters: the first two characters take 2 + 3 = 5, and a limit
  // beyond the end gives all 6.
  EXPECT_EQ(facet.length(state, three.data(), three.data() + three.size(), 2), 5);
  EXPECT_EQ(facet.length(state, three.data(), three.data() + three.size(), 9), 6);
  // A sequence cut by the end of the input is not counted.
  EXPECT_EQ(facet.length(state, three.data(), three.data() + 4, 9), 2);
  // Bytes that cannot start a sequence count as one each, so the count always advances.
  const std::string junk = "\x80\xBF\xFF";
  EXPECT_EQ(facet.length(state, junk.data(), junk.data() + junk.size(), 9), 3);
  EXPECT_EQ(facet.max_length(), 6);
  // An encoding() of 0 means that the number of bytes per character varies.
  EXPECT_EQ(facet.encoding(), 0);
  EXPECT_FALSE(facet.always_noconv());
  char buffer[4];
  char* next = nullptr;
  EXPECT_EQ(facet.unshift(state, buffer, buffer + 4, next), std::codecvt_base::ok);
  // There is no shift state to undo, so unshift writes nothing and next stays at the start of the
  // buffer.
  EXPECT_EQ(next, buffer);
}

TEST(Utf8Facet, WorksInsideAStreamLocale) {
  std::locale with_facet(std::locale::classic(), new facet_type);
  // The lookup uses the standard codecvt type, as a stream does, and so reaches the facet through
  // its base class.
  const auto& f = std::use_facet<std::codecvt<wchar_t, char, std::mbstate_t>>(with_facet);
  std::mbstate_t state{};
  const wchar_t text[] = L"\u00E9t\u00E9";
  char out[16];
  const wchar_t* from_next = nullptr;
  char* to_next = nullptr;
  // The length 3 leaves out the terminator; the result takes 2 + 1 + 2 = 5 bytes.
  ASSERT_EQ(f.out(state, text, text + 3, from_next, out, out + sizeof out, to_next),
            std::codecvt_base::ok);
  EXPECT_EQ(std::string(out, to_next), "\xC3\xA9t\xC3\xA9");
}

}  // namespace
