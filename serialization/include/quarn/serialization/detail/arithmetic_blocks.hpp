// Contiguous arithmetic values in archives that store raw bytes (binary ones): the whole run
// goes out and comes in as one block instead of value by value.
#ifndef QUARN_SERIALIZATION_DETAIL_ARITHMETIC_BLOCKS_HPP
#define QUARN_SERIALIZATION_DETAIL_ARITHMETIC_BLOCKS_HPP

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace quarn {
namespace serialization {
namespace detail {

template <class Archive, class = void>
struct stores_arithmetic_blocks : std::false_type {};
template <class Archive>
struct stores_arithmetic_blocks<Archive, std::void_t<typename Archive::stores_arithmetic_blocks>>
    : Archive::stores_arithmetic_blocks {};

// A bool is left out: its stored byte is checked one value at a time.
template <class Archive, class T>
constexpr bool as_block() {
  return stores_arithmetic_blocks<Archive>::value && std::is_arithmetic<T>::value && !std::is_same<T, bool>::value;
}

template <class Archive, class T>
void save_block(Archive& ar, const T* values, std::size_t count) {
  ar.save_binary(values, count * sizeof(T));
}

// Loads `count` values read from the archive into `resize`d storage at `data()`. The storage
// grows ahead of the bytes only as far as the input is known to hold them, then at most
// doubles with each piece read, so a count the data does not back costs no more than the data.
template <class T, class Archive, class Resize, class Data>
void load_block(Archive& ar, std::size_t count, Resize resize, Data data) {
  constexpr std::size_t piece = (std::size_t(1) << 16) / sizeof(T) + 1;
  const std::size_t most = std::numeric_limits<std::size_t>::max() / sizeof(T);
  std::size_t loaded = 0;
  std::size_t next = std::max(piece, ar.available(std::min(count, most) * sizeof(T), false) / sizeof(T));
  while (loaded < count) {
    const std::size_t step = std::min(count - loaded, next);
    resize(loaded + step);
    ar.load_binary(data() + loaded, step * sizeof(T));
    loaded += step;
    next = std::max(piece, loaded);
  }
}

}  // namespace detail
}  // namespace serialization
}  // namespace quarn

#endif
