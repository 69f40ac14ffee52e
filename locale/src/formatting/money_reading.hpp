// Money read back as the library writes it. The standard money_get reads every amount by the
// negative layout (neg_format), and takes a currency symbol that ends the layout only when
// showbase asks for one. The library writes a positive amount by its own layout, which may
// differ ("1,00грн." but "-1,00 грн." in uk_UA), and always with the symbol. So money_get
// reads the text again from its start until one reading fits: with the symbol required, by the
// negative layout and then by the positive one; then, unless showbase is set, with the symbol
// optional, as before. What one reading took from the stream is kept and replayed to the next.
#ifndef QUARN_LOCALE_SRC_FORMATTING_MONEY_READING_HPP
#define QUARN_LOCALE_SRC_FORMATTING_MONEY_READING_HPP

#include <algorithm>
#include <ios>
#include <iterator>
#include <locale>
#include <streambuf>
#include <string>

namespace quarn {
namespace locale {
namespace util {

// A stream buffer over the characters of another stream, each taken from it once however
// often the reading starts over: what was taken is kept and read again first. A character that
// was only looked at stays in the other stream.
template <class CharType>
class replay_buffer final : public std::basic_streambuf<CharType> {
 public:
  using stream_iterator = std::istreambuf_iterator<CharType>;
  using int_type = typename std::basic_streambuf<CharType>::int_type;

  replay_buffer(stream_iterator in, stream_iterator end) : in_(in), end_(end) {}

  // Back to the first character.
  void rewind() {
    take_what_was_read();
    CharType* const first = &taken_[0];
    this->setg(first, first, first + taken_.size());
  }
  // The other stream after every character taken from it.
  stream_iterator rest() {
    take_what_was_read();
    return in_;
  }

 protected:
  // The get area is the characters taken, or the next one of the other stream alone.
  int_type underflow() override {
    take_what_was_read();
    if (in_ == end_) {
      this->setg(nullptr, nullptr, nullptr);
      return std::char_traits<CharType>::eof();
    }
    next_ = *in_;
    this->setg(&next_, &next_, &next_ + 1);
    return std::char_traits<CharType>::to_int_type(next_);
  }

 private:
  // The next character of the other stream is taken from it once it has been read.
  void take_what_was_read() {
    if (this->eback() != &next_ || this->gptr() == &next_) return;
    taken_ += next_;
    ++in_;
    this->setg(nullptr, nullptr, nullptr);
  }

  stream_iterator in_;
  stream_iterator end_;
  std::basic_string<CharType> taken_;
  CharType next_ = CharType();
};

// The punctuation of `base` with its positive layout where money_get looks for the layout.
template <class CharType, bool International>
class positive_layout final : public std::moneypunct<CharType, International> {
 public:
  using string_type = std::basic_string<CharType>;
  using pattern = std::money_base::pattern;

  explicit positive_layout(const std::moneypunct<CharType, International>& base) : base_(base) {}

 protected:
  CharType do_decimal_point() const override { return base_.decimal_point(); }
  CharType do_thousands_sep() const override { return base_.thousands_sep(); }
  std::string do_grouping() const override { return base_.grouping(); }
  string_type do_curr_symbol() const override { return base_.curr_symbol(); }
  string_type do_positive_sign() const override { return base_.positive_sign(); }
  string_type do_negative_sign() const override { return base_.negative_sign(); }
  int do_frac_digits() const override { return base_.frac_digits(); }
  pattern do_pos_format() const override { return base_.pos_format(); }
  pattern do_neg_format() const override { return base_.pos_format(); }

 private:
  // Lives in the locale that the reading keeps.
  const std::moneypunct<CharType, International>& base_;
};

// `loc` reading by its positive layout, or nothing when that is its negative one.
template <class CharType, bool International>
bool with_positive_layout(const std::locale& loc, std::locale& result) {
  const auto& punct = std::use_facet<std::moneypunct<CharType, International>>(loc);
  const std::money_base::pattern positive = punct.pos_format();
  const std::money_base::pattern negative = punct.neg_format();
  if (std::equal(positive.field, positive.field + 4, negative.field)) return false;
  result = std::locale(loc, new positive_layout<CharType, International>(punct));
  return true;
}

// Reads an amount with the money_get of `ios`'s locale, in the smallest unit, as
// money_get::get does; returns the stream after the text taken.
template <class CharType>
std::istreambuf_iterator<CharType> read_money(std::istreambuf_iterator<CharType> in,
                                              std::istreambuf_iterator<CharType> end,
                                              bool international, std::ios_base& ios,
                                              std::ios_base::iostate& err, long double& units) {
  const std::locale loc = ios.getloc();
  std::locale positive;
  const bool layouts_differ = international ? with_positive_layout<CharType, true>(loc, positive)
                                            : with_positive_layout<CharType, false>(loc, positive);
  const bool showbase = (ios.flags() & std::ios_base::showbase) != 0;
  const auto& money = std::use_facet<std::money_get<CharType>>(loc);

  replay_buffer<CharType> text(in, end);
  std::basic_ios<CharType> reading(nullptr);
  std::ios_base::iostate state = std::ios_base::goodbit;
  for (const bool symbol_required : {true, false}) {
    if (!symbol_required && showbase) break;
    for (const bool by_positive : {false, true}) {
      if (by_positive && !layouts_differ) break;
      reading.imbue(by_positive ? positive : loc);
      reading.flags(symbol_required ? ios.flags() | std::ios_base::showbase
                                    : ios.flags() & ~std::ios_base::showbase);
      text.rewind();
      state = std::ios_base::goodbit;
      long double value = 0;
      money.get(std::istreambuf_iterator<CharType>(&text), std::istreambuf_iterator<CharType>(),
                international, reading, state, value);
      if ((state & std::ios_base::failbit) == 0) {
        units = value;
        err |= state;
        return text.rest();
      }
    }
  }
  err |= state;
  return text.rest();
}

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
