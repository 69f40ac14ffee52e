// Money read from text of any shape, in layouts where positive and negative amounts may differ
// (the first bytes choose them): reading never fails badly, and an amount that was read is
// written and read back as the same amount.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <quarn/locale/as.hpp>
#include <quarn/locale/generator.hpp>
#include <sstream>
#include <string>

namespace ql = quarn::locale;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

using part = std::money_base::part;

// Layouts as POSIX's LC_MONETARY makes them: the symbol before or after the value, the sign in
// any of its places, a space between some of them or none.
const std::money_base::pattern layouts[] = {
    {{part::sign, part::symbol, part::value, part::none}},
    {{part::sign, part::symbol, part::space, part::value}},
    {{part::sign, part::value, part::symbol, part::none}},
    {{part::sign, part::value, part::space, part::symbol}},
    {{part::symbol, part::sign, part::value, part::none}},
    {{part::symbol, part::space, part::sign, part::value}},
    {{part::symbol, part::value, part::sign, part::none}},
    {{part::value, part::sign, part::symbol, part::none}},
    {{part::value, part::space, part::sign, part::symbol}},
    {{part::value, part::symbol, part::sign, part::none}},
};
constexpr std::size_t layout_count = sizeof(layouts) / sizeof(layouts[0]);

template <class CharType>
std::basic_string<CharType> text(const char* ascii) {
  // The iterator-pair constructor converts char by char, which gives the right wide text only
  // because the literals passed in are ASCII.
  return std::basic_string<CharType>(ascii, ascii + std::char_traits<char>::length(ascii));
}

// Inherits the facet id of std::moneypunct<CharType, false>, so installing it in a locale replaces
// that locale's national-format punctuation and leaves the international one alone.
template <class CharType>
class chosen_punctuation final : public std::moneypunct<CharType, false> {
 public:
  using string_type = std::basic_string<CharType>;
  using pattern = std::money_base::pattern;

  // With "()" as the negative sign, the first character goes where the pattern puts the sign and
  // the rest follows the whole amount, so minus 1,50 under sign, symbol, value reads (1,50).
  chosen_punctuation(pattern positive, pattern negative, bool parentheses, bool iso_symbol)
      : positive_(positive),
        negative_(negative),
        negative_sign_(text<CharType>(parentheses ? "()" : "-")),
        symbol_(text<CharType>(iso_symbol ? "EUR" : "$")) {}

 protected:
  CharType do_decimal_point() const override { return CharType(','); }
  CharType do_thousands_sep() const override { return CharType('.'); }
  // The byte has the value three, not the digit '3'. The last group size repeats, so 1234567 is
  // grouped as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
  string_type do_curr_symbol() const override { return symbol_; }
  string_type do_positive_sign() const override { return string_type(); }
  string_type do_negative_sign() const override { return negative_sign_; }
  int do_frac_digits() const override { return 2; }
  pattern do_pos_format() const override { return positive_; }
  pattern do_neg_format() const override { return negative_; }

 private:
  pattern positive_;
  pattern negative_;
  string_type negative_sign_;
  string_type symbol_;
};

const std::locale& base_locale() {
  static const std::locale loc = ql::generator()("C.UTF-8");
  return loc;
}

template <class CharType>
bool read(const std::locale& loc, const std::basic_string<CharType>& input, bool showbase,
          long double& value) {
  std::basic_istringstream<CharType> in(input);
  in.imbue(loc);
  if (showbase) in >> std::showbase;
  in >> ql::as::currency >> value;
  // Reaching the end of the text sets only eofbit, so an amount that ends the input still counts
  // as read. Characters left after the amount are not looked at.
  return !in.fail();
}

template <class CharType>
void run(std::uint8_t choice, std::uint8_t options, const std::basic_string<CharType>& input) {
  // The locale owns the new facet and deletes it with its last copy. The remainder of choice picks
  // the positive layout and the quotient the negative one: 57 gives entries 7 and 5. The quotient
  // can reach 25, hence its own modulo.
  const std::locale loc(base_locale(), new chosen_punctuation<CharType>(
                                           layouts[choice % layout_count],
                                           layouts[(choice / layout_count) % layout_count],
                                           (options & 1) != 0, (options & 2) != 0));
  long double value = 0;
  if (!read(loc, input, (options & 4) != 0, value)) return;
  check(std::isfinite(value));
  std::basic_ostringstream<CharType> out;
  out.imbue(loc);
  out << ql::as::currency << value;
  check(!out.fail());
  long double again = 0;
  check(read(loc, out.str(), (options & 4) != 0, again));
  // The tolerance is relative, about 1.2e-12 for 1234.56. For zero it is zero, so zero must come
  // back exactly, which <= allows.
  check(std::fabs(again - value) <= std::fabs(value) * 1e-15L);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Both choice bytes must exist, or size - 2 would wrap around. An empty amount text is still
  // run.
  if (size < 2) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  run<char>(data[0], data[1], input);
  std::wstring wide;
  // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes the character 0xE9
  // rather than a sign-extended value.
  for (const unsigned char byte : input) wide += static_cast<wchar_t>(byte);
  run<wchar_t>(data[0], data[1], wide);
  return 0;
}
