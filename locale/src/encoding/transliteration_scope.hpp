// iconv transliterates ("//TRANSLIT") with the character tables of the calling thread's C
// locale: "…" becomes "..." in one locale and "?" in another. A transliteration_scope makes
// them the tables of a chosen locale for as long as it lives, whatever locale the program has
// set, so that text converted for a locale reads the same in every program.
#ifndef QUARN_LOCALE_SRC_ENCODING_TRANSLITERATION_SCOPE_HPP
#define QUARN_LOCALE_SRC_ENCODING_TRANSLITERATION_SCOPE_HPP

#include "util/c_locale.hpp"

#include <string>

namespace quarn {
namespace locale {
namespace conv {
namespace impl {

class transliteration_scope {
 public:
  // The tables of the C library's locale `name`, or of "C" when it has no such locale.
  explicit transliteration_scope(const std::string& name);

 private:
  util::c_locale tables_;
  util::thread_locale_scope current_;
};

}  // namespace impl
}  // namespace conv
}  // namespace locale
}  // namespace quarn

#endif
