// Run-time descriptors of serializable types.
//
// An archive has to name the class of a polymorphic object in a portable way, find the class
// again from that name when it loads, and create and destroy objects of it. A descriptor holds
// the export name (its "key") and does these things for one type; the key registry finds a
// descriptor by its key. Descriptors are created by the per-type templates (see
// extended_type_info_typeid.hpp); the library keeps, orders and searches them.
#ifndef QUARN_SERIALIZATION_EXTENDED_TYPE_INFO_HPP
#define QUARN_SERIALIZATION_EXTENDED_TYPE_INFO_HPP

#include <quarn/serialization/visibility.hpp>

namespace quarn {
namespace serialization {

class QUARN_SERIALIZATION_DECL extended_type_info {
  // The virtual functions are declared in the order of their table slots, which modules built
  // elsewhere call through: the two orderings, the destructors, then the public operations.
 protected:
  virtual bool is_less_than(const extended_type_info& rhs) const = 0;
  virtual bool is_equal(const extended_type_info& rhs) const = 0;
  // Does not unregister: the owner does that while the registries are known to exist.
  virtual ~extended_type_info();

 public:
  extended_type_info(const extended_type_info&) = delete;
  extended_type_info& operator=(const extended_type_info&) = delete;

  // Which type system made the descriptor: 1 typeid, 2 no-RTTI, 0 a lookup placeholder.
  unsigned int type_system_id() const noexcept { return type_system_id_; }
  // The export name of the class, or null.
  const char* get_key() const noexcept { return key_; }

  // Adds this descriptor to the key registry; nothing when the key is null.
  void key_register() const;
  // Removes this very descriptor from the key registry; nothing when the key is null or the
  // registry is gone (at exit, other modules' descriptors may outlive it).
  void key_unregister() const;

  // The descriptor registered under `key` (the earliest when several share it), or null.
  static const extended_type_info* find(const char* key);

  // Orders descriptors of different type systems by system, then within the system.
  bool operator<(const extended_type_info& rhs) const;
  bool operator==(const extended_type_info& rhs) const;
  bool operator!=(const extended_type_info& rhs) const { return !(*this == rhs); }

  // A readable name for diagnostics, or null.
  virtual const char* debug_name() const = 0;
  // A default-constructed object of the described type, or null when it cannot be made.
  virtual void* create_instance() const = 0;
  // Destroys an object made by create_instance.
  virtual void delete_instance(void* p) const = 0;

 protected:
  extended_type_info(unsigned int type_system_id, const char* key) noexcept;

 private:
  const unsigned int type_system_id_;
  const char* key_;
};

namespace detail {

// A stack-only stand-in that carries just a key, for searching the key registry.
class QUARN_SERIALIZATION_DECL extended_type_info_arg final : public extended_type_info {
 public:
  explicit extended_type_info_arg(const char* key) noexcept;
  ~extended_type_info_arg() override;
  const char* debug_name() const override;
  void* create_instance() const override;
  void delete_instance(void* p) const override;

 private:
  bool is_less_than(const extended_type_info& rhs) const override;
  bool is_equal(const extended_type_info& rhs) const override;
};

}  // namespace detail
}  // namespace serialization
}  // namespace quarn

#endif
