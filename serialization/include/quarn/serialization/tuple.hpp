/*
 * Archives a tuple element by element; the comma fold fixes the order left to right, and an empty
 * tuple passes nothing on.
 */
#ifndef QUARN_SERIALIZATION_TUPLE_HPP
#define QUARN_SERIALIZATION_TUPLE_HPP

#include <quarn/serialization/nvp.hpp>

#include <tuple>

namespace quarn {
namespace serialization {

template <class Archive, class... Ts>
void serialize(Archive& ar, std::tuple<Ts...>& t, const unsigned int) {
  std::apply([&ar](Ts&... elements) { (static_cast<void>(ar & make_nvp("element", elements)), ...); }, t);
}

}  // namespace serialization
}  // namespace quarn

#endif
