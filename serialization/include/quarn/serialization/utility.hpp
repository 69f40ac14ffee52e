// std::pair. The first member is loaded even when it is const, as in the value_type of a map.
#ifndef QUARN_SERIALIZATION_UTILITY_HPP
#define QUARN_SERIALIZATION_UTILITY_HPP

#include <quarn/serialization/nvp.hpp>

#include <type_traits>
#include <utility>

namespace quarn {
namespace serialization {

template <class Archive, class F, class S>
void serialize(Archive& ar, std::pair<F, S>& p, const unsigned int) {
  ar & make_nvp("first", const_cast<std::remove_const_t<F>&>(p.first));
  ar & make_nvp("second", p.second);
}

}  // namespace serialization
}  // namespace quarn

#endif
