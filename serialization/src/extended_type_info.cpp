// The descriptor base and the key registry.
#include "registries.hpp"

#include <cstring>

namespace quarn {
namespace serialization {
namespace detail {
namespace {

// A stack-only stand-in that carries just a key, for searching the key registry.
class extended_type_info_arg final : public extended_type_info {
 public:
  explicit extended_type_info_arg(const char* key) noexcept : extended_type_info(0, key) {}
  ~extended_type_info_arg() override = default;
  const char* debug_name() const override { return get_key(); }
  void* create_instance() const override { return nullptr; }
  void delete_instance(void*) const override {}

 private:
  bool is_less_than(const extended_type_info&) const override { return false; }
  bool is_equal(const extended_type_info&) const override { return false; }
};

using keys = exit_tracked<key_registry>;

}  // namespace

bool key_order::operator()(const extended_type_info* a, const extended_type_info* b) const {
  if (a == b || a->get_key() == b->get_key()) return false;
  return std::strcmp(a->get_key(), b->get_key()) < 0;
}

}  // namespace detail

extended_type_info::~extended_type_info() = default;

void extended_type_info::key_register() const {
  if (key_ == nullptr) return;
  detail::keys::instance().insert(this);
}

void extended_type_info::key_unregister() const {
  if (key_ == nullptr || detail::keys::destroyed()) return;
  auto& registry = detail::keys::instance();
  const auto range = registry.equal_range(this);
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
  if (it == registry.end() || std::strcmp((*it)->get_key(), key) != 0) return nullptr;
  return *it;
}

bool extended_type_info::operator<(const extended_type_info& rhs) const {
  if (this == &rhs) return false;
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
