// Every flush and reset of an iconv descriptor passes a real, null input pointer: some C
// libraries (Android's) crash when the pointer to it is null itself. This binary puts its own
// iconv in front of the C library's to see how the library calls it.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <iconv.h>

#include <quarn/locale/encoding.hpp>
#include <quarn/locale/util.hpp>

namespace {

int null_input_calls = 0;  // calls with no input pointer at all
int flush_calls = 0;       // calls with an input pointer that points to null

}  // namespace

extern "C" __attribute__((visibility("default"))) std::size_t iconv(iconv_t cd, char** in,
                                                                     std::size_t* in_left,
                                                                     char** out,
                                                                     std::size_t* out_left) {
  using iconv_function = std::size_t (*)(iconv_t, char**, std::size_t*, char**, std::size_t*);
  static const auto real = reinterpret_cast<iconv_function>(dlsym(RTLD_NEXT, "iconv"));
  if (in == nullptr || in_left == nullptr) ++null_input_calls;
  if (in != nullptr && *in == nullptr) ++flush_calls;
  return real(cd, in, in_left, out, out_left);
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

}  // namespace
