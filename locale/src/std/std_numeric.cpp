// Number, money and time facets of the std backend. The platform's narrow facets of a UTF-8
// locale are used where their punctuation is one ASCII character; otherwise narrow UTF-8
// facets are made from the wide ones.
#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>

#include "formatting/base_num_format.hpp"
#include "formatting/base_num_parse.hpp"
#include "formatting/stream_failure.hpp"
#include "std/narrow_punctuation.hpp"
#include "std/std_facets.hpp"
#include "std/time_text.hpp"

namespace quarn {
namespace locale {
namespace impl_std {
namespace {

class utf8_numpunct_from_wide final : public std::numpunct<char> {
 public:
  explicit utf8_numpunct_from_wide(const std::locale& named)
      : utf8_numpunct_from_wide(std::use_facet<std::numpunct<wchar_t>>(named)) {}

 protected:
  char do_decimal_point() const override { return punct_.decimal_point; }
  char do_thousands_sep() const override { return punct_.thousands_sep; }
  std::string do_grouping() const override { return punct_.grouping; }
  std::string do_truename() const override { return truename_; }
  std::string do_falsename() const override { return falsename_; }

 private:
  explicit utf8_numpunct_from_wide(const std::numpunct<wchar_t>& wide)
      : punct_(wide.decimal_point(), wide.thousands_sep(), wide.grouping()),
        truename_(to_utf8(wide.truename())),
        falsename_(to_utf8(wide.falsename())) {}

  narrow_punctuation punct_;
  std::string truename_;
  std::string falsename_;
};

// The facets below are made only for a locale that the generator found.
util::c_locale named_c_locale(const std::string& name) {
  util::c_locale named(LC_ALL_MASK, name);
  if (!named) throw std::runtime_error("quarn::locale: the C library has no locale \"" + name + "\"");
  return named;
}

// Dates and times in the named locale's words, written by the C library itself: the standard
// time_put writes nothing at all for a conversion longer than its fixed buffer. The caller's
// stream plays no part but to learn of a failure.
template <class CharType>
class time_put_from_base final : public std::time_put<CharType> {
 public:
  using iter_type = typename std::time_put<CharType>::iter_type;

  explicit time_put_from_base(const std::string& name) : named_(named_c_locale(name)) {}

 protected:
  iter_type do_put(iter_type out, std::ios_base& ios, CharType, const std::tm* tm, char format,
                   char modifier) const override {
    std::basic_string<CharType> text;
    if (!time_text(named_, *tm, format, modifier, text)) {
      util::set_failbit<CharType>(ios);
      return out;
    }
    return std::copy(text.begin(), text.end(), out);
  }

 private:
  util::c_locale named_;
};

class utf8_time_put_from_wide final : public std::time_put<char> {
 public:
  explicit utf8_time_put_from_wide(const std::string& name) : named_(named_c_locale(name)) {}

 protected:
  iter_type do_put(iter_type out, std::ios_base& ios, char, const std::tm* tm, char format,
                   char modifier) const override {
    std::wstring wide;
    if (!time_text(named_, *tm, format, modifier, wide)) {
      util::set_failbit<char>(ios);
      return out;
    }
    const std::string text = to_utf8(wide);
    return std::copy(text.begin(), text.end(), out);
  }

 private:
  util::c_locale named_;
};

bool one_ascii_byte(char c) { return static_cast<unsigned char>(c) < 0x80; }

template <bool International>
bool narrow_money_usable(const std::locale& named) {
  const auto& money = std::use_facet<std::moneypunct<char, International>>(named);
  return one_ascii_byte(money.decimal_point()) && one_ascii_byte(money.thousands_sep());
}

// The punctuation facets shared by output and input.
std::locale add_punctuation(const std::locale& base, char_facet_t type, const std::locale& named,
                            const std::string& name, utf8_source utf) {
  if (type == char_facet_t::wide) {
    const std::locale result(base, &std::use_facet<std::numpunct<wchar_t>>(named));
    return add_money_punctuation(result, type, named, name, false);
  }
  const auto& numbers = std::use_facet<std::numpunct<char>>(named);
  const bool narrow_numbers = utf == utf8_source::none ||
                              (utf == utf8_source::native &&
                               one_ascii_byte(numbers.decimal_point()) &&
                               one_ascii_byte(numbers.thousands_sep()));
  const std::locale result =
      narrow_numbers ? std::locale(base, &numbers)
                     : std::locale(base, new utf8_numpunct_from_wide(named));
  const bool narrow_money = utf == utf8_source::none ||
                            (utf == utf8_source::native && narrow_money_usable<true>(named) &&
                             narrow_money_usable<false>(named));
  return add_money_punctuation(result, type, named, name, !narrow_money);
}

}  // namespace

// Output facets bring the input facets along where the named locale's own narrow facets serve
// (a locale that is not UTF-8) and always for wide characters.
std::locale add_number_formatting(const std::locale& base, char_facet_t type,
                                  const std::string& name, utf8_source utf) {
  if (type != char_facet_t::narrow && type != char_facet_t::wide) return base;
  const std::locale named(name.c_str());
  std::locale result = type == char_facet_t::wide || utf == utf8_source::none
                           ? add_number_parsing(base, type, name, utf)
                           : add_punctuation(base, type, named, name, utf);
  if (type == char_facet_t::wide) {
    result = std::locale(result, new time_put_from_base<wchar_t>(name));
    return std::locale(result, new util::base_num_format<wchar_t>());
  }
  if (utf == utf8_source::from_wide)
    result = std::locale(result, new utf8_time_put_from_wide(name));
  else
    result = std::locale(result, new time_put_from_base<char>(name));
  return std::locale(result, new util::base_num_format<char>());
}

// The named locale's character classes and case tables come with the number parser, which
// reads through them. Narrow UTF-8 text has no byte-wise ctype to offer.
std::locale add_number_parsing(const std::locale& base, char_facet_t type,
                               const std::string& name, utf8_source utf) {
  const std::locale named(name.c_str());
  switch (type) {
    case char_facet_t::narrow: {
      std::locale result = add_punctuation(base, type, named, name, utf);
      if (utf == utf8_source::none)
        result = std::locale(result, new std::ctype_byname<char>(name));
      return std::locale(result, new util::base_num_parse<char>());
    }
    case char_facet_t::wide: {
      const std::locale result(add_punctuation(base, type, named, name, utf),
                               new std::ctype_byname<wchar_t>(name));
      return std::locale(result, new util::base_num_parse<wchar_t>());
    }
    default:
      return base;
  }
}

std::locale add_formatting_facets(const std::locale& base, category_t category,
                                  char_facet_t type, const std::string& name, utf8_source utf) {
  if (category == cat_convert) return add_converter(base, type, name, utf);
  if (category == cat_formatting) return add_number_formatting(base, type, name, utf);
  if (category == cat_parsing) return add_number_parsing(base, type, name, utf);
  return base;
}

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn
