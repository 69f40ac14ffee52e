/*
 * Formats one date or time conversion with strftime or wcsftime. Both public overloads run one
 * template, which reaches the right C function through the format_time overloads and tries a stack
 * buffer before growing a heap one.
 */
#include "std/time_text.hpp"

#include <cwchar>
#include <vector>

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

// In characters, not bytes. The retries use 1024, 4096, 16384 and 65536, and then give up.
constexpr std::size_t longest_text = 65536;

std::size_t format_time(char* out, std::size_t size, const char* pattern, const std::tm& tm) {
  return std::strftime(out, size, pattern, &tm);
}

std::size_t format_time(wchar_t* out, std::size_t size, const wchar_t* pattern,
                        const std::tm& tm) {
  return std::wcsftime(out, size, pattern, &tm);
}

// strftime returns 0 both for an empty text and for one that does not fit: a leading space
// tells them apart, and the buffer grows until the text fits.
template <class CharType>
bool time_text_of(const util::c_locale& loc, const std::tm& tm, char format, char modifier,
                  std::basic_string<CharType>& text) {
  // Room for the longest case: space, percent sign, modifier, format and terminator, as in " %Ex".
  CharType pattern[5] = {CharType(' '), CharType('%')};
  std::size_t at = 2;
  if (modifier != 0) pattern[at++] = static_cast<CharType>(modifier);
  pattern[at++] = static_cast<CharType>(format);
  pattern[at] = CharType();
  // Must precede the first format_time call and outlive the retries, since both C functions read
  // the thread's locale.
  const util::thread_locale_scope current(loc);
  CharType first[256];
  std::size_t length = format_time(first, sizeof first / sizeof first[0], pattern, tm);
  if (length != 0) {
    // The length counts the leading space, which is dropped here; an empty text has length 1.
    text.assign(first + 1, first + length);
    return true;
  }
  std::vector<CharType> buffer(sizeof first / sizeof first[0]);
  while (length == 0 && buffer.size() < longest_text) {
    buffer.resize(buffer.size() * 4);
    length = format_time(buffer.data(), buffer.size(), pattern, tm);
  }
  if (length == 0) return false;
  text.assign(buffer.data() + 1, buffer.data() + length);
  return true;
}

}  // namespace

bool time_text(const util::c_locale& loc, const std::tm& tm, char format, char modifier,
               std::string& text) {
  return time_text_of(loc, tm, format, modifier, text);
}

bool time_text(const util::c_locale& loc, const std::tm& tm, char format, char modifier,
               std::wstring& text) {
  return time_text_of(loc, tm, format, modifier, text);
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
