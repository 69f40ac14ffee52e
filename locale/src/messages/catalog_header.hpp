// What the library reads from a catalog's header (its translation 0): the charset and the
// plural rule, both as GNU gettext reads them.
#ifndef QUARN_LOCALE_SRC_MESSAGES_CATALOG_HEADER_HPP
#define QUARN_LOCALE_SRC_MESSAGES_CATALOG_HEADER_HPP

#include <quarn/locale/gnu_gettext.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace gnu_gettext {

// The value of `key` in `header`, up to the first of `stops`; empty when the key is absent.
std::string header_value(const std::string& header, const char* key, const char* stops);

// How a catalog picks the plural form for a count. A header needs both "nplurals=" (a decimal
// number) and a "plural=" expression that compiles; otherwise the catalog has the English rule,
// two forms and n != 1.
class plural_forms {
 public:
  plural_forms() = default;
  explicit plural_forms(const std::string& header);

  // The rule's form for n, or form 0 when the rule's index is not below the number of forms.
  unsigned long long index(long long n) const;

 private:
  lambda::plural_ptr rule_;  // null: n != 1
  unsigned long long count_ = 2;
};

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn

#endif
