// Conversion of untyped pointers between a derived class and its bases.
//
// A loaded object is created as its most derived class but handed to the application as the
// class the pointer was declared with; a saved object is found from a base pointer. Neither
// side knows both classes at compile time, so each declared base relation registers a caster
// in the caster registry, which also derives shortcut casters for indirect bases.
// void_upcast and void_downcast convert through them.
#ifndef QUARN_SERIALIZATION_VOID_CAST_HPP
#define QUARN_SERIALIZATION_VOID_CAST_HPP

#include <quarn/serialization/extended_type_info_typeid.hpp>
#include <quarn/serialization/singleton.hpp>
#include <quarn/serialization/visibility.hpp>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace quarn {
namespace serialization {
namespace void_cast_detail {

class QUARN_SERIALIZATION_DECL void_caster {
 public:
  void_caster(const void_caster&) = delete;
  void_caster& operator=(const void_caster&) = delete;

  // Registers this caster and every shortcut it makes possible.
  void recursive_register(bool virtual_base_flag = false) const;
  // Removes this caster and every shortcut derived from it; nothing once the registry is gone.
  void recursive_unregister() const;

  bool operator<(const void_caster& rhs) const;

  virtual bool crosses_virtual_base() const = 0;
  virtual const void* to_base(const void* t) const = 0;
  virtual const void* to_derived(const void* t) const = 0;

  const extended_type_info* derived_info;
  const extended_type_info* base_info;
  // Address of the derived object minus address of its base subobject.
  std::ptrdiff_t offset;
  // Null for a caster the application declared; for a shortcut, the caster it came from.
  const void_caster* origin;

 protected:
  void_caster(const extended_type_info* derived, const extended_type_info* base,
              std::ptrdiff_t difference = 0, const void_caster* parent = nullptr) noexcept
      : derived_info(derived), base_info(base), offset(difference), origin(parent) {}
  virtual ~void_caster();
};

// A stack-only stand-in holding just the two descriptors, for searching the caster registry.
class QUARN_SERIALIZATION_DECL void_caster_argument final : public void_caster {
 public:
  void_caster_argument(const extended_type_info* derived, const extended_type_info* base) noexcept;
  ~void_caster_argument() override;
  bool crosses_virtual_base() const override;
  const void* to_base(const void* t) const override;
  const void* to_derived(const void* t) const override;
};

// A caster for an indirect base, made by the registry from two casters that meet (D to B and
// B to A give D to A). It lives as long as both of them are registered.
class QUARN_SERIALIZATION_DECL void_caster_shortcut final : public void_caster {
 public:
  void_caster_shortcut(const extended_type_info* derived, const extended_type_info* base,
                       std::ptrdiff_t difference, bool virtual_base_flag, const void_caster* parent,
                       const void_caster* partner);
  ~void_caster_shortcut() override;

  bool crosses_virtual_base() const override;
  const void* to_base(const void* t) const override;
  const void* to_derived(const void* t) const override;
  virtual bool shortcut_marker() const;
  // The other caster this shortcut was made from.
  const void_caster* partner() const noexcept { return partner_; }

 private:
  const void* base_through_registry(const void* t) const;
  const void* derived_through_registry(const void* t) const;

  bool virtual_base_flag_;
  const void_caster* partner_;
};

// Offset of the Base subobject in a Derived object. The conversion of a made-up address never
// touches memory for a non-virtual base, but the sanitizer's type check would read it.
template <class Derived, class Base>
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("undefined")))
#endif
std::ptrdiff_t base_offset() noexcept {
  constexpr std::uintptr_t probe = std::uintptr_t(1) << 20;
  const auto* derived = reinterpret_cast<const Derived*>(probe);
  const Base* base = derived;
  return static_cast<std::ptrdiff_t>(probe - reinterpret_cast<std::uintptr_t>(base));
}

// The caster of a non-virtual base.
template <class Derived, class Base>
class void_caster_primitive : public void_caster {
 public:
  void_caster_primitive()
      : void_caster(&descriptor_of<Derived>(), &descriptor_of<Base>(),
                    base_offset<Derived, Base>()) {
    recursive_register();
  }
  ~void_caster_primitive() override { recursive_unregister(); }

  bool crosses_virtual_base() const override { return false; }
  const void* to_base(const void* t) const override {
    return static_cast<const Base*>(static_cast<const Derived*>(t));
  }
  const void* to_derived(const void* t) const override {
    return static_cast<const Derived*>(static_cast<const Base*>(t));
  }
};

// The caster of a virtual base: the offset depends on the most derived object, so conversions
// go through the object itself and shortcuts over it convert at run time.
template <class Derived, class Base>
class void_caster_virtual_base : public void_caster {
 public:
  void_caster_virtual_base()
      : void_caster(&descriptor_of<Derived>(), &descriptor_of<Base>()) {
    recursive_register(true);
  }
  ~void_caster_virtual_base() override { recursive_unregister(); }

  bool crosses_virtual_base() const override { return true; }
  const void* to_base(const void* t) const override {
    return static_cast<const Base*>(static_cast<const Derived*>(t));
  }
  const void* to_derived(const void* t) const override {
    if constexpr (std::is_polymorphic<Base>::value) {
      return dynamic_cast<const Derived*>(static_cast<const Base*>(t));
    } else {
      return nullptr;
    }
  }
};

// A virtual base is the one base a static_cast cannot come back from.
template <class Derived, class Base, class = void>
struct downcast_possible : std::false_type {};
template <class Derived, class Base>
struct downcast_possible<Derived, Base,
                         decltype(static_cast<void>(static_cast<Derived*>(std::declval<Base*>())))>
    : std::true_type {};

template <class Derived, class Base>
constexpr bool is_virtual_base_of =
    std::is_base_of<Base, Derived>::value && !downcast_possible<Derived, Base>::value;

template <class Derived, class Base>
using void_caster_for = std::conditional_t<is_virtual_base_of<Derived, Base>,
                                           void_caster_virtual_base<Derived, Base>,
                                           void_caster_primitive<Derived, Base>>;

}  // namespace void_cast_detail

// Registers the conversion between Derived and its base Base, once per module.
template <class Derived, class Base>
const void_cast_detail::void_caster& void_cast_register(const Derived* = nullptr,
                                                        const Base* = nullptr) {
  return singleton<void_cast_detail::void_caster_for<Derived, Base>>::get_const_instance();
}

// Converts `t` from a pointer to a `derived_info` object into a pointer to its `base_info`
// subobject; null when no conversion is registered.
QUARN_SERIALIZATION_DECL const void* void_upcast(const extended_type_info& derived_info,
                                                 const extended_type_info& base_info,
                                                 const void* t);
// Converts `t` from a pointer to a `base_info` subobject into a pointer to the `derived_info`
// object; null when no conversion is registered.
QUARN_SERIALIZATION_DECL const void* void_downcast(const extended_type_info& derived_info,
                                                   const extended_type_info& base_info,
                                                   const void* t);

inline void* void_upcast(const extended_type_info& derived_info,
                         const extended_type_info& base_info, void* t) {
  return const_cast<void*>(void_upcast(derived_info, base_info, const_cast<const void*>(t)));
}
inline void* void_downcast(const extended_type_info& derived_info,
                           const extended_type_info& base_info, void* t) {
  return const_cast<void*>(void_downcast(derived_info, base_info, const_cast<const void*>(t)));
}

}  // namespace serialization
}  // namespace quarn

#endif
