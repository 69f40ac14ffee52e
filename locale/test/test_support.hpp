// What the locale tests share: the private locale folder and an independent iconv oracle.
#ifndef QUARN_LOCALE_TEST_SUPPORT_HPP
#define QUARN_LOCALE_TEST_SUPPORT_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace locale_test {

// Points LOCPATH at the locales compiled for the tests; returns the folder.
std::string use_private_locales();

// Converts `input` with one direct iconv call; nullopt when iconv cannot open or convert it.
std::optional<std::string> iconv_oracle(const std::string& to, const std::string& from,
                                        const std::string& input);

// What the `iconv` command-line tool writes for `input`, with -c (what cannot be converted is
// omitted) when `omit_invalid`; nullopt when the tool cannot be run or fails.
std::optional<std::string> iconv_tool(const std::string& to, const std::string& from,
                                      const std::string& input, bool omit_invalid);

// What iconv makes of each byte alone in `charset`: its code point, or 0xFFFFFFFF.
std::vector<std::uint32_t> iconv_byte_table(const std::string& charset);

// iconv's name for wchar_t text on this platform.
inline const char* wide_charset() {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return "UTF-32BE";
#else
  return "UTF-32LE";
#endif
}

// The bytes of a wide string as iconv's UTF-32 of this platform.
std::string wide_bytes(const std::wstring& text);
std::wstring from_wide_bytes(const std::string& bytes);

// Sets or unsets an environment variable for the lifetime of the object.
class scoped_env {
 public:
  scoped_env(const char* name, const char* value);
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;
  ~scoped_env();

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace locale_test

#endif
