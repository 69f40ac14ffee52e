// Where the C library puts the currency symbol, the sign and the spaces around an amount, read
// from its locale data: the standard moneypunct patterns cannot say every layout POSIX can.
#ifndef QUARN_LOCALE_SRC_STD_POSIX_MONEY_HPP
#define QUARN_LOCALE_SRC_STD_POSIX_MONEY_HPP

#include <locale>
#include <string>

namespace quarn {
namespace locale {
namespace impl_std {

// One of the layouts of POSIX's LC_MONETARY, with the C library's defaults in place of
// "not given" (CHAR_MAX): symbol first, no space, the sign before everything.
struct sign_layout {
  bool symbol_first = true;  // cs_precedes
  int separation = 0;        // sep_by_space: 0, 1 or 2
  int sign_position = 1;     // sign_posn: 0 (parentheses) ... 4
};

struct money_layout {
  int frac_digits = 2;  // 2 where the locale gives none, as strfmon counts
  sign_layout positive;
  sign_layout negative;
};

struct posix_money {
  money_layout local;
  money_layout international;
};

// The layouts of the C library's locale `name` (one that std::locale accepts).
posix_money read_posix_money(const std::string& name);

// A moneypunct pattern that lays out symbol, sign and value as `layout` says; `sign_empty`
// drops the space that would only part an empty sign from the value.
std::money_base::pattern posix_pattern(const sign_layout& layout, bool sign_empty);

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
