/*
 * Allow-list checks on locale names: is_plain_part holds the character rule, and the other two
 * functions apply it to the fields of a parsed name or the '@'-separated pieces of a raw one.
 */
#include "std/locale_name_safety.hpp"

namespace quarn {
namespace locale {
namespace impl_std {

bool is_plain_part(const std::string& part) {
  // Dots must pass inside a part, as in "C.UTF-8", so the two directory names are refused whole.
  if (part == "." || part == "..") return false;
  for (const char c : part) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (!plain) return false;
  }
  // An empty part passes, so absent fields do not fail has_plain_parts.
  return true;
}

bool has_plain_parts(const util::locale_data& data) {
  return is_plain_part(data.language()) && is_plain_part(data.script()) &&
         is_plain_part(data.country()) && is_plain_part(data.encoding()) &&
         is_plain_part(data.variant());
}

bool is_plain_name(const std::string& name) {
  if (name.empty()) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = name.find('@', start);
    // "de_DE@euro" is checked as "de_DE", then "euro"; at the last piece at is npos and substr
    // stops at the end.
    if (!is_plain_part(name.substr(start, at - start))) return false;
    if (at == std::string::npos) return true;
    start = at + 1;
  }
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
