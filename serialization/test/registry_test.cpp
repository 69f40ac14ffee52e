// The key, typeid and caster registries, with descriptors and casters made by hand so that
// each registration and its undoing is under the test's control.
#include <quarn/serialization/extended_type_info_no_rtti.hpp>
#include <quarn/serialization/extended_type_info_typeid.hpp>
#include <quarn/serialization/singleton.hpp>
#include <quarn/serialization/void_cast.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <typeinfo>

namespace {

namespace qs = quarn::serialization;

// Registers itself by type and by key on construction and undoes both on destruction, so its
// lifetime is its registration. A null key leaves only the type entry. The using declarations let
// the tests look up and unregister directly.
class typeid_descriptor : public qs::typeid_system::extended_type_info_typeid_0 {
 public:
  typeid_descriptor(const std::type_info& type, const char* key)
      : qs::typeid_system::extended_type_info_typeid_0(key) {
    type_register(type);
    key_register();
  }
  ~typeid_descriptor() override {
    key_unregister();
    type_unregister();
  }
  using extended_type_info_typeid_0::get_extended_type_info;
  using extended_type_info_typeid_0::type_unregister;
  // The registries only compare and look up descriptors in these tests, so no object is ever
  // created through one.
  void* create_instance() const override { return nullptr; }
  void delete_instance(void*) const override {}
};

// Unlike typeid_descriptor, this one does not register itself: a test calls key_register and
// key_unregister, and so decides the order of both.
class keyed_descriptor : public qs::no_rtti_system::extended_type_info_no_rtti_0 {
 public:
  explicit keyed_descriptor(const char* key) : extended_type_info_no_rtti_0(key) {}
  const char* debug_name() const override { return get_key(); }
  void* create_instance() const override { return nullptr; }
  void delete_instance(void*) const override {}
};

// Registers on construction and unregisters on destruction. Both calls are made in this class
// rather than left to the base, because during base construction or destruction the virtual
// functions would not reach the overrides below.
class caster : public qs::void_cast_detail::void_caster {
 public:
  caster(const qs::extended_type_info& derived, const qs::extended_type_info& base, std::ptrdiff_t offset,
         bool through_virtual_base = false)
      : void_caster(&derived, &base, offset), virtual_(through_virtual_base) {
    // virtual_ is set in the initializer list, so crosses_virtual_base already gives the right
    // answer if registration asks for it.
    recursive_register(virtual_);
  }
  ~caster() override { recursive_unregister(); }
  bool crosses_virtual_base() const override { return virtual_; }
  // The offset is the distance from the base address up to the derived one, so going to the base
  // subtracts it. With offset 4, object + 32 becomes object + 28, and to_derived adds the 4 back.
  const void* to_base(const void* t) const override { return static_cast<const char*>(t) - offset; }
  const void* to_derived(const void* t) const override { return static_cast<const char*>(t) + offset; }

