// The money punctuation of the std backend: the symbols, signs and separators of the named
// locale's moneypunct facets, laid out as the C library's locale data says (the standard
// facets' patterns lose POSIX's sep_by_space = 2 and leave the C locale with no pattern at all).
#include <locale>
#include <string>
#include <utility>

#include "std/narrow_punctuation.hpp"
#include "std/posix_money.hpp"
#include "std/std_facets.hpp"

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

// The values of one moneypunct facet, held by value. text_of and utf8_text_of fill the fields by
// position, so the order here must match their braces: swapping the two sign strings would still
// compile and would exchange the signs.
template <class CharType>
struct money_text {
  CharType decimal_point;
  CharType thousands_sep;
  std::string grouping;
  std::basic_string<CharType> symbol;
  std::basic_string<CharType> positive_sign;
  std::basic_string<CharType> negative_sign;
};

template <class CharType, bool International>
money_text<CharType> text_of(const std::moneypunct<CharType, International>& money) {
  return {money.decimal_point(), money.thousands_sep(), money.grouping(),
          money.curr_symbol(),   money.positive_sign(), money.negative_sign()};
}

// moneypunct<char> returns a single char for each separator, so the wide ones go through
// narrow_punctuation. The symbol and the signs are strings and may take several UTF-8 bytes per
// character.
template <bool International>
money_text<char> utf8_text_of(const std::moneypunct<wchar_t, International>& wide) {
  const narrow_punctuation punct(wide.decimal_point(), wide.thousands_sep(), wide.grouping());
  return {punct.decimal_point,        punct.thousands_sep,          punct.grouping,
          to_utf8(wide.curr_symbol()), to_utf8(wide.positive_sign()), to_utf8(wide.negative_sign())};
}

// Widens by copying each char to one CharType, which is right for ASCII only.
template <class CharType>
std::basic_string<CharType> text(const char* ascii) {
  return std::basic_string<CharType>(ascii, ascii + std::char_traits<char>::length(ascii));
}

// All decisions are made in the constructor; the virtual functions only return what it stored, so
// the finished facet needs neither the source facet nor the layout.
template <class CharType, bool International>
class posix_moneypunct final : public std::moneypunct<CharType, International> {
 public:
  using string_type = std::basic_string<CharType>;
  using pattern = std::money_base::pattern;

  // The signs must be settled before the patterns are built, because posix_pattern is told whether
  // the positive sign is empty.
  posix_moneypunct(money_text<CharType> text_in, const money_layout& layout)
      : text_(std::move(text_in)), frac_digits_(layout.frac_digits) {
    // An international symbol carries the separator that the C library puts between it and
    // the amount ("EUR "); the pattern supplies that separator already.
    if (International)
      while (!text_.symbol.empty() && text_.symbol.back() == ' ') text_.symbol.pop_back();
    // A null character here means that the locale names no decimal point; left alone, it would be
    // written into the amount.
    if (text_.decimal_point == CharType()) text_.decimal_point = CharType('.');
    // Parentheses enclose negative amounts only; a negative amount always shows a sign.
    if (layout.positive.sign_position == 0) text_.positive_sign.clear();
    // std::money_put writes the first character of a sign where the pattern has the sign and the
    // rest after everything else, so "()" with the sign first gives "(1.25)".
    if (layout.negative.sign_position == 0)
      text_.negative_sign = text<CharType>("()");
    else if (text_.negative_sign.empty())
      text_.negative_sign = text<CharType>("-");
    pos_format_ = posix_pattern(layout.positive, text_.positive_sign.empty());
    // The flag is false because the branches above leave no negative sign empty.
    neg_format_ = posix_pattern(layout.negative, false);
  }

 protected:
  CharType do_decimal_point() const override { return text_.decimal_point; }
  CharType do_thousands_sep() const override { return text_.thousands_sep; }
  std::string do_grouping() const override { return text_.grouping; }
  string_type do_curr_symbol() const override { return text_.symbol; }
  string_type do_positive_sign() const override { return text_.positive_sign; }
  string_type do_negative_sign() const override { return text_.negative_sign; }
  int do_frac_digits() const override { return frac_digits_; }
  pattern do_pos_format() const override { return pos_format_; }
  pattern do_neg_format() const override { return neg_format_; }

 private:
  money_text<CharType> text_;
  // With 2, std::money_put writes the digits 12345 as 123.45.
  int frac_digits_;
  pattern pos_format_{};
  pattern neg_format_{};
};

// The local and international facets have separate ids and the std::locale constructor replaces
// one facet at a time, hence the intermediate locale. Each locale takes ownership of the facet
// passed to it.
template <class CharType>
std::locale with_money(const std::locale& base, money_text<CharType> local,
                       money_text<CharType> international, const posix_money& layout) {
  const std::locale result(base,
                           new posix_moneypunct<CharType, false>(std::move(local), layout.local));
  return std::locale(result, new posix_moneypunct<CharType, true>(std::move(international),
                                                                  layout.international));
}

}  // namespace

// `named` and `name` must denote the same locale: the texts come from the first and the layout is
// read through the second.
std::locale add_money_punctuation(const std::locale& base, char_facet_t type,
                                  const std::locale& named, const std::string& name,
                                  bool narrow_from_wide) {
  const posix_money layout = read_posix_money(name);
  // Wide is tested first, so narrow_from_wide has no effect on it; any other type is handled as
  // narrow.
  if (type == char_facet_t::wide)
    return with_money(base, text_of(std::use_facet<std::moneypunct<wchar_t, false>>(named)),
                      text_of(std::use_facet<std::moneypunct<wchar_t, true>>(named)), layout);
  if (narrow_from_wide)
    return with_money(base, utf8_text_of(std::use_facet<std::moneypunct<wchar_t, false>>(named)),
                      utf8_text_of(std::use_facet<std::moneypunct<wchar_t, true>>(named)),
                      layout);
  return with_money(base, text_of(std::use_facet<std::moneypunct<char, false>>(named)),
                    text_of(std::use_facet<std::moneypunct<char, true>>(named)), layout);
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
