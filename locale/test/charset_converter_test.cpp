// Converter objects that keep their descriptor open between calls.
#include <gtest/gtest.h>

#include <quarn/locale/encoding.hpp>

#include "test_support.hpp"

namespace conv = quarn::locale::conv;
namespace detail = quarn::locale::conv::detail;

namespace {

// The direction is easy to mistake: an encoder turns the named charset into UTF, and a decoder
// turns UTF into the named charset. The character type is that of the UTF side, so the same
// Latin-1 byte E7 becomes C3 A7 for char and one wide character for wchar_t.
TEST(CharsetConverter, FactoriesConvertLikeTheWholeStringFunctions) {
  const std::string latin1 = "gar\xE7on";
  const std::string utf8 = "gar\xC3\xA7on";
  EXPECT_EQ(detail::make_utf_encoder<char>("ISO-8859-1", conv::method_stop)->convert(latin1), utf8);
  EXPECT_EQ(detail::make_utf_encoder<wchar_t>("ISO-8859-1", conv::method_stop)->convert(latin1),
            std::wstring(L"gar\u00E7on"));
  EXPECT_EQ(detail::make_utf_decoder<char>("ISO-8859-1", conv::method_stop)->convert(utf8), latin1);
  EXPECT_EQ(detail::make_utf_decoder<wchar_t>("ISO-8859-1", conv::method_stop)
                ->convert(std::wstring(L"gar\u00E7on")),
            latin1);
  EXPECT_EQ(detail::make_narrow_converter("ISO-8859-1", "UTF-8", conv::method_stop)->convert(latin1),
            utf8);
}

TEST(CharsetConverter, FactoriesRejectUnknownBackendsAndCharsets) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. None of them calls
    // convert(), so the exception has to come from the factory itself.
    void (*make)();
    const char* text;
  };
  // The rows with backend 2 name charsets that are known, so the backend alone is the cause. The
  // narrow factory lists both charsets in its text and does not tell which one was refused.
  const Case cases[] = {
      {"encoder, backend 2", [] { detail::make_utf_encoder<char>("UTF-8", conv::method_skip, static_cast<detail::conv_backend>(2)); },
       "Invalid or unsupported charset: UTF-8"},
      {"wide decoder, backend 2", [] { detail::make_utf_decoder<wchar_t>("UTF-8", conv::method_skip, static_cast<detail::conv_backend>(2)); },
       "Invalid or unsupported charset: UTF-8"},
      {"narrow, backend 2", [] { detail::make_narrow_converter("UTF-8", "KOI8-R", conv::method_skip, static_cast<detail::conv_backend>(2)); },
       "Invalid or unsupported charset: UTF-8 or KOI8-R"},
      {"encoder, unknown", [] { detail::make_utf_encoder<wchar_t>("nope", conv::method_skip); },
       "Invalid or unsupported charset: nope"},
      {"decoder, unknown", [] { detail::make_utf_decoder<char>("nope", conv::method_skip, detail::conv_backend::iconv); },
       "Invalid or unsupported charset: nope"},
      {"narrow, unknown target", [] { detail::make_narrow_converter("UTF-8", "nope", conv::method_skip); },
       "Invalid or unsupported charset: UTF-8 or nope"},
      {"wide encoder, unknown, stop", [] { detail::make_utf_encoder<wchar_t>("nope", conv::method_stop); },
       "Invalid or unsupported charset: nope"},
      {"wide decoder, unknown, stop", [] { detail::make_utf_decoder<wchar_t>("nope", conv::method_stop); },
       "Invalid or unsupported charset: nope"},
      {"narrow, unknown source, stop", [] { detail::make_narrow_converter("nope", "UTF-8", conv::method_stop); },
       "Invalid or unsupported charset: nope or UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.make();
      ADD_FAILURE() << "no exception";
    } catch (const conv::invalid_charset_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST(CharsetConverter, EveryCallStartsInTheInitialState) {
  // A conversion that fails in the middle of a stateful charset leaves the descriptor shifted;
  // the next call must not inherit that.
  const auto to_jis = detail::make_utf_decoder<char>("ISO-2022-JP", conv::method_stop);
  // The three valid bytes already shift the output to the Japanese set before FF stops the
  // conversion. If that state stayed, the next call could not return plain "abc".
  EXPECT_THROW(to_jis->convert(std::string("\xE6\x97\xA5\xFF")), conv::conversion_error);
  EXPECT_EQ(to_jis->convert(std::string("abc")), "abc");
  // ESC $ B selects the two-byte set, "F|" is the character, and ESC ( B returns to ASCII. The
  // second identical call shows that the opening sequence is written again each time.
  EXPECT_EQ(to_jis->convert(std::string("\xE6\x97\xA5")), "\x1B$BF|\x1B(B");
  EXPECT_EQ(to_jis->convert(std::string("\xE6\x97\xA5")), "\x1B$BF|\x1B(B");

  const auto from_jis = detail::make_utf_encoder<char>("ISO-2022-JP", conv::method_skip);
  // This input ends while still shifted, without the return to ASCII. The next call must read "F|"
  // as two ASCII characters and not as the same Japanese one.
  EXPECT_EQ(from_jis->convert(std::string("\x1B$BF|")), "\xE6\x97\xA5");
  EXPECT_EQ(from_jis->convert(std::string("F|")), "F|");
}

}  // namespace
