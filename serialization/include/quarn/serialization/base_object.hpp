// The base-class part of an object, for a derived class's serialize function:
//
//   template <class Archive>
//   void serialize(Archive& ar, const unsigned int) {
//     ar & quarn::serialization::base_object<shape>(*this);
//     ar & radius_;
//   }
//
// It also registers the conversion between the two classes (virtual bases included), which
// saving and loading the derived class through a pointer to the base needs.
#ifndef QUARN_SERIALIZATION_BASE_OBJECT_HPP
#define QUARN_SERIALIZATION_BASE_OBJECT_HPP

#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/void_cast.hpp>

#include <type_traits>

namespace quarn {
namespace serialization {

template <class Base, class Derived>
std::conditional_t<std::is_const<Derived>::value, const Base&, Base&> base_object(Derived& d) {
  using base_type = std::remove_const_t<Base>;
  using derived_type = std::remove_const_t<Derived>;
  static_assert(std::is_base_of<base_type, derived_type>::value, "not a base of this class");
  void_cast_register<derived_type, base_type>();
  return d;
}

}  // namespace serialization
}  // namespace quarn

#define QUARN_SERIALIZATION_BASE_OBJECT_NVP(name) \
  ::quarn::serialization::make_nvp(#name, ::quarn::serialization::base_object<name>(*this))

#endif
