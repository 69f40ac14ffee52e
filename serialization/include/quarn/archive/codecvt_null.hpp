// A conversion facet that passes bytes through unchanged. The archives install it in their
// stream so that a file buffer writes the archive's characters exactly as they are, whatever
// conversion the user's locale would have applied.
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

}  // namespace archive
}  // namespace quarn

#endif
