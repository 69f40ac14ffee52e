// The descriptor base and the key registry.
#include "registries.hpp"

#include <cstring>

namespace quarn {
namespace serialization {
namespace detail {
namespace {

using keys = exit_tracked<key_registry>;

}  // namespace

extended_type_info_arg::extended_type_info_arg(const char* key) noexcept
    : extended_type_info(0, key) {}
extended_type_info_arg::~extended_type_info_arg() = default;
const char* extended_type_info_arg::debug_name() const { return get_key(); }
void* extended_type_info_arg::create_instance() const { return nullptr; }
void extended_type_info_arg::delete_instance(void*) const {}
bool extended_type_info_arg::is_less_than(const extended_type_info&) const { return false; }
bool extended_type_info_arg::is_equal(const extended_type_info&) const { return false; }

// Orders by key text, not by address, so distinct descriptors with the same text count as
// equivalent. Both keys must be non-null for strcmp, which is why registration skips descriptors
// without one.
bool key_order::operator()(const extended_type_info* a, const extended_type_info* b) const {
  if (a == b || a->get_key() == b->get_key()) return false;
  return std::strcmp(a->get_key(), b->get_key()) < 0;
}

}  // namespace detail

extended_type_info::extended_type_info(unsigned int type_system_id, const char* key) noexcept
    : type_system_id_(type_system_id), key_(key) {}

extended_type_info::~extended_type_info() = default;

void extended_type_info::key_register() const {
  if (key_ == nullptr) return;
  detail::keys::instance().insert(this);
}

void extended_type_info::key_unregister() const {
  // At program exit the registry may be gone before a descriptor unregisters; this test keeps it
  // from being touched then.
  if (key_ == nullptr || detail::keys::destroyed()) return;
  auto& registry = detail::keys::instance();
  const auto range = registry.equal_range(this);
  // Another descriptor may have the same key, so the equivalent range is searched by address and
  // only this one is removed. Returning at once avoids advancing the erased iterator.
  for (auto it = range.first; it != range.second; ++it) {
    if (*it == this) {
      registry.erase(it);
      return;
    }
  }
}

const extended_type_info* extended_type_info::find(const char* key) {
  if (key == nullptr) return nullptr;
  const auto& registry = detail::keys::instance();
  const detail::extended_type_info_arg wanted(key);
  const auto it = registry.lower_bound(&wanted);
  // lower_bound yields the first key not less than the wanted one, which may be a different key:
  // with "a" and "c" registered, "b" lands on "c" and gives null.
  if (it == registry.end() || std::strcmp((*it)->get_key(), key) != 0) return nullptr;
  return *it;
}

bool extended_type_info::operator<(const extended_type_info& rhs) const {
  if (this == &rhs) return false;
  // Differing type systems are ordered by id, so is_less_than only compares descriptors of the
  // same system.
  if (type_system_id_ != rhs.type_system_id_) return type_system_id_ < rhs.type_system_id_;
  return is_less_than(rhs);
}

bool extended_type_info::operator==(const extended_type_info& rhs) const {
  if (this == &rhs) return true;
  if (type_system_id_ != rhs.type_system_id_) return false;
  return is_equal(rhs);
}

}  // namespace serialization
}  // namespace quarn
