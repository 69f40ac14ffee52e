/*
 * Opens the LC_CTYPE part of a named C locale, falling back to "C", and gives it to a thread-wide
 * switch held beside it.
 */
#include "encoding/transliteration_scope.hpp"

namespace quarn {
namespace locale {
namespace conv {
namespace impl {
namespace {

util::c_locale character_tables(const std::string& name) {
  util::c_locale named(LC_CTYPE_MASK, name);
  if (named) return named;
  return util::c_locale(LC_CTYPE_MASK, "C");
}

}  // namespace

// tables_ is declared first, so it exists before current_ uses it and is destroyed after it.
transliteration_scope::transliteration_scope(const std::string& name)
    : tables_(character_tables(name)), current_(tables_) {}

}  // namespace impl
}  // namespace conv
}  // namespace locale
}  // namespace quarn
