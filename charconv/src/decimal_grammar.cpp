/*
 * Matches infinity and NaN spellings in any letter case, and replays a matched number's digits as
 * integers. The constructor skips leading zeros across the point. Repeated next() calls then move
 * one shared cursor forward, updating the exponent as they go, until a call returns 0.
 */
#include "decimal_grammar.hpp"

namespace quarn {
namespace charconv {
namespace detail {
namespace {

constexpr char lower(char c) noexcept { return static_cast<char>(c | 0x20); }

bool matches_word(const char* first, const char* last, const char* word) noexcept {
  for (; *word != '\0'; ++word, ++first) {
    if (first == last || lower(*first) != *word) return false;
  }
  return true;
}

// The underscore needs its own test because lower() turns it into 0x7F.
bool is_payload_char(char c) noexcept {
  return grammar::is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '_';
}

}  // namespace

match_kind match_special(const char* first, const char* last, const char*& end) noexcept {
  if (matches_word(first, last, "inf")) {
    // A partial word such as "infinit" still matches, but only its first three characters are
    // consumed.
    end = matches_word(first, last, "infinity") ? first + 8 : first + 3;
    return match_kind::infinity;
  }
  if (!matches_word(first, last, "nan")) return match_kind::nothing;
  end = first + 3;
  if (end == last || *end != '(') return match_kind::quiet_nan;
  const char* p = end + 1;
  while (p != last && is_payload_char(*p)) ++p;
  // An unclosed or invalid payload leaves end just after "nan", so "nan(1" consumes three
  // characters.
  if (p == last || *p != ')') return match_kind::quiet_nan;
  const bool signaling = lower(end[1]) == 's';
  end = p + 1;
  return signaling ? match_kind::signaling_nan : match_kind::quiet_nan;
}

significant_digits::significant_digits(const decimal_number& number, std::int64_t limit) noexcept
    : p_(number.integer_first),
      integer_last_(number.integer_last),
      fraction_first_(number.fraction_first),
      fraction_last_(number.fraction_last),
      explicit_exponent_(number.explicit_exponent),
      exponent_(number.explicit_exponent),
      limit_(limit) {
  while (advance() && *p_ == '0') ++p_;
}

// Steps over the point; false at the end of the digits.
bool significant_digits::advance() noexcept {
  if (p_ == integer_last_) p_ = fraction_first_;
  return p_ != fraction_last_;
}

int significant_digits::next(std::uint64_t& chunk) noexcept {
  chunk = 0;
  int count = 0;
  // Nineteen digits always fit in 64 bits; twenty might not.
  while (count < 19) {
    if (taken_ == limit_) {
      if (sticky_done_) break;
      // Set before scanning, since p_ stays on the non-zero digit and a later call would report it
      // again.
      sticky_done_ = true;
      bool nonzero = false;
      for (; advance(); ++p_) {
        if (*p_ != '0') {
          nonzero = true;
          break;
        }
      }
      if (nonzero) {
        chunk = chunk * 10 + 1;
        ++count;
        --exponent_;
      }
      break;
    }
    if (!advance()) break;
    const bool in_integer = p_ < integer_last_;
    // For "12.34" with no explicit exponent, '2' gives 0, '3' gives -1 and '4' gives -2.
    exponent_ =
        explicit_exponent_ + (in_integer ? (integer_last_ - p_ - 1) : -(p_ - fraction_first_) - 1);
    chunk = chunk * 10 + static_cast<unsigned>(*p_ - '0');
    ++p_;
    ++count;
    ++taken_;
  }
  return count;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn
