// How much the archive stores about a type besides its data.
//
//   primitive_type       the value alone, written by the archive's own operations
//   object_serializable  the data, through the type's serialize function, no class information
//   object_class_info    the data with the class's tracking level and version (the default
//                        for classes)
//
//   QUARN_CLASS_IMPLEMENTATION(my_point, quarn::serialization::object_serializable)
#ifndef QUARN_SERIALIZATION_LEVEL_HPP
#define QUARN_SERIALIZATION_LEVEL_HPP

#include <quarn/archive/basic_archive.hpp>

#include <string>
#include <type_traits>

namespace quarn {
namespace serialization {

enum level_type {
  not_serializable = 0,
  primitive_type = 1,
  object_serializable = 2,
  object_class_info = 3,
};

namespace detail {

template <class T>
struct is_token : std::false_type {};
template <class Rep, class Tag>
struct is_token<archive::detail::strong_integer<Rep, Tag>> : std::true_type {};
template <>
struct is_token<archive::tracking_type> : std::true_type {};
template <>
struct is_token<archive::class_name_type> : std::true_type {};

template <class T>
constexpr int default_level() {
  if constexpr (std::is_arithmetic<T>::value || std::is_enum<T>::value || is_token<T>::value ||
                std::is_same<T, std::string>::value || std::is_same<T, std::wstring>::value) {
    return primitive_type;
  } else if constexpr (std::is_array<T>::value) {
    return object_serializable;
  } else if constexpr (std::is_class<T>::value) {
    return object_class_info;
  } else {
    return not_serializable;
  }
}

}  // namespace detail

template <class T>
struct implementation_level : std::integral_constant<int, detail::default_level<T>()> {};

// A type that only refers to other storage (a named value, a block of bytes): a const one is
// still loaded into, as in `ar >> make_binary_object(buffer, size)`.
template <class T>
struct is_wrapper : std::false_type {};

}  // namespace serialization
}  // namespace quarn

#define QUARN_CLASS_IMPLEMENTATION(T, E)                                  \
  namespace quarn {                                                       \
  namespace serialization {                                               \
  template <>                                                             \
  struct implementation_level<T> : std::integral_constant<int, (E)> {};  \
  }                                                                       \
  }

#endif
