// Whether the archive tracks the objects of a type, that is stores each object once and only a
// reference for every later save of the same object.
//
//   track_never        every save writes the data (the default for primitive types)
//   track_selectively  tracked when the program serializes the type through a pointer anywhere
//                      (the default for classes)
//   track_always       always tracked
//
//   QUARN_CLASS_TRACKING(my_point, quarn::serialization::track_never)
#ifndef QUARN_SERIALIZATION_TRACKING_HPP
#define QUARN_SERIALIZATION_TRACKING_HPP

#include <quarn/serialization/level.hpp>

#include <type_traits>

namespace quarn {
namespace serialization {

enum tracking_type {
  track_never = 0,
  track_selectively = 1,
  track_always = 2,
};

template <class T>
struct tracking_level
    : std::integral_constant<int, implementation_level<T>::value == primitive_type ? track_never
                                                                                     : track_selectively> {};

}  // namespace serialization
}  // namespace quarn

#define QUARN_CLASS_TRACKING(T, E)                                   \
  namespace quarn {                                                  \
  namespace serialization {                                          \
  template <>                                                        \
  struct tracking_level<T> : std::integral_constant<int, (E)> {};   \
  }                                                                  \
  }

#endif
