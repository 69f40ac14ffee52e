// How the library calls iconv: every flush and reset passes a real, null input pointer (some C
// libraries, Android's, crash when the pointer to it is null itself), and skipping bad input
// does not cost a call per dropped character. This binary puts its own iconv and iconv_open in
// front of the C library's to watch the calls.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <quarn/locale/encoding.hpp>
#include <quarn/locale/util.hpp>
#include <string>

namespace {

int calls = 0;             // every call
int null_input_calls = 0;  // calls with no input pointer at all
int flush_calls = 0;       // calls with an input pointer that points to null
bool refuse_suffixes = false;  // iconv_open fails for names like "CP1252//IGNORE"

}  // namespace

extern "C" __attribute__((visibility("default"))) std::size_t iconv(iconv_t cd, char** in,
                                                                     std::size_t* in_left,
                                                                     char** out,
                                                                     std::size_t* out_left) {
  using iconv_function = std::size_t (*)(iconv_t, char**, std::size_t*, char**, std::size_t*);
  static const auto real = reinterpret_cast<iconv_function>(dlsym(RTLD_NEXT, "iconv"));
  ++calls;
  if (in == nullptr || in_left == nullptr) ++null_input_calls;
  if (in != nullptr && *in == nullptr) ++flush_calls;
  return real(cd, in, in_left, out, out_left);
}

extern "C" __attribute__((visibility("default"))) iconv_t iconv_open(const char* to,
                                                                     const char* from) {
  using open_function = iconv_t (*)(const char*, const char*);
  static const auto real = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, "iconv_open"));
  if (refuse_suffixes && (std::strstr(to, "//") != nullptr || std::strstr(from, "//") != nullptr)) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return real(to, from);
}

namespace {

namespace conv = quarn::locale::conv;

TEST(IconvReset, FlushesThroughARealNullInputPointer) {
  null_input_calls = 0;
  flush_calls = 0;
  EXPECT_EQ(conv::from_utf(std::string("\xE6\x97\xA5"), "ISO-2022-JP"), "\x1B$BF|\x1B(B");
  EXPECT_EQ(conv::to_utf<char>(std::string(""), "ISO-8859-1"), "");
  const auto converter = conv::detail::make_utf_encoder<wchar_t>("EUC-JP", conv::method_skip);
  EXPECT_EQ(converter->convert(std::string("\xC6\xFC\xFF")), std::wstring(L"\u65E5"));
  const auto euc = quarn::locale::create_iconv_converter("EUC-JP");
  const char text[] = "\xC6\xFC";
  const char* p = text;
  EXPECT_EQ(euc->decode_code_point(p, text + 2), 0x65E5u);
  EXPECT_GT(flush_calls, 0);
  EXPECT_EQ(null_input_calls, 0);
}

// Ten thousand characters to drop, in text of 60 KB: a few calls for each buffer of output,
// not one for each dropped character.
TEST(IconvSkipping, DropsWithoutACallPerCharacter) {
  std::string utf8;
  for (int i = 0; i < 10000; ++i) utf8 += "abc\xD0\x9F";
  std::string expected;
  for (int i = 0; i < 10000; ++i) expected += "abc";
  calls = 0;
  EXPECT_EQ(conv::from_utf(utf8, "CP1252", conv::method_skip), expected);
  EXPECT_LT(calls, 100);
  calls = 0;
  EXPECT_EQ(conv::from_utf(conv::utf_to_utf<wchar_t>(utf8), "CP1252", conv::method_skip), expected);
  EXPECT_LT(calls, 100);
}

// A C library whose iconv_open knows no "//" suffixes: skipping still drops whole code units.
TEST(IconvSkipping, WorksWhereIconvCannotSkipItself) {
  struct refusing {
    refusing() { refuse_suffixes = true; }
    ~refusing() { refuse_suffixes = false; }
  } const scope;
  const std::string utf16 = std::string("H\0e\0\0\xD8l\0l\0o\0", 12);
  EXPECT_EQ(conv::to_utf<char>(utf16, "UTF-16LE", conv::method_skip), "Hello");
  EXPECT_EQ(conv::to_utf<wchar_t>(utf16, "UTF-16LE", conv::method_skip), L"Hello");
  const std::string utf32 = std::string("H\0\0\0\0\xD8\0\0i\0\0\0", 12);
  EXPECT_EQ(conv::to_utf<char>(utf32, "UTF-32LE", conv::method_skip), "Hi");
  EXPECT_EQ(conv::from_utf(std::string("x\xE2\x82\xACy\xFF"), "ISO-8859-1", conv::method_skip),
            "xy");
  EXPECT_THROW(conv::from_utf(std::string("x\xE2\x82\xACy"), "ISO-8859-1", conv::method_stop),
               conv::conversion_error);
}

}  // namespace
