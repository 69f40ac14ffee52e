// A block of raw bytes, stored as the archive stores binary data (base64 in text archives):
//
//   ar & quarn::serialization::make_binary_object(pixels.data(), pixels.size());
//
// The size is not stored: the loading side must know it, as it knows the buffer.
#ifndef QUARN_SERIALIZATION_BINARY_OBJECT_HPP
#define QUARN_SERIALIZATION_BINARY_OBJECT_HPP

#include <quarn/serialization/level.hpp>
#include <quarn/serialization/tracking.hpp>

#include <cstddef>

namespace quarn {
namespace serialization {

class binary_object {
 public:
  binary_object(void* address, std::size_t count) noexcept : address_(address), count_(count) {}

  template <class Archive>
  void save(Archive& ar, const unsigned int) const {
    ar.save_binary(address_, count_);
  }
  template <class Archive>
  void load(Archive& ar, const unsigned int) {
    ar.load_binary(address_, count_);
  }

 private:
  void* address_;
  std::size_t count_;
};

// Returned const so that `ar >> make_binary_object(...)` binds to the archive's operators.
inline const binary_object make_binary_object(void* address, std::size_t count) noexcept {
  return binary_object(address, count);
}
inline const binary_object make_binary_object(const void* address, std::size_t count) noexcept {
  return binary_object(const_cast<void*>(address), count);
}

template <>
struct implementation_level<binary_object> : std::integral_constant<int, object_serializable> {};
template <>
struct tracking_level<binary_object> : std::integral_constant<int, track_never> {};
template <>
struct is_wrapper<binary_object> : std::true_type {};

}  // namespace serialization
}  // namespace quarn

#endif
