// Converting a whole string through a std::codecvt facet, into a buffer that the caller owns:
// `in` when the input is the facet's external characters, `out` when it is its internal ones.
//
//   wchar_t buffer[64];
//   std::wstring wide;
//   if (codecvt_convert(facet, s.data(), s.data() + s.size(), buffer, 64, wide,
//                       codecvt_passes::repeated) != std::codecvt_base::ok)
//     report();
#ifndef QUARN_DETAIL_CODECVT_CONVERT_HPP
#define QUARN_DETAIL_CODECVT_CONVERT_HPP

#include <cstddef>
#include <locale>
#include <string>
#include <type_traits>

namespace quarn {
namespace detail {

// How the conversion uses the buffer.
enum class codecvt_passes {
  // The buffer is sized for the whole output: one call of the facet must consume all input.
  // Input left over is reported as partial, even where the facet itself said ok.
  one,
  // The buffer is emptied into the result after every call, until all input is consumed. A
  // call that writes nothing ends the conversion (as partial, or noconv when the facet said
  // so): it would make no progress when called again, as at an incomplete sequence at the end.
  repeated,
};

// Converts [first, last) and appends the output to `to`. Returns ok when all input was
// converted; otherwise the result that stopped the conversion, with `to` holding the output of
// the calls before the failing one. Every conversion starts in the initial shift state.
template <class Intern, class Extern, class State, class From, class To>
std::codecvt_base::result codecvt_convert(const std::codecvt<Intern, Extern, State>& facet,
                                          const From* first, const From* last, To* buffer,
                                          std::size_t buffer_size, std::basic_string<To>& to,
                                          codecvt_passes passes) {
  constexpr bool inward = std::is_same<From, Extern>::value && std::is_same<To, Intern>::value;
  constexpr bool outward = std::is_same<From, Intern>::value && std::is_same<To, Extern>::value;
  static_assert(inward != outward, "the character types must name one direction of the facet");
  State state{};
  while (first != last) {
    const From* from_next = first;
    To* to_next = buffer;
    std::codecvt_base::result result;
    if constexpr (inward)
      result = facet.in(state, first, last, from_next, buffer, buffer + buffer_size, to_next);
    else
      result = facet.out(state, first, last, from_next, buffer, buffer + buffer_size, to_next);
    if (passes == codecvt_passes::one) {
      if (result == std::codecvt_base::ok && from_next != last) return std::codecvt_base::partial;
      if (result != std::codecvt_base::ok) return result;
    } else if (result == std::codecvt_base::error) {
      return result;
    } else if (to_next == buffer) {
      return result == std::codecvt_base::noconv ? result : std::codecvt_base::partial;
    }
    to.append(buffer, to_next);
    first = from_next;
  }
  return std::codecvt_base::ok;
}

}  // namespace detail
}  // namespace quarn

#endif
