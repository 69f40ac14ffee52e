// codecvt_convert over the shared UTF-8 facet (instantiated here in a namespace of this test's
// own), in both directions and with buffers smaller than the output. The expected texts are
// written out by hand.
#define QUARN_UTF8_BEGIN_NAMESPACE namespace convert_test {
#define QUARN_UTF8_END_NAMESPACE }
#define QUARN_UTF8_DECL
#include <quarn/detail/utf8_codecvt_facet.hpp>
#include <utf8_codecvt_facet.ipp>

#include <quarn/detail/codecvt_convert.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using quarn::detail::codecvt_convert;
using quarn::detail::codecvt_passes;
using result = std::codecvt_base::result;
constexpr result ok = std::codecvt_base::ok;
constexpr result partial = std::codecvt_base::partial;
constexpr result error = std::codecvt_base::error;
constexpr codecvt_passes one = codecvt_passes::one;
constexpr codecvt_passes repeated = codecvt_passes::repeated;

const convert_test::utf8_codecvt_facet utf8;

// Converts from the characters of Input into those of Output, appending to text that starts
// as "[", so that a case shows both what was appended and what was kept.
template <class Output, class Input>
std::basic_string<Output> run(const std::codecvt<wchar_t, char, std::mbstate_t>& facet,
                              const std::basic_string<Input>& input, std::size_t buffer_size,
                              codecvt_passes passes, result& status) {
  std::basic_string<Output> buffer(buffer_size, Output('#'));
  std::basic_string<Output> to(1, Output('['));
  status = codecvt_convert(facet, input.data(), input.data() + input.size(), &buffer[0],
                           buffer_size, to, passes);
  return to;
}

TEST(CodecvtConvert, BytesToWideCharacters) {
  struct row {
    const char* name;
    std::string bytes;
    std::size_t buffer;
    codecvt_passes passes;
    result status;
    std::wstring text;
  };
  const row rows[] = {
      {"empty input", "", 1, one, ok, L"["},
      {"ascii in one call", "abc", 8, one, ok, L"[abc"},
      {"two- and three-byte sequences", "\xC3\xA9\xE2\x82\xAC", 2, one, ok, L"[\u00E9\u20AC"},
      {"invalid lead byte keeps the text", "a\xFF", 8, one, error, L"["},
      {"incomplete sequence at the end", "a\xC3", 8, one, partial, L"["},
      {"buffer smaller than the output", "abcd", 2, one, partial, L"["},
      {"buffer refilled", "abcd", 2, repeated, ok, L"[abcd"},
      {"sequences across refills", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2, repeated, ok,
       L"[\u20AC\u20AC\u20AC"},
      {"incomplete sequence after refills", "ab\xC3", 2, repeated, partial, L"[ab"},
      {"invalid byte after refills", "abc\xFF", 2, repeated, error, L"[ab"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    result status = ok;
    EXPECT_EQ(run<wchar_t>(utf8, r.bytes, r.buffer, r.passes, status), r.text);
    EXPECT_EQ(status, r.status);
  }
}

TEST(CodecvtConvert, WideCharactersToBytes) {
  struct row {
    const char* name;
    std::wstring wide;
    std::size_t buffer;
    codecvt_passes passes;
    result status;
    std::string text;
  };
  const row rows[] = {
      {"ascii in one call", L"ab", 8, one, ok, "[ab"},
      {"three-byte sequence", L"\u20AC", 3, one, ok, "[\xE2\x82\xAC"},
      {"sequence larger than the buffer", L"\u20AC", 2, one, partial, "["},
      {"one sequence per refill", L"\u20AC\u00E9", 3, repeated, ok, "[\xE2\x82\xAC\xC3\xA9"},
      {"sequence larger than any refill", L"a\u20AC", 2, repeated, partial, "[a"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    result status = ok;
    EXPECT_EQ(run<char>(utf8, r.wide, r.buffer, r.passes, status), r.text);
    EXPECT_EQ(status, r.status);
  }
}

// A facet that claims success after one character: in one call, the rest of the input must
// still count as not converted.
class stops_after_one final : public convert_test::utf8_codecvt_facet {
 protected:
  result do_in(std::mbstate_t& state, const char* from, const char* from_end,
               const char*& from_next, wchar_t* to, wchar_t* to_end,
               wchar_t*& to_next) const override {
    const char* one_end = from == from_end ? from : from + 1;
    utf8_codecvt_facet::do_in(state, from, one_end, from_next, to, to_end, to_next);
    return ok;
  }
};

TEST(CodecvtConvert, InputLeftAfterOkIsPartialInOneCall) {
  const stops_after_one facet;
  result status = ok;
  EXPECT_EQ(run<wchar_t>(facet, std::string("ab"), 8, one, status), L"[");
  EXPECT_EQ(status, partial);
  EXPECT_EQ(run<wchar_t>(facet, std::string("ab"), 8, repeated, status), L"[ab");
  EXPECT_EQ(status, ok);
}

}  // namespace
