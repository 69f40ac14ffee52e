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
#include <cstddef>
#include <ios>
#include <iterator>
#include <locale>
#include <string>

namespace quarn {
namespace locale {
namespace util {

// The characters of a stream, each taken from it once however often it is read.
template <class CharType>
class replayed_input {
 public:
  using stream_iterator = std::istreambuf_iterator<CharType>;

  // An input iterator over the characters from the first one on; a default one is the end.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = CharType;
    using difference_type = std::ptrdiff_t;
    using pointer = const CharType*;
    using reference = CharType;

    iterator() = default;
    explicit iterator(replayed_input* input) : input_(input) {}
    CharType operator*() const { return input_->at(position_); }
    iterator& operator++() {
      input_->advance(position_);
      return *this;
    }
    iterator operator++(int) {
      const iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) {
      return a.at_end() == b.at_end();
    }
    friend bool operator!=(const iterator& a, const iterator& b) { return !(a == b); }

   private:
    bool at_end() const { return input_ == nullptr || input_->ends_at(position_); }
    replayed_input* input_ = nullptr;
    std::size_t position_ = 0;
  };

  replayed_input(stream_iterator in, stream_iterator end) : in_(in), end_(end) {}
  replayed_input(const replayed_input&) = delete;
  replayed_input& operator=(const replayed_input&) = delete;

  iterator begin() { return iterator(this); }
  iterator end() { return iterator(); }
  // The stream after every character taken so far.
  stream_iterator rest() const { return in_; }

 private:
  CharType at(std::size_t position) const {
    return position < taken_.size() ? taken_[position] : *in_;
  }
  void advance(std::size_t& position) {
    if (position == taken_.size()) {
      taken_ += *in_;
      ++in_;
    }
    ++position;
  }
  bool ends_at(std::size_t position) const { return position == taken_.size() && in_ == end_; }

  stream_iterator in_;
  stream_iterator end_;
  std::basic_string<CharType> taken_;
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

// Reads an amount with the standard money_get of `ios`'s locale, in the smallest unit, as
// money_get::get does; returns the stream after the text taken.
template <class CharType>
std::istreambuf_iterator<CharType> read_money(std::istreambuf_iterator<CharType> in,
                                              std::istreambuf_iterator<CharType> end,
                                              bool international, std::ios_base& ios,
                                              std::ios_base::iostate& err, long double& units) {
  using input = replayed_input<CharType>;
  struct reader final : std::money_get<CharType, typename input::iterator> {
    reader() : std::money_get<CharType, typename input::iterator>(1) {}
  };
  const std::locale loc = ios.getloc();
  std::locale positive;
  const bool layouts_differ = international ? with_positive_layout<CharType, true>(loc, positive)
                                            : with_positive_layout<CharType, false>(loc, positive);
  const bool showbase = (ios.flags() & std::ios_base::showbase) != 0;

  input text(in, end);
  const reader money;
  std::basic_ios<CharType> reading(nullptr);
  std::ios_base::iostate state = std::ios_base::goodbit;
  for (const bool symbol_required : {true, false}) {
    if (!symbol_required && showbase) break;
    for (const bool by_positive : {false, true}) {
      if (by_positive && !layouts_differ) break;
      reading.imbue(by_positive ? positive : loc);
      reading.flags(symbol_required ? ios.flags() | std::ios_base::showbase
                                    : ios.flags() & ~std::ios_base::showbase);
      state = std::ios_base::goodbit;
      long double value = 0;
      money.get(text.begin(), text.end(), international, reading, state, value);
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
