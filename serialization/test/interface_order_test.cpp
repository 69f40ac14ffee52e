// Modules built elsewhere call the descriptors, the casters and the archive engine through their
// virtual tables and read the exception's fields, so the order of both is part of the interface.
#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/basic_iarchive.hpp>
#include <quarn/archive/detail/basic_oarchive.hpp>
#include <quarn/serialization/extended_type_info.hpp>
#include <quarn/serialization/void_cast.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

namespace qa = quarn::archive;
using quarn::serialization::extended_type_info;

// The virtual-table slot a pointer to a virtual member function calls through. The ABI keeps
// the slot's byte offset in the pointer: plus one on most machines, and with the virtual flag
// in the adjustment on Arm.
template <class MemberFunction>
std::size_t slot_of(MemberFunction f) {
  static_assert(sizeof(f) == 2 * sizeof(std::uintptr_t), "not a two-word member function pointer");
  std::uintptr_t words[2];
  std::memcpy(words, &f, sizeof words);
#if defined(__arm__) || defined(__aarch64__)
  EXPECT_EQ(words[1] & 1, 1u) << "not a virtual function";
  return words[0] / sizeof(void*);
#else
  EXPECT_EQ(words[0] & 1, 1u) << "not a virtual function";
  return (words[0] - 1) / sizeof(void*);
#endif
}

// Overrides every operation and adds one virtual function of its own, which takes the first
// slot after the base's: the slots the base gives its destructors are the gap before it.
class descriptor_probe : public extended_type_info {
 public:
  descriptor_probe() : extended_type_info(2, nullptr) {}
  bool is_less_than(const extended_type_info&) const override { return false; }
  bool is_equal(const extended_type_info&) const override { return false; }
  const char* debug_name() const override { return nullptr; }
  void* create_instance() const override { return nullptr; }
  void delete_instance(void*) const override {}
  virtual void first_own_slot() {}
};

TEST(InterfaceOrder, DescriptorVirtualTable) {
  using p = descriptor_probe;
  EXPECT_EQ(slot_of(&p::is_less_than), 0u);
  EXPECT_EQ(slot_of(&p::is_equal), 1u);
  // 2 and 3: the destructor and the deleting destructor.
  EXPECT_EQ(slot_of(&p::debug_name), 4u);
  EXPECT_EQ(slot_of(&p::create_instance), 5u);
  EXPECT_EQ(slot_of(&p::delete_instance), 6u);
  EXPECT_EQ(slot_of(&p::first_own_slot), 7u);
}

class oarchive_probe : public qa::detail::basic_oarchive {
 public:
  void vsave(qa::version_type) override {}
  void vsave(qa::object_id_type) override {}
  void vsave(qa::object_reference_type) override {}
  void vsave(qa::class_id_type) override {}
  void vsave(qa::class_id_optional_type) override {}
  void vsave(qa::class_id_reference_type) override {}
  void vsave(qa::class_name_type) override {}
  void vsave(qa::tracking_type) override {}
  virtual void first_own_slot() {}
};

template <class Token>
std::size_t save_slot() {
  return slot_of(static_cast<void (oarchive_probe::*)(Token)>(&oarchive_probe::vsave));
}

TEST(InterfaceOrder, OutputArchiveVirtualTable) {
  EXPECT_EQ(save_slot<qa::version_type>(), 0u);
  EXPECT_EQ(save_slot<qa::object_id_type>(), 1u);
  EXPECT_EQ(save_slot<qa::object_reference_type>(), 2u);
  EXPECT_EQ(save_slot<qa::class_id_type>(), 3u);
  EXPECT_EQ(save_slot<qa::class_id_optional_type>(), 4u);
  EXPECT_EQ(save_slot<qa::class_id_reference_type>(), 5u);
  EXPECT_EQ(save_slot<qa::class_name_type>(), 6u);
  EXPECT_EQ(save_slot<qa::tracking_type>(), 7u);
  // 8 and 9: the destructors, after the token operations.
  EXPECT_EQ(slot_of(&oarchive_probe::first_own_slot), 10u);
}

class iarchive_probe : public qa::detail::basic_iarchive {
 public:
  void vload(qa::version_type&) override {}
  void vload(qa::object_id_type&) override {}
  void vload(qa::class_id_type&) override {}
  void vload(qa::class_id_optional_type&) override {}
  void vload(qa::class_name_type&) override {}
  void vload(qa::tracking_type&) override {}
  virtual void first_own_slot() {}
};

template <class Token>
std::size_t load_slot() {
  return slot_of(static_cast<void (iarchive_probe::*)(Token&)>(&iarchive_probe::vload));
}

TEST(InterfaceOrder, InputArchiveVirtualTable) {
  EXPECT_EQ(load_slot<qa::version_type>(), 0u);
  EXPECT_EQ(load_slot<qa::object_id_type>(), 1u);
  EXPECT_EQ(load_slot<qa::class_id_type>(), 2u);
  EXPECT_EQ(load_slot<qa::class_id_optional_type>(), 3u);
  EXPECT_EQ(load_slot<qa::class_name_type>(), 4u);
  EXPECT_EQ(load_slot<qa::tracking_type>(), 5u);
  EXPECT_EQ(slot_of(&iarchive_probe::first_own_slot), 8u);
}

TEST(InterfaceOrder, CasterVirtualTable) {
  using quarn::serialization::void_cast_detail::void_caster;
  using quarn::serialization::void_cast_detail::void_caster_shortcut;
  EXPECT_EQ(slot_of(&void_caster::crosses_virtual_base), 0u);
  EXPECT_EQ(slot_of(&void_caster::to_base), 1u);
  EXPECT_EQ(slot_of(&void_caster::to_derived), 2u);
  // 3 and 4: the destructors; the shortcut's own operation follows them.
  EXPECT_EQ(slot_of(&void_caster_shortcut::shortcut_marker), 5u);
}

// The destructors come first (from std::exception, which shares the table), then what().
TEST(InterfaceOrder, ExceptionVirtualTable) {
  EXPECT_EQ(slot_of(&qa::archive_exception::what), 2u);
}

// The message buffer comes first, right after the virtual-table pointer, and the code after it.
TEST(InterfaceOrder, ExceptionFields) {
  const qa::archive_exception e(qa::archive_exception::ex_pointer_conflict);
  const auto* start = reinterpret_cast<const char*>(&e);
  EXPECT_EQ(e.what(), start + sizeof(void*));
  const auto* code = reinterpret_cast<const char*>(&e.code);
  EXPECT_EQ(code, start + sizeof(void*) + 128);
  static_assert(sizeof(e.code) == 4, "the code is 32 bits");
}

}  // namespace
