// Descriptors of the typeid system: types are told apart by their std::type_info, and the
// typeid registry finds the descriptor of an object's dynamic type.
#ifndef QUARN_SERIALIZATION_EXTENDED_TYPE_INFO_TYPEID_HPP
#define QUARN_SERIALIZATION_EXTENDED_TYPE_INFO_TYPEID_HPP

#include <quarn/serialization/access.hpp>
#include <quarn/serialization/extended_type_info.hpp>
#include <quarn/serialization/singleton.hpp>

#include <type_traits>
#include <typeinfo>

namespace quarn {
namespace serialization {
namespace typeid_system {

class QUARN_SERIALIZATION_DECL extended_type_info_typeid_0 : public extended_type_info {
 public:
  const char* debug_name() const override;
  const std::type_info* std_type() const noexcept { return std_type_; }

 protected:
  explicit extended_type_info_typeid_0(const char* key) noexcept;
  ~extended_type_info_typeid_0() override;

  // Records the type and adds this descriptor to the typeid registry.
  void type_register(const std::type_info& std_type);
  // Removes every descriptor of this type from the typeid registry, unless the registry is
  // gone, and forgets the type.
  void type_unregister();
  // The registered descriptor of `std_type` (the earliest of several), or null.
  const extended_type_info* get_extended_type_info(const std::type_info& std_type) const;

  bool is_less_than(const extended_type_info& rhs) const override;
  bool is_equal(const extended_type_info& rhs) const override;

  const std::type_info* std_type_ = nullptr;
};

// A stack-only stand-in that carries just a std::type_info, for searching the typeid registry.
class QUARN_SERIALIZATION_DECL extended_type_info_typeid_arg final
    : public extended_type_info_typeid_0 {
 public:
  explicit extended_type_info_typeid_arg(const std::type_info& type) noexcept;
  // The type is forgotten first so that nothing below mistakes the stand-in for a real entry.
  ~extended_type_info_typeid_arg() override;
  void* create_instance() const override;
  void delete_instance(void* p) const override;
};

}  // namespace typeid_system

// The export key of T; QUARN_CLASS_EXPORT_KEY gives one.
template <class T>
struct guid_defined : std::false_type {};

template <class T>
const char* guid() noexcept {
  return nullptr;
}

// The descriptor of T in the typeid system, registered under T's export key if it has one.
template <class T>
class extended_type_info_typeid : public typeid_system::extended_type_info_typeid_0,
                                  public singleton<extended_type_info_typeid<T>> {
 public:
  extended_type_info_typeid() : typeid_system::extended_type_info_typeid_0(guid<T>()) {
    type_register(typeid(T));
    key_register();
  }
  ~extended_type_info_typeid() override {
    key_unregister();
    type_unregister();
  }

  // The descriptor of the dynamic type of `t`, or null when that type is not registered.
  const extended_type_info* get_derived_extended_type_info(const T& t) const {
    return get_extended_type_info(typeid(t));
  }

  void* create_instance() const override {
    if constexpr (std::is_abstract<T>::value || !std::is_default_constructible<T>::value) {
      return nullptr;
    } else {
      return access::create<T>();
    }
  }
  void delete_instance(void* p) const override { access::destroy(static_cast<T*>(p)); }
};

// T's descriptor in the typeid system.
template <class T>
const extended_type_info& descriptor_of() {
  return singleton<extended_type_info_typeid<T>>::get_const_instance();
}

}  // namespace serialization
}  // namespace quarn

#endif
