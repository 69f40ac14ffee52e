/*
 * Conversion facets that leave characters unencoded: char passes straight through, while each
 * wchar_t becomes four raw bytes in the machine's own byte order. The wide conversions keep no
 * shift state; they report progress through the next pointers, from which the caller resumes.
 */
#include <quarn/archive/codecvt_null.hpp>

#include <cstdint>
#include <cstring>

namespace quarn {
namespace archive {

codecvt_null<char>::~codecvt_null() = default;

bool codecvt_null<char>::do_always_noconv() const noexcept { return true; }

namespace {

constexpr std::ptrdiff_t unit_bytes = sizeof(std::uint32_t);

}  // namespace

codecvt_null<wchar_t>::~codecvt_null() = default;

// With three characters and a 10-byte buffer, two are written (8 bytes), and partial is returned
// with next1 at the third.
std::codecvt_base::result codecvt_null<wchar_t>::do_out(state_type&, const wchar_t* first1, const wchar_t* last1,
                                                         const wchar_t*& next1, char* first2, char* last2,
                                                         char*& next2) const {
  for (; first1 != last1; ++first1, first2 += unit_bytes) {
    if (last2 - first2 < unit_bytes) {
      next1 = first1;
      next2 = first2;
      return partial;
    }
    // A fixed 32-bit unit keeps the stored width the same where wchar_t is narrower.
    const auto value = static_cast<std::uint32_t>(*first1);
    std::memcpy(first2, &value, unit_bytes);
  }
  next1 = first1;
  next2 = first2;
  return ok;
}

// Ten bytes with room for five characters give two characters and partial, with next1 at byte 8. A
// full output ends the loop with ok, even if input remains.
std::codecvt_base::result codecvt_null<wchar_t>::do_in(state_type&, const char* first1, const char* last1,
                                                        const char*& next1, wchar_t* first2, wchar_t* last2,
                                                        wchar_t*& next2) const {
  result outcome = ok;
  for (; first1 != last1 && first2 != last2; first1 += unit_bytes, ++first2) {
    if (last1 - first1 < unit_bytes) {
      outcome = partial;
      break;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, first1, unit_bytes);
    *first2 = static_cast<wchar_t>(value);
  }
  next1 = first1;
  next2 = first2;
  return outcome;
}

// A positive constant tells file streams the encoding has fixed width, so they can compute seek
// offsets.
int codecvt_null<wchar_t>::do_encoding() const noexcept { return unit_bytes; }

bool codecvt_null<wchar_t>::do_always_noconv() const noexcept { return false; }

int codecvt_null<wchar_t>::do_length(state_type&, const char* first, const char* last, std::size_t max) const {
  // Rounds down to whole units: 10 bytes with max 5 count as 2 units, giving 8.
  const auto units = static_cast<std::size_t>(last - first) / unit_bytes;
  return static_cast<int>((units < max ? units : max) * unit_bytes);
}

int codecvt_null<wchar_t>::do_max_length() const noexcept { return unit_bytes; }

}  // namespace archive
}  // namespace quarn
