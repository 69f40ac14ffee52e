// The caster registry: declared derived-to-base casters and the shortcuts derived from them.
//
// A shortcut joins two casters that meet at a class (D to B and B to A give D to A), so every
// conversion is one lookup. It depends on both: when either of them is unregistered (its
// module's descriptors are about to go away), the shortcut goes too, so no lookup ever reads
// a descriptor that is gone.
#include "registries.hpp"

#include <cstdint>

namespace quarn {
namespace serialization {
namespace void_cast_detail {
namespace {

using registry = serialization::detail::exit_tracked<serialization::detail::caster_registry>;

const void_caster* find_caster(const extended_type_info& derived, const extended_type_info& base) {
  const auto& casters = registry::instance();
  const void_caster_argument wanted(&derived, &base);
  const auto it = casters.find(&wanted);
  return it == casters.end() ? nullptr : *it;
}

const void* shifted(const void* p, std::ptrdiff_t by) noexcept {
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + static_cast<std::uintptr_t>(by));
}

bool made_from(const void_caster* entry, const void_caster* caster) {
  if (entry->origin == caster) return true;
  const auto* shortcut = dynamic_cast<const void_caster_shortcut*>(entry);
  return shortcut != nullptr && shortcut->partner() == caster;
}

}  // namespace

void_caster::~void_caster() = default;

void_caster_argument::void_caster_argument(const extended_type_info* derived,
                                           const extended_type_info* base) noexcept
    : void_caster(derived, base) {}
void_caster_argument::~void_caster_argument() = default;
bool void_caster_argument::crosses_virtual_base() const { return false; }
const void* void_caster_argument::to_base(const void*) const { return nullptr; }
const void* void_caster_argument::to_derived(const void*) const { return nullptr; }

void_caster_shortcut::void_caster_shortcut(const extended_type_info* derived,
                                           const extended_type_info* base,
                                           std::ptrdiff_t difference, bool virtual_base_flag,
                                           const void_caster* parent, const void_caster* partner)
    : void_caster(derived, base, difference, parent),
      virtual_base_flag_(virtual_base_flag),
      partner_(partner) {
  recursive_register(virtual_base_flag);
}

void_caster_shortcut::~void_caster_shortcut() { recursive_unregister(); }

bool void_caster_shortcut::crosses_virtual_base() const { return virtual_base_flag_; }

bool void_caster_shortcut::shortcut_marker() const { return true; }

const void* void_caster_shortcut::to_base(const void* t) const {
  if (!virtual_base_flag_) return shifted(t, -offset);
  return base_through_registry(t);
}

const void* void_caster_shortcut::to_derived(const void* t) const {
  if (!virtual_base_flag_) return shifted(t, offset);
  return derived_through_registry(t);
}

// Over a virtual base the offset depends on the object, so go through a caster that ends at
// the same base and starts at a class the derived one converts to.
const void* void_caster_shortcut::base_through_registry(const void* t) const {
  for (const void_caster* it : registry::instance()) {
    if (it->base_info != base_info || it->derived_info == derived_info) continue;
    const void* q = void_upcast(*derived_info, *it->derived_info, t);
    if (q != nullptr) return it->to_base(q);
  }
  return nullptr;
}

const void* void_caster_shortcut::derived_through_registry(const void* t) const {
  for (const void_caster* it : registry::instance()) {
    if (it->derived_info != derived_info || it->base_info == base_info) continue;
    const void* q = void_downcast(*it->base_info, *base_info, t);
    if (q != nullptr) return it->to_derived(q);
  }
  return nullptr;
}

bool void_caster::operator<(const void_caster& rhs) const {
  if (derived_info != rhs.derived_info) {
    if (*derived_info < *rhs.derived_info) return true;
    if (*rhs.derived_info < *derived_info) return false;
  }
  if (base_info == rhs.base_info) return false;
  return *base_info < *rhs.base_info;
}

void void_caster::recursive_register(bool virtual_base_flag) const {
  auto& casters = registry::instance();
  casters.insert(this);
  // Shortcuts made on the way are inserted into the set being walked; std::set keeps the
  // iterator valid, and those sorting after it are visited in turn.
  for (auto it = casters.begin(); it != casters.end(); ++it) {
    const void_caster* other = *it;
    if (*derived_info == *other->base_info && find_caster(*other->derived_info, *base_info) == nullptr) {
      new void_caster_shortcut(other->derived_info, base_info, offset + other->offset,
                               virtual_base_flag || other->crosses_virtual_base(), this, other);
    }
    if (*other->derived_info == *base_info && find_caster(*derived_info, *other->base_info) == nullptr) {
      new void_caster_shortcut(derived_info, other->base_info, offset + other->offset,
                               virtual_base_flag || other->crosses_virtual_base(), this, other);
    }
  }
}

void void_caster::recursive_unregister() const {
  if (registry::destroyed()) return;
  auto& casters = registry::instance();
  for (auto it = casters.begin(); it != casters.end();) {
    const void_caster* entry = *it;
    if (entry == this) {
      it = casters.erase(it);
    } else if (made_from(entry, this)) {
      casters.erase(it);
      // Its destructor removes the shortcuts made from it, which may be anywhere in the set.
      delete static_cast<const void_caster_shortcut*>(entry);
      it = casters.begin();
    } else {
      ++it;
    }
  }
}

}  // namespace void_cast_detail

namespace detail {

caster_registry::~caster_registry() {
  // The registry is marked destroyed by now, so these destructors leave the set alone.
  for (const void_cast_detail::void_caster* caster : *this) {
    delete dynamic_cast<const void_cast_detail::void_caster_shortcut*>(caster);
  }
}

bool converts_to(const extended_type_info& derived, const extended_type_info& base) {
  return derived == base || void_cast_detail::find_caster(derived, base) != nullptr;
}

}  // namespace detail

const void* void_upcast(const extended_type_info& derived_info, const extended_type_info& base_info,
                        const void* t) {
  if (derived_info == base_info) return t;
  const void_cast_detail::void_caster* caster = void_cast_detail::find_caster(derived_info, base_info);
  return caster == nullptr ? nullptr : caster->to_base(t);
}

const void* void_downcast(const extended_type_info& derived_info, const extended_type_info& base_info,
                          const void* t) {
  if (derived_info == base_info) return t;
  const void_cast_detail::void_caster* caster = void_cast_detail::find_caster(derived_info, base_info);
  return caster == nullptr ? nullptr : caster->to_derived(t);
}

}  // namespace serialization
}  // namespace quarn
