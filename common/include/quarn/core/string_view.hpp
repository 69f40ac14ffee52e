// A non-owning view of characters: a pointer and a length.
//
//   quarn::core::string_view text("12.5e3 kg", 6);
//   text.substr(3);        // "5e3"
//   text.substr(7);        // throws std::out_of_range "basic_string_view::substr"
//
// Used in the interfaces of the libraries that take text without owning it. Converts from and
// to std::basic_string and std::basic_string_view.
#ifndef QUARN_CORE_STRING_VIEW_HPP
#define QUARN_CORE_STRING_VIEW_HPP

#include <algorithm>
#include <cstddef>
#include <quarn/config/code_location.hpp>
#include <quarn/throw_exception.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarn {
namespace core {

// Holds only a pointer and a length, so copying a view or narrowing it never touches the
// characters, and the storage must outlive every view of it. The text may contain NUL characters
// and need not end in one, which is why the members work from size_ rather than from a terminator.
// Only substr checks its position; the other accessors leave bounds to the caller.
template <class Ch>
class basic_string_view {
 public:
  using value_type = Ch;
  using pointer = const Ch*;
  using const_pointer = const Ch*;
  using reference = const Ch&;
  using const_reference = const Ch&;
  using const_iterator = const Ch*;
  using iterator = const_iterator;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using traits_type = std::char_traits<Ch>;

  static constexpr size_type npos = static_cast<size_type>(-1);

  constexpr basic_string_view() noexcept = default;
  constexpr basic_string_view(const Ch* data, size_type size) noexcept : data_(data), size_(size) {}
  // A NUL-terminated string.
  constexpr basic_string_view(const Ch* text) noexcept
      : data_(text), size_(traits_type::length(text)) {}
  // Refers to the string's own buffer, so the view dangles once that string is destroyed or
  // reallocates.
  template <class Traits, class Alloc>
  basic_string_view(const std::basic_string<Ch, Traits, Alloc>& text) noexcept
      : data_(text.data()), size_(text.size()) {}
  constexpr basic_string_view(std::basic_string_view<Ch> text) noexcept
      : data_(text.data()), size_(text.size()) {}

  constexpr const_iterator begin() const noexcept { return data_; }
  constexpr const_iterator end() const noexcept { return data_ + size_; }
  // Not necessarily NUL-terminated: after remove_suffix or substr the characters of the underlying
  // text may simply continue, so pass size() along with it.
  constexpr const Ch* data() const noexcept { return data_; }
  constexpr size_type size() const noexcept { return size_; }
  constexpr size_type length() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }

  constexpr const Ch& operator[](size_type index) const noexcept { return data_[index]; }
  constexpr const Ch& front() const noexcept { return data_[0]; }
  // Needs a non-empty view, since size_ - 1 wraps around at zero.
  constexpr const Ch& back() const noexcept { return data_[size_ - 1]; }

  // count must not exceed size(); a larger one would wrap size_ to a huge length.
  constexpr void remove_prefix(size_type count) noexcept {
    data_ += count;
    size_ -= count;
  }
  constexpr void remove_suffix(size_type count) noexcept { size_ -= count; }

  // The characters from pos, at most count of them. pos beyond size() throws
  // std::out_of_range "basic_string_view::substr" wrapped with this throw site's location.
  basic_string_view substr(size_type pos = 0, size_type count = npos) const {
    if (pos > size_) {
      // Static because a thrown exception points to its location and does not own it.
      static const code_location location{__FILE__, "substr", __LINE__, 0};
      throw_wrapped(std::out_of_range("basic_string_view::substr"), location);
    }
    // Taking the minimum with the remaining length keeps npos from overflowing: with size 6 and
    // pos 3 it yields 3. A pos equal to size() gives an empty view.
    return basic_string_view(data_ + pos, std::min(count, size_ - pos));
  }

  constexpr int compare(basic_string_view other) const noexcept {
    const int prefix = traits_type::compare(data_, other.data_, std::min(size_, other.size_));
    if (prefix != 0) return prefix;
    // The common part is equal, so the shorter view sorts first: "ab" against "abc" gives -1.
    return size_ == other.size_ ? 0 : (size_ < other.size_ ? -1 : 1);
  }
  constexpr bool starts_with(basic_string_view prefix) const noexcept {
    return size_ >= prefix.size_ && traits_type::compare(data_, prefix.data_, prefix.size_) == 0;
  }
  // The size test must come first, because size_ - suffix.size_ would wrap for a longer suffix.
  constexpr bool ends_with(basic_string_view suffix) const noexcept {
    return size_ >= suffix.size_ &&
           traits_type::compare(data_ + size_ - suffix.size_, suffix.data_, suffix.size_) == 0;
  }
  // A pos at or past the end skips the loop and gives npos.
  constexpr size_type find(Ch c, size_type pos = 0) const noexcept {
    for (size_type i = pos; i < size_; ++i) {
      if (traits_type::eq(data_[i], c)) return i;
    }
    return npos;
  }

  constexpr operator std::basic_string_view<Ch>() const noexcept {
    return std::basic_string_view<Ch>(data_, size_);
  }
  // Copies the characters, so the result outlives the viewed text; being explicit, it never
  // happens silently.
  template <class Traits = std::char_traits<Ch>, class Alloc = std::allocator<Ch>>
  explicit operator std::basic_string<Ch, Traits, Alloc>() const {
    return std::basic_string<Ch, Traits, Alloc>(data_, size_);
  }

  // Comparing sizes first settles views of different length without reading characters.
  friend constexpr bool operator==(basic_string_view a, basic_string_view b) noexcept {
    return a.size_ == b.size_ && a.compare(b) == 0;
  }
  friend constexpr bool operator!=(basic_string_view a, basic_string_view b) noexcept {
    return !(a == b);
  }
  friend constexpr bool operator<(basic_string_view a, basic_string_view b) noexcept {
    return a.compare(b) < 0;
  }

 private:
  const Ch* data_ = nullptr;
  size_type size_ = 0;
};

using string_view = basic_string_view<char>;
using wstring_view = basic_string_view<wchar_t>;

}  // namespace core
}  // namespace quarn

#endif
