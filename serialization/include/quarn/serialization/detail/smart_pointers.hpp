// What the smart-pointer headers share: a smart pointer is stored as the pointer it holds,
// with no class information of its own.
#ifndef QUARN_SERIALIZATION_DETAIL_SMART_POINTERS_HPP
#define QUARN_SERIALIZATION_DETAIL_SMART_POINTERS_HPP

#include <quarn/archive/detail/iserializer.hpp>
#include <quarn/serialization/detail/created_objects.hpp>
#include <quarn/serialization/level.hpp>
#include <quarn/serialization/tracking.hpp>

#include <memory>

namespace quarn {
namespace serialization {

template <class T>
struct implementation_level<std::shared_ptr<T>> : std::integral_constant<int, object_serializable> {};
template <class T>
struct tracking_level<std::shared_ptr<T>> : std::integral_constant<int, track_never> {};
template <class T>
struct implementation_level<std::weak_ptr<T>> : std::integral_constant<int, object_serializable> {};
template <class T>
struct tracking_level<std::weak_ptr<T>> : std::integral_constant<int, track_never> {};
template <class T, class D>
struct implementation_level<std::unique_ptr<T, D>> : std::integral_constant<int, object_serializable> {};
template <class T, class D>
struct tracking_level<std::unique_ptr<T, D>> : std::integral_constant<int, track_never> {};

}  // namespace serialization
}  // namespace quarn

#endif
