// Conversion facets that keep a file's bytes exactly the archive's characters, whatever
// conversion the user's locale would have applied: bytes pass through unchanged, and each
// wchar_t is its 32-bit value as 4 bytes in the machine's byte order (wide text archives).
#ifndef QUARN_ARCHIVE_CODECVT_NULL_HPP
#define QUARN_ARCHIVE_CODECVT_NULL_HPP

#include <quarn/serialization/visibility.hpp>

#include <cstddef>
#include <cwchar>
#include <locale>

namespace quarn {
namespace archive {

template <class Ch>
class codecvt_null;

template <>
class QUARN_SERIALIZATION_DECL codecvt_null<char> : public std::codecvt<char, char, std::mbstate_t> {
 public:
  explicit codecvt_null(std::size_t refs = 0) : std::codecvt<char, char, std::mbstate_t>(refs) {}
  ~codecvt_null() override;

 protected:
  bool do_always_noconv() const noexcept override;
};

template <>
class QUARN_SERIALIZATION_DECL codecvt_null<wchar_t> : public std::codecvt<wchar_t, char, std::mbstate_t> {
 public:
  explicit codecvt_null(std::size_t refs = 0) : std::codecvt<wchar_t, char, std::mbstate_t>(refs) {}
  ~codecvt_null() override;

 protected:
  // Stops with `partial` where fewer than 4 bytes of room or of input remain.
  result do_out(state_type& state, const wchar_t* first1, const wchar_t* last1, const wchar_t*& next1,
                char* first2, char* last2, char*& next2) const override;
  result do_in(state_type& state, const char* first1, const char* last1, const char*& next1, wchar_t* first2,
               wchar_t* last2, wchar_t*& next2) const override;
  int do_encoding() const noexcept override;
  bool do_always_noconv() const noexcept override;
  int do_length(state_type& state, const char* first, const char* last, std::size_t max) const override;
  int do_max_length() const noexcept override;
};

}  // namespace archive
}  // namespace quarn

#endif
