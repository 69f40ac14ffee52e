// Amounts of money as a moneypunct facet lays them out. Unlike the standard money_put, an
// amount below one keeps its leading zero ("0,50 €", as strfmon writes it), and every finite
// amount is written, however large.
#ifndef QUARN_LOCALE_SRC_FORMATTING_MONEY_TEXT_HPP
#define QUARN_LOCALE_SRC_FORMATTING_MONEY_TEXT_HPP

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <locale>
#include <string>
#include <vector>

namespace quarn {
namespace locale {
namespace util {

// No currency has more; the cap keeps a facet's wild value from asking for a huge precision.
constexpr int max_money_fraction_digits = 32;

// The digits of |value| rounded to `fraction` places: whole part and fraction. printf's
// rounding is strfmon's; only its digits are read, so the C library's own locale plays no part.
inline void money_digits(long double value, int fraction, std::string& whole,
                         std::string& fractional) {
  const long double magnitude = std::fabs(value);
  const int length = std::snprintf(nullptr, 0, "%.*Lf", fraction, magnitude);
  std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 0)) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%.*Lf", fraction, magnitude);
  const char* p = buffer.data();
  while (*p >= '0' && *p <= '9') whole += *p++;
  while (*p != '\0' && (*p < '0' || *p > '9')) ++p;
  while (*p >= '0' && *p <= '9') fractional += *p++;
  if (whole.empty()) whole = "0";
}

// `digits` with `separator` between the groups that `grouping` gives (the last size repeats;
// a size of 0 or CHAR_MAX ends grouping), counted from the right.
template <class CharType>
std::basic_string<CharType> grouped(const std::string& digits, const std::string& grouping,
                                    CharType separator) {
  std::basic_string<CharType> result;
  std::vector<std::size_t> breaks;
  if (separator != CharType() && !grouping.empty()) {
    std::size_t at = digits.size();
    std::size_t rule = 0;
    for (;;) {
      const int size = grouping[rule];
      if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= at) break;
      at -= static_cast<std::size_t>(size);
      breaks.push_back(at);
      if (rule + 1 < grouping.size()) ++rule;
    }
  }
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (!breaks.empty() && breaks.back() == i) {
      result += separator;
      breaks.pop_back();
    }
    result += static_cast<CharType>(digits[i]);
  }
  return result;
}

// Length of the first character of `sign`: one unit, or one UTF-8 sequence.
template <class CharType>
std::size_t first_character(const std::basic_string<CharType>& sign, bool utf8) {
  if (sign.empty()) return 0;
  std::size_t length = 1;
  if (sizeof(CharType) == 1 && utf8)
    while (length < sign.size() && (static_cast<unsigned char>(sign[length]) & 0xC0) == 0x80)
      ++length;
  return length;
}

// A finite `value` in whole units laid out by `punct`, with the currency symbol; `pad_at` is
// set to where fill goes for internal adjustment (the pattern's space or none).
template <class CharType, bool International>
std::basic_string<CharType> money_text(const std::moneypunct<CharType, International>& punct,
                                       long double value, bool utf8, std::size_t& pad_at) {
  const int fraction = std::clamp(punct.frac_digits(), 0, max_money_fraction_digits);
  std::string whole;
  std::string fractional;
  money_digits(value, fraction, whole, fractional);
  std::basic_string<CharType> amount = grouped(whole, punct.grouping(), punct.thousands_sep());
  if (fraction > 0) {
    amount += punct.decimal_point();
    for (const char digit : fractional) amount += static_cast<CharType>(digit);
  }
  // As in strfmon, an amount that rounds to zero from below keeps its sign; -0.0 is zero.
  const bool negative = value < 0;
  const std::basic_string<CharType> sign = negative ? punct.negative_sign() : punct.positive_sign();
  const std::money_base::pattern layout = negative ? punct.neg_format() : punct.pos_format();
  // The first character of the sign stands where the pattern says, the rest at the end: "()"
  // encloses the amount.
  const std::size_t sign_head = first_character(sign, utf8);
  std::basic_string<CharType> result;
  pad_at = std::basic_string<CharType>::npos;
  for (const char part : layout.field) {
    switch (part) {
      case std::money_base::symbol:
        result += punct.curr_symbol();
        break;
      case std::money_base::sign:
        result.append(sign, 0, sign_head);
        break;
      case std::money_base::value:
        result += amount;
        break;
      case std::money_base::space:
        if (pad_at == std::basic_string<CharType>::npos) pad_at = result.size();
        result += CharType(' ');
        break;
      default:
        if (pad_at == std::basic_string<CharType>::npos) pad_at = result.size();
        break;
    }
  }
  result.append(sign, sign_head, std::basic_string<CharType>::npos);
  if (pad_at == std::basic_string<CharType>::npos) pad_at = 0;
  return result;
}

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
