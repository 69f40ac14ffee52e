// Text helpers for option names and keywords, which are ASCII by convention: they do not
// depend on the locale.
#ifndef QUARN_PROGRAM_OPTIONS_SRC_ASCII_TEXT_HPP
#define QUARN_PROGRAM_OPTIONS_SRC_ASCII_TEXT_HPP

#include <string>

namespace quarn {
namespace program_options {
namespace detail {

template <class charT>
std::basic_string<charT> ascii_lower(std::basic_string<charT> text) {
  for (charT& c : text) {
    if (c >= charT('A') && c <= charT('Z')) c = static_cast<charT>(c - charT('A') + charT('a'));
  }
  return text;
}

inline bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace detail
}  // namespace program_options
}  // namespace quarn

#endif
