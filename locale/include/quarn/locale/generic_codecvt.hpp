// A std::codecvt made from a per-character converter. For wchar_t it converts between UTF-32
// code points and the external bytes; for char it is the standard pass-through facet.
//
// Implementation (derived from generic_codecvt, as in utf8_codecvt.hpp) provides:
//   using conversion_state = ...;                 per-call working state (not the
//                                                 stream's std::mbstate_t)
//   conversion_state initial_state(generic_codecvt_base::initial_convertion_state) const;
//   int max_encoding_length() const;              longest character in bytes
//   utf::code_point to_unicode(conversion_state&, const char*& begin, const char* end) const;
//       a code point with begin moved past its bytes, or utf::illegal / utf::incomplete
//   utf::code_point from_unicode(conversion_state&, utf::code_point c, char* begin, const char* end) const;
//       the number of bytes written, or utf::illegal / utf::incomplete (no room)
#ifndef QUARN_LOCALE_GENERIC_CODECVT_HPP
#define QUARN_LOCALE_GENERIC_CODECVT_HPP

#include <cstddef>
#include <cwchar>
#include <locale>
#include <quarn/locale/utf.hpp>

namespace quarn {
namespace locale {

class generic_codecvt_base {
 public:
  enum initial_convertion_state { to_unicode_state, from_unicode_state };
};

template <class CharType, class Implementation, int CharSize = sizeof(CharType)>
class generic_codecvt;

template <class Implementation>
class generic_codecvt<char, Implementation, 1> : public std::codecvt<char, char, std::mbstate_t>,
                                                  public generic_codecvt_base {
 public:
  explicit generic_codecvt(std::size_t refs = 0) : std::codecvt<char, char, std::mbstate_t>(refs) {}
};

template <class CharType, class Implementation>
class generic_codecvt<CharType, Implementation, 4>
    : public std::codecvt<CharType, char, std::mbstate_t>,
      public generic_codecvt_base {
  using base_type = std::codecvt<CharType, char, std::mbstate_t>;

 public:
  using result = std::codecvt_base::result;
  explicit generic_codecvt(std::size_t refs = 0) : base_type(refs) {}

 protected:
  const Implementation& implementation() const { return static_cast<const Implementation&>(*this); }

  result do_unshift(std::mbstate_t&, char* to, char*, char*& to_next) const override {
    to_next = to;
    return std::codecvt_base::ok;
  }
  int do_encoding() const noexcept override { return 0; }
  bool do_always_noconv() const noexcept override { return false; }
  int do_max_length() const noexcept override { return implementation().max_encoding_length(); }

  int do_length(std::mbstate_t&, const char* from, const char* from_end,
                std::size_t max) const override {
    auto state = implementation().initial_state(to_unicode_state);
    const char* start = from;
    for (; max > 0 && from != from_end; --max) {
      const char* next = from;
      const utf::code_point c = implementation().to_unicode(state, next, from_end);
      if (c == utf::illegal || c == utf::incomplete) break;
      from = next;
    }
    return static_cast<int>(from - start);
  }

  result do_in(std::mbstate_t&, const char* from, const char* from_end, const char*& from_next,
               CharType* to, CharType* to_end, CharType*& to_next) const override {
    auto state = implementation().initial_state(to_unicode_state);
    result r = std::codecvt_base::ok;
    while (from != from_end && to != to_end) {
      const char* next = from;
      const utf::code_point c = implementation().to_unicode(state, next, from_end);
      if (c == utf::incomplete) {
        r = std::codecvt_base::partial;
        break;
      }
      if (c == utf::illegal) {
        r = std::codecvt_base::error;
        break;
      }
      *to++ = static_cast<CharType>(c);
      from = next;
    }
    if (r == std::codecvt_base::ok && from != from_end) r = std::codecvt_base::partial;
    from_next = from;
    to_next = to;
    return r;
  }

  result do_out(std::mbstate_t&, const CharType* from, const CharType* from_end,
                const CharType*& from_next, char* to, char* to_end,
                char*& to_next) const override {
    auto state = implementation().initial_state(from_unicode_state);
    result r = std::codecvt_base::ok;
    while (from != from_end && to != to_end) {
      const utf::code_point c = static_cast<utf::code_point>(*from);
      if (!utf::is_valid_codepoint(c)) {
        r = std::codecvt_base::error;
        break;
      }
      const utf::code_point written = implementation().from_unicode(state, c, to, to_end);
      if (written == utf::incomplete) {
        r = std::codecvt_base::partial;
        break;
      }
      if (written == utf::illegal) {
        r = std::codecvt_base::error;
        break;
      }
      to += written;
      ++from;
    }
    if (r == std::codecvt_base::ok && from != from_end) r = std::codecvt_base::partial;
    from_next = from;
    to_next = to;
    return r;
  }
};

}  // namespace locale
}  // namespace quarn

#endif
