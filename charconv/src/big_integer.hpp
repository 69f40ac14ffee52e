// A fixed-capacity unsigned big integer (64-bit limbs, least significant first) for the exact
// paths: comparing decimal text with a binary halfway point, and generating exact digits.
// It never allocates; the callers size it for the largest value their format can produce.
#ifndef QUARN_CHARCONV_SRC_BIG_INTEGER_HPP
#define QUARN_CHARCONV_SRC_BIG_INTEGER_HPP

#include <cstddef>
#include <cstdint>
#include <quarn/charconv/detail/wide_integer.hpp>

namespace quarn {
namespace charconv {
namespace detail {

// (high:low) / divisor with high < divisor, so that the quotient fits 64 bits.
inline std::uint64_t divide_step(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                 std::uint64_t& remainder) noexcept {
#if defined(__x86_64__)
  // One hardware division; the generic 128-bit division is a library call.
  std::uint64_t quotient;
  __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
  return quotient;
#else
  const uint128 current = (static_cast<uint128>(high) << 64) | low;
  remainder = static_cast<std::uint64_t>(current % divisor);
  return static_cast<std::uint64_t>(current / divisor);
#endif
}

template <std::size_t Limbs>
class big_integer {
 public:
  big_integer() noexcept = default;
  explicit big_integer(uint128 value) noexcept { assign(value); }

  void assign(uint128 value) noexcept {
    size_ = 0;
    if (low_word(value) != 0 || high_word(value) != 0) limbs_[size_++] = low_word(value);
    if (high_word(value) != 0) limbs_[size_++] = high_word(value);
  }

  bool is_zero() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return size_; }
  std::uint64_t limb(std::size_t i) const noexcept { return i < size_ ? limbs_[i] : 0; }

  void multiply_add(std::uint64_t factor, std::uint64_t addend) noexcept {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const uint128 product = multiply(limbs_[i], factor) + carry;
      limbs_[i] = low_word(product);
      carry = high_word(product);
    }
    push(carry);
    trim();
  }

  void multiply_by_power_of_five(std::int64_t exponent) noexcept {
    constexpr std::uint64_t five_27 = 7450580596923828125ULL;  // the largest power in 64 bits
    for (; exponent >= 27; exponent -= 27) multiply_add(five_27, 0);
    std::uint64_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) multiply_add(rest, 0);
  }

  void multiply_by_power_of_ten(std::int64_t exponent) noexcept {
    multiply_by_power_of_five(exponent);
    shift_left(exponent);
  }

  void shift_left(std::int64_t bits) noexcept {
    if (size_ == 0 || bits <= 0) return;
    const std::size_t words = static_cast<std::size_t>(bits / 64);
    const int rest = static_cast<int>(bits % 64);
    if (size_ + words + 1 > Limbs) return;  // callers size Limbs so that this never happens
    if (rest != 0) {
      std::uint64_t carry = 0;
      for (std::size_t i = 0; i < size_; ++i) {
        const std::uint64_t next = limbs_[i] >> (64 - rest);
        limbs_[i] = (limbs_[i] << rest) | carry;
        carry = next;
      }
      push(carry);
    }
    if (words != 0) {
      for (std::size_t i = size_; i-- > 0;) limbs_[i + words] = limbs_[i];
      for (std::size_t i = 0; i < words; ++i) limbs_[i] = 0;
      size_ += words;
    }
  }

  void add(const big_integer& other) noexcept {
    while (size_ < other.size_) limbs_[size_++] = 0;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const uint128 sum = static_cast<uint128>(limbs_[i]) + other.limb(i) + carry;
      limbs_[i] = low_word(sum);
      carry = high_word(sum);
    }
    push(carry);
  }

  // this -= other; other must not be larger.
  void subtract(const big_integer& other) noexcept {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t b = other.limb(i);
      const std::uint64_t d = limbs_[i] - b - borrow;
      borrow = (limbs_[i] < b || (limbs_[i] == b && borrow != 0)) ? 1 : 0;
      limbs_[i] = d;
    }
    trim();
  }

  // Divides in place by divisor (non-zero) and returns the remainder.
  std::uint64_t divide(std::uint64_t divisor) noexcept {
    std::uint64_t remainder = 0;
    for (std::size_t i = size_; i-- > 0;)
      limbs_[i] = divide_step(remainder, limbs_[i], divisor, remainder);
    trim();
    return remainder;
  }

  // The bits from position `bit` upward (at most 64 of them); the bits below stay.
  std::uint64_t bits_from(std::int64_t bit) const noexcept {
    const std::size_t word = static_cast<std::size_t>(bit / 64);
    const int rest = static_cast<int>(bit % 64);
    std::uint64_t value = limb(word) >> rest;
    if (rest != 0) value |= limb(word + 1) << (64 - rest);
    return value;
  }

  // Clears every bit from position `bit` upward.
  void keep_below(std::int64_t bit) noexcept {
    const std::size_t word = static_cast<std::size_t>(bit / 64);
    if (word >= size_) return;
    const int rest = static_cast<int>(bit % 64);
    limbs_[word] &= rest == 0 ? 0 : (~std::uint64_t(0) >> (64 - rest));
    size_ = word + 1;
    trim();
  }

  friend int compare(const big_integer& a, const big_integer& b) noexcept {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void push(std::uint64_t limb) noexcept {
    if (limb != 0 && size_ < Limbs) limbs_[size_++] = limb;
  }
  void trim() noexcept {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::uint64_t limbs_[Limbs];
  std::size_t size_ = 0;
};

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
