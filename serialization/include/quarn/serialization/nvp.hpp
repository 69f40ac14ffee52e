// Named values. Text and binary archives ignore the name; XML archives make it the element:
//
//   ar & quarn::serialization::make_nvp("width", width_);
//   ar & QUARN_SERIALIZATION_NVP(height_);        // named "height_"
#ifndef QUARN_SERIALIZATION_NVP_HPP
#define QUARN_SERIALIZATION_NVP_HPP

namespace quarn {
namespace serialization {

template <class T>
class nvp {
 public:
  nvp(const char* name, T& value) noexcept : name_(name), value_(&value) {}
  const char* name() const noexcept { return name_; }
  T& value() const noexcept { return *value_; }
  const T& const_value() const noexcept { return *value_; }

 private:
  const char* name_;
  T* value_;
};

// Returned const so that `ar >> make_nvp(...)` binds to the archive's T& operators.
template <class T>
const nvp<T> make_nvp(const char* name, T& value) noexcept {
  return nvp<T>(name, value);
}

}  // namespace serialization
}  // namespace quarn

#define QUARN_SERIALIZATION_NVP(name) ::quarn::serialization::make_nvp(#name, name)

#endif