 private:
  // Only reported through crosses_virtual_base; the two conversions use the fixed offset either
  // way.
  bool virtual_;
};

// Empty types used only for their distinct typeid. No inheritance exists between them: the casters
// alone say how they relate.
struct d_tag {};
struct b_tag {};
struct a_tag {};
struct x_tag {};

// The flag is the application's: it starts clear, keeps what is written to it, and every
// call reaches the one object.
TEST(SingletonModule, LockIsOneClearWritableFlag) {
  using qs::singleton_module;
  bool& flag = singleton_module::get_lock();
  static_assert(sizeof flag == 1, "a one-byte flag");
  EXPECT_FALSE(flag);
  EXPECT_FALSE(singleton_module::is_locked());
  EXPECT_EQ(&singleton_module::get_lock(), &flag);

  singleton_module::lock();
  EXPECT_TRUE(flag);
  EXPECT_TRUE(singleton_module::is_locked());
  singleton_module::unlock();
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_TRUE(singleton_module::is_locked());
  flag = false;
  EXPECT_FALSE(singleton_module::is_locked());
  EXPECT_EQ(&singleton_module::get_lock(), &flag);
}

TEST(KeyRegistry, FindsByKeyAndForgetsOnUnregister) {
  EXPECT_EQ(qs::extended_type_info::find("never registered"), nullptr);
  // Two arrays with the same characters at different addresses, so a registry that compared
  // pointers instead of text would treat them as two keys.
  const char first_key[] = "registry.duplicate";
  const char second_key[] = "registry.duplicate";
  auto first = std::make_unique<keyed_descriptor>(first_key);
  auto second = std::make_unique<keyed_descriptor>(second_key);
  first->key_register();
  second->key_register();
  // While both are registered, the earlier one is found. Unregistering the second must remove that
  // very descriptor, not whichever one matches the key, so the first is still found afterwards.
  EXPECT_EQ(qs::extended_type_info::find("registry.duplicate"), first.get());
  second->key_unregister();
  EXPECT_EQ(qs::extended_type_info::find("registry.duplicate"), first.get());
  // The second goes back in behind the first. Once the first is removed, the key must lead to the
  // second, so a duplicate is kept rather than ignored.
  second->key_register();
  first->key_unregister();
  EXPECT_EQ(qs::extended_type_info::find("registry.duplicate"), second.get());
  second->key_unregister();
  EXPECT_EQ(qs::extended_type_info::find("registry.duplicate"), nullptr);
}

// Registering and unregistering with a null key are both no-ops, and looking up null finds
// nothing. Descriptors without a key depend on this, as typeid_descriptor calls both
// unconditionally.
TEST(KeyRegistry, NullKeyIsNeverRegistered) {
  keyed_descriptor anonymous(nullptr);
  anonymous.key_register();
  anonymous.key_unregister();
  EXPECT_EQ(qs::extended_type_info::find(nullptr), nullptr);
}

TEST(TypeidRegistry, FirstDescriptorWinsAndUnregisterRemovesAll) {
  auto first = std::make_unique<typeid_descriptor>(typeid(x_tag), nullptr);
  auto second = std::make_unique<typeid_descriptor>(typeid(x_tag), nullptr);
  EXPECT_EQ(first->get_extended_type_info(typeid(x_tag)), first.get());
  // One unregistration clears every entry for the type, including the one made by first. Both
  // destructors then unregister again, so doing it with no entry left must be harmless.
  second->type_unregister();
  EXPECT_EQ(first->get_extended_type_info(typeid(x_tag)), nullptr);
}

TEST(Descriptors, OrderAcrossTypeSystems) {
  typeid_descriptor by_type(typeid(x_tag), nullptr);
  keyed_descriptor by_key("registry.order");
  // The two descriptors come from different type systems, yet they need one consistent order:
  // exactly one of the two comparisons is true, and they are never equal.
  EXPECT_TRUE(by_type < by_key);
  EXPECT_FALSE(by_key < by_type);
  EXPECT_FALSE(by_type == by_key);
  EXPECT_FALSE(by_type < by_type);
  EXPECT_TRUE(by_type == by_type);
  // A separate, unregistered object with the same key compares equal, so equality rests on the key
  // and not on identity or registration.
  keyed_descriptor same_key("registry.order");
  EXPECT_TRUE(by_key == same_key);
}

// The three descriptors are registered anew for each test. Casters made in a test body are
// destroyed before these members, so no caster outlives the descriptors it points to.
class Casters : public ::testing::Test {
 protected:
  typeid_descriptor d{typeid(d_tag), nullptr};
  typeid_descriptor b{typeid(b_tag), nullptr};
  typeid_descriptor a{typeid(a_tag), nullptr};
  char object[64] = {};
  // Starts in the middle of the buffer so that moving either way by the small offsets used here
  // stays inside it.
  const void* derived = object + 32;
};

// A cast between equal descriptors returns the pointer unchanged and needs no caster. A pair with
// no registered path gives null in both directions.
TEST_F(Casters, EqualDescriptorsAndUnknownPairs) {
  EXPECT_EQ(qs::void_upcast(d, d, derived), derived);
  EXPECT_EQ(qs::void_upcast(d, a, derived), nullptr);
  EXPECT_EQ(qs::void_downcast(d, a, derived), nullptr);
}

// No caster from d to a is ever made, so the lookup must combine the two: 32 - 4 - 8 = 20 going
// up, and 20 + 8 + 4 = 32 coming back.
TEST_F(Casters, ShortcutsSumOffsetsInEitherOrder) {
  for (const bool derived_first : {true, false}) {
    SCOPED_TRACE(derived_first);
    // Declared inside the loop so that both casters unregister at the end of each pass and the
    // second order starts with no casters left from the first.
    std::unique_ptr<caster> d_to_b;
    std::unique_ptr<caster> b_to_a;
    if (derived_first) {
      d_to_b = std::make_unique<caster>(d, b, 4);
      b_to_a = std::make_unique<caster>(b, a, 8);
    } else {
      b_to_a = std::make_unique<caster>(b, a, 8);
      d_to_b = std::make_unique<caster>(d, b, 4);
    }
    EXPECT_EQ(qs::void_upcast(d, a, derived), object + 20);
    EXPECT_EQ(qs::void_downcast(d, a, object + 20), derived);
  }
}

// A shortcut depends on both casters it was made from: whichever goes first (its module being
// unloaded) takes the shortcut with it, so a lookup never meets a descriptor that is gone.
TEST_F(Casters, UnregisteringEitherCasterRemovesTheShortcut) {
  for (const bool drop_first_registered : {true, false}) {
    SCOPED_TRACE(drop_first_registered);
    auto gone = std::make_unique<typeid_descriptor>(typeid(x_tag), nullptr);
    auto x_to_b = std::make_unique<caster>(*gone, b, 4);
    auto b_to_a = std::make_unique<caster>(b, a, 8);
    // Shows that the shortcut exists before either caster is dropped; otherwise the null results
    // below would prove nothing.
    EXPECT_NE(qs::void_upcast(*gone, a, derived), nullptr);
    if (drop_first_registered) {
      // The caster goes before its descriptor, because it holds a pointer to the descriptor and
      // still has to unregister.
      x_to_b.reset();
      gone.reset();
      // Walks the registry past where the shortcut was; with the shortcut left behind, this
      // would compare against the freed descriptor.
      EXPECT_EQ(qs::void_upcast(d, a, derived), nullptr);
      EXPECT_EQ(qs::void_upcast(b, a, derived), object + 24);
    } else {
      // Here the other half goes, while gone and its own caster stay. The direct cast must survive
      // the removal of the shortcut: 32 - 4 = 28.
      b_to_a.reset();
      EXPECT_EQ(qs::void_upcast(*gone, a, derived), nullptr);
      EXPECT_EQ(qs::void_upcast(*gone, b, derived), object + 28);
    }
  }
}

TEST_F(Casters, LongChainsCloseTransitively) {
  typeid_descriptor x{typeid(x_tag), nullptr};
  caster x_to_d(x, d, 1);
  caster b_to_a(b, a, 4);
  // The middle link comes last and joins two separate pieces, so this one registration must yield
  // x to b, d to a and x to a. The offsets add up to 1 + 2 + 4 = 7 for the whole chain, hence 32 -
  // 7 = 25.
  caster d_to_b(d, b, 2);
  EXPECT_EQ(qs::void_upcast(x, a, derived), object + 25);
  EXPECT_EQ(qs::void_upcast(x, b, derived), object + 29);
  EXPECT_EQ(qs::void_upcast(d, a, derived), object + 26);
}

// Over a virtual base the offset is not fixed: the shortcut goes through the registered
// casters at run time, and gives null when there is no way through.
TEST_F(Casters, VirtualBaseShortcutGoesThroughTheRegistry) {
  caster d_to_b(d, b, 4);
  // Marks only the second step as virtual, which is enough to make the whole path from d to a
  // depend on a virtual base.
  caster b_to_a(b, a, 8, true);
  EXPECT_EQ(qs::void_upcast(d, a, derived), object + 20);
  EXPECT_EQ(qs::void_downcast(d, a, object + 20), derived);
}

}  // namespace
