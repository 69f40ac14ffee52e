// A cursor over the buffered text of one tag or text, with the pieces the XML grammar is made
// of. Every piece either matches and moves on or leaves the cursor where it was; none
// recurses, and each looks at every character at most once.
#ifndef QUARN_ARCHIVE_DETAIL_XML_MATCHER_HPP
#define QUARN_ARCHIVE_DETAIL_XML_MATCHER_HPP

#include <quarn/archive/detail/xml_char_classes.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace quarn {
namespace archive {
namespace detail {

template <class C>
class xml_matcher {
 public:
  using string_type = std::basic_string<C>;

  xml_matcher(const C* first, const C* last) noexcept : p_(first), end_(last) {}

  const C* position() const noexcept { return p_; }
  void reset(const C* position) noexcept { p_ = position; }
  bool at_end() const noexcept { return p_ == end_; }

  bool literal(const char* s) noexcept {
    const C* q = p_;
    for (; *s != '\0'; ++s, ++q) {
      if (q == end_ || *q != static_cast<C>(static_cast<unsigned char>(*s))) return false;
    }
    p_ = q;
    return true;
  }
  bool quote() noexcept { return literal("\""); }

  // S: one or more of space, tab, carriage return, line feed.
  bool space() noexcept {
    const C* q = p_;
    while (q != end_ && (*q == C(' ') || *q == C('\t') || *q == C('\r') || *q == C('\n'))) ++q;
    const bool any = q != p_;
    p_ = q;
    return any;
  }
  // Eq: S? "=" S?.
  bool eq() noexcept {
    const C* start = p_;
    space();
    if (!literal("=")) {
      p_ = start;
      return false;
    }
    space();
    return true;
  }
  bool name(string_type* out) {
    if (p_ == end_ || !xml_char_classes<C>::name_head(*p_)) return false;
    const C* q = p_ + 1;
    while (q != end_ && xml_char_classes<C>::name_char(*q)) ++q;
    if (out != nullptr) out->assign(p_, q);
    p_ = q;
    return true;
  }
  void name_chars() noexcept {
    while (p_ != end_ && xml_char_classes<C>::name_char(*p_)) ++p_;
  }

  // Decimal digits that fit 32 bits (base 16 with `hex`).
  bool number(std::uint32_t& value, bool hex = false) noexcept {
    const C* q = p_;
    std::uint64_t v = 0;
    for (; q != end_; ++q) {
      const int digit = digit_value(*q, hex);
      if (digit < 0) break;
      v = v * (hex ? 16 : 10) + static_cast<unsigned int>(digit);
      if (v > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    if (q == p_) return false;
    value = static_cast<std::uint32_t>(v);
    p_ = q;
    return true;
  }
  bool signed_number(std::int16_t& value) noexcept {
    const C* start = p_;
    const bool negative = literal("-");
    std::uint32_t magnitude = 0;
    if (!number(magnitude) || magnitude > (negative ? 32768u : 32767u)) {
      p_ = start;
      return false;
    }
    value = static_cast<std::int16_t>(negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude));
    return true;
  }

  // Reference: one of the five entities or a character reference, its character onto `out`.
  // A character reference to a code the character type cannot hold does not match.
  bool reference(string_type& out) {
    static const struct {
      const char* text;
      char character;
    } entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    for (const auto& e : entities) {
      if (literal(e.text)) {
        out.push_back(static_cast<C>(e.character));
        return true;
      }
    }
    const C* start = p_;
    const bool hex = literal("&#x");
    if (!hex && !literal("&#")) return false;
    std::uint32_t code = 0;
    if (!number(code, hex) || !literal(";") || !xml_char_classes<C>::holds(code)) {
      p_ = start;
      return false;
    }
    out.push_back(static_cast<C>(code));
    return true;
  }

  // Characters up to (not including) `stop` or the end, onto `out` (when not null).
  void take_until(C stop, string_type* out) {
    const C* q = p_;
    while (q != end_ && *q != stop) ++q;
    if (out != nullptr) out->append(p_, q);
    p_ = q;
  }
  // Takes one character.
  C take() noexcept { return *p_++; }
  bool next_is(C c) const noexcept { return p_ != end_ && *p_ == c; }

 private:
  static int digit_value(C c, bool hex) noexcept {
    if (c >= C('0') && c <= C('9')) return static_cast<int>(c - C('0'));
    if (!hex) return -1;
    if (c >= C('a') && c <= C('f')) return static_cast<int>(c - C('a')) + 10;
    if (c >= C('A') && c <= C('F')) return static_cast<int>(c - C('A')) + 10;
    return -1;
  }

  const C* p_;
  const C* end_;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
