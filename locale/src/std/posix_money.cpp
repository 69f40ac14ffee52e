#include "std/posix_money.hpp"

#include "util/c_locale.hpp"

#include <locale.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

// lconv's numbers are plain chars, unsigned on some platforms (64-bit Arm); CHAR_MAX stands for
// a value the locale does not give.
bool given_within(char value, int highest) {
  const int number = value;
  return number != CHAR_MAX && number >= 0 && number <= highest;
}

sign_layout layout_of(char cs_precedes, char sep_by_space, char sign_posn) {
  sign_layout layout;
  layout.symbol_first = cs_precedes != 0;
  if (given_within(sep_by_space, 2)) layout.separation = sep_by_space;
  if (given_within(sign_posn, 4)) layout.sign_position = sign_posn;
  return layout;
}

int frac_digits_of(char digits) { return given_within(digits, CHAR_MAX - 1) ? digits : 2; }

// localeconv reads the calling thread's locale into one buffer that every caller shares.
std::mutex localeconv_mutex;

}  // namespace

posix_money read_posix_money(const std::string& name) {
  posix_money money;
  const util::c_locale named(LC_ALL_MASK, name);
  if (!named) return money;
  const std::lock_guard<std::mutex> lock(localeconv_mutex);
  const util::thread_locale_scope current(named);
  const lconv* c = localeconv();
  money.local.frac_digits = frac_digits_of(c->frac_digits);
  money.local.positive = layout_of(c->p_cs_precedes, c->p_sep_by_space, c->p_sign_posn);
  money.local.negative = layout_of(c->n_cs_precedes, c->n_sep_by_space, c->n_sign_posn);
  money.international.frac_digits = frac_digits_of(c->int_frac_digits);
  money.international.positive =
      layout_of(c->int_p_cs_precedes, c->int_p_sep_by_space, c->int_p_sign_posn);
  money.international.negative =
      layout_of(c->int_n_cs_precedes, c->int_n_sep_by_space, c->int_n_sign_posn);
  return money;
}

// The parts in the order the layout gives; then one space, if any, where POSIX puts it:
// separation 1 parts the value from the symbol (with the sign when it touches the symbol),
// separation 2 parts the sign from the symbol when they touch, else the sign from the value.
// With parentheses (position 0) nothing touches the symbol. As in the C library's strfmon, an
// empty sign next to the symbol keeps its space, and an empty sign next to the value none.
std::money_base::pattern posix_pattern(const sign_layout& layout, bool sign_empty) {
  using part = std::money_base::part;
  std::vector<char> parts;
  if (layout.symbol_first)
    parts = {part::symbol, part::value};
  else
    parts = {part::value, part::symbol};
  const auto symbol_at = [&parts] {
    return static_cast<std::size_t>(parts[0] == part::symbol ? 0 : 1);
  };
  switch (layout.sign_position) {
    case 2:
      parts.push_back(part::sign);
      break;
    case 3:
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(symbol_at()), part::sign);
      break;
    case 4:
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(symbol_at() + 1), part::sign);
      break;
    default:
      parts.insert(parts.begin(), part::sign);
      break;
  }
  const auto at = [&parts](char p) {
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (parts[i] == p) return i;
    return parts.size();
  };
  const std::size_t sign = at(part::sign);
  const std::size_t symbol = at(part::symbol);
  const std::size_t value = at(part::value);
  const bool touching = layout.sign_position != 0 && (sign + 1 == symbol || symbol + 1 == sign);
  // The space goes before parts[gap], or nowhere when gap is 0.
  std::size_t gap = 0;
  if (layout.separation == 1) {
    // Between the value and whichever of symbol or symbol-and-sign block lies next to it.
    gap = value < symbol ? value + 1 : value;
  } else if (layout.separation == 2 && touching) {
    gap = std::max(sign, symbol);
  } else if (layout.separation == 2 && !sign_empty && layout.sign_position != 0) {
    gap = sign < value ? sign + 1 : sign;
  }
  std::money_base::pattern pattern{};
  std::size_t field = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (gap != 0 && i == gap) pattern.field[field++] = part::space;
    pattern.field[field++] = parts[i];
  }
  if (field < 4) pattern.field[field] = part::none;
  return pattern;
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
