// from_chars is from_chars_erange into a temporary that reaches the caller only on success.
#ifndef QUARN_CHARCONV_SRC_KEEP_ON_ERROR_HPP
#define QUARN_CHARCONV_SRC_KEEP_ON_ERROR_HPP

#include <quarn/charconv/chars_format.hpp>

namespace quarn {
namespace charconv {
namespace detail {

template <class T, class Parse>
from_chars_result keep_value_on_error(T& value, Parse parse) noexcept {
  T result{};
  const from_chars_result r = parse(result);
  if (r.ec == std::errc()) value = result;
  return r;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
