// The no-RTTI type system: descriptors told apart by their keys alone.
#include <quarn/serialization/extended_type_info_no_rtti.hpp>

#include <cstring>

namespace quarn {
namespace serialization {
namespace no_rtti_system {

extended_type_info_no_rtti_0::extended_type_info_no_rtti_0(const char* key) noexcept
    : extended_type_info(2, key) {}

extended_type_info_no_rtti_0::~extended_type_info_no_rtti_0() = default;

bool extended_type_info_no_rtti_0::is_less_than(const extended_type_info& rhs) const {
  if (this == &rhs) return false;
  return std::strcmp(get_key(), rhs.get_key()) < 0;
}

bool extended_type_info_no_rtti_0::is_equal(const extended_type_info& rhs) const {
  if (this == &rhs) return true;
  if (get_key() == nullptr || rhs.get_key() == nullptr) return false;
  return std::strcmp(get_key(), rhs.get_key()) == 0;
}

}  // namespace no_rtti_system
}  // namespace serialization
}  // namespace quarn
