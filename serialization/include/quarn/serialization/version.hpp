// The version of a class, stored once per archive with its class information and handed to
// its serialize (or load) function, so that code can read archives of older versions:
//
//   QUARN_CLASS_VERSION(customer, 2)
//   template <class Archive>
//   void customer::serialize(Archive& ar, const unsigned int version) {
//     ar & name_;
//     if (version >= 2) ar & email_;
//   }
#ifndef QUARN_SERIALIZATION_VERSION_HPP
#define QUARN_SERIALIZATION_VERSION_HPP

#include <type_traits>

namespace quarn {
namespace serialization {

template <class T>
struct version : std::integral_constant<unsigned int, 0> {};

}  // namespace serialization
}  // namespace quarn

#define QUARN_CLASS_VERSION(T, N)                                     \
  namespace quarn {                                                   \
  namespace serialization {                                           \
  template <>                                                         \
  struct version<T> : std::integral_constant<unsigned int, (N)> {};  \
  }                                                                   \
  }

#endif
