// The process-wide registries of the library and their exit-time state.
//
// Each registry is created when first asked for (the load-time initializer in load_order.cpp
// asks for all of them in a fixed order) and destroyed at exit. Descriptors and casters of
// other modules are often destroyed after it; they ask registry_destroyed() first. That flag
// is a plain static bool, never destroyed itself, so it still reads true once the registry
// object is gone.
#ifndef QUARN_SERIALIZATION_SRC_REGISTRIES_HPP
#define QUARN_SERIALIZATION_SRC_REGISTRIES_HPP

#include <quarn/serialization/extended_type_info.hpp>
#include <quarn/serialization/extended_type_info_typeid.hpp>
#include <quarn/serialization/void_cast.hpp>

#include <set>

namespace quarn {
namespace serialization {
namespace detail {

template <class Registry>
class exit_tracked {
 public:
  static Registry& instance() {
    static holder h;
    return h.registry;
  }
  static bool destroyed() noexcept { return destroyed_; }

 private:
  struct holder {
    Registry registry;
    // Set before the entries are freed.
    ~holder() { destroyed_ = true; }
  };
  static bool destroyed_;
};

template <class Registry>
bool exit_tracked<Registry>::destroyed_ = false;

struct key_order {
  bool operator()(const extended_type_info* a, const extended_type_info* b) const;
};
struct key_registry : std::multiset<const extended_type_info*, key_order> {};

struct typeid_order {
  bool operator()(const typeid_system::extended_type_info_typeid_0* a,
                  const typeid_system::extended_type_info_typeid_0* b) const {
    return *a < *b;
  }
};
struct typeid_registry
    : std::multiset<const typeid_system::extended_type_info_typeid_0*, typeid_order> {};

struct caster_order {
  bool operator()(const void_cast_detail::void_caster* a,
                  const void_cast_detail::void_caster* b) const {
    return *a < *b;
  }
};
// Owns the shortcuts left in it when it is destroyed.
struct caster_registry : std::set<const void_cast_detail::void_caster*, caster_order> {
  caster_registry() = default;
  caster_registry(const caster_registry&) = delete;
  caster_registry& operator=(const caster_registry&) = delete;
  ~caster_registry();
};

// Whether the registry holds a conversion from `derived` to `base` (or they are one class).
bool converts_to(const extended_type_info& derived, const extended_type_info& base);

}  // namespace detail
}  // namespace serialization
}  // namespace quarn

#endif
