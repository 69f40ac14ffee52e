// The typeid type system and its registry.
#include "registries.hpp"

namespace quarn {
namespace serialization {
namespace typeid_system {
namespace {

using registry = serialization::detail::exit_tracked<serialization::detail::typeid_registry>;

}  // namespace

extended_type_info_typeid_0::extended_type_info_typeid_0(const char* key) noexcept
    : extended_type_info(1, key) {}

extended_type_info_typeid_0::~extended_type_info_typeid_0() = default;

extended_type_info_typeid_arg::extended_type_info_typeid_arg(const std::type_info& type) noexcept
    : extended_type_info_typeid_0(nullptr) {
  std_type_ = &type;
}
extended_type_info_typeid_arg::~extended_type_info_typeid_arg() { std_type_ = nullptr; }
void* extended_type_info_typeid_arg::create_instance() const { return nullptr; }
void extended_type_info_typeid_arg::delete_instance(void*) const {}

const char* extended_type_info_typeid_0::debug_name() const {
  return std_type_ == nullptr ? nullptr : std_type_->name();
}

// The type is set before the insert because the registry orders its entries by it; changing it
// while registered would break that order.
void extended_type_info_typeid_0::type_register(const std::type_info& std_type) {
  std_type_ = &std_type;
  registry::instance().insert(this);
}

// The search needs std_type_ still set, so it is cleared last. A repeated call finds null and
// erases nothing, and after the registry is destroyed at exit only the pointer is cleared.
void extended_type_info_typeid_0::type_unregister() {
  if (std_type_ != nullptr && !registry::destroyed()) {
    auto& entries = registry::instance();
    const auto range = entries.equal_range(this);
    entries.erase(range.first, range.second);
  }
  std_type_ = nullptr;
}

const extended_type_info* extended_type_info_typeid_0::get_extended_type_info(
    const std::type_info& std_type) const {
  const auto& entries = registry::instance();
  const extended_type_info_typeid_arg wanted(std_type);
  const auto it = entries.lower_bound(&wanted);
  // lower_bound may stop at a different type: with A and C registered in that order, a search for
  // B lands on C, and the equality test turns that into nullptr.
  if (it == entries.end() || !(**it == wanted)) return nullptr;
  return *it;
}

bool extended_type_info_typeid_0::is_less_than(const extended_type_info& rhs) const {
  if (this == &rhs) return false;
  // The cast is unchecked: rhs must belong to this type system, and both descriptors need a type
  // set. The order given by before() can differ between program runs.
  return std_type_->before(*static_cast<const extended_type_info_typeid_0&>(rhs).std_type_);
}

bool extended_type_info_typeid_0::is_equal(const extended_type_info& rhs) const {
  return *std_type_ == *static_cast<const extended_type_info_typeid_0&>(rhs).std_type_;
}

}  // namespace typeid_system
}  // namespace serialization
}  // namespace quarn
