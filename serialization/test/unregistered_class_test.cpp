// "unregistered class" names the class it is about in its message (error_message_test pins
// the messages); class_name() gives the class alone, readable, to a program that handles it.
#include "archive_text.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/base_object.hpp>
#include <quarn/serialization/export.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using quarn::archive::archive_exception;

struct gadget {
  virtual ~gadget() = default;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

// Polymorphic, without an export key: a pointer to it through its base cannot be saved.
struct hidden_gadget : gadget {
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & quarn::serialization::base_object<gadget>(*this);
  }
};

template <class Action>
archive_exception caught(Action action) {
  try {
    action();
  } catch (const archive_exception& e) {
    return e;
  }
  ADD_FAILURE() << "no archive_exception";
  return archive_exception(archive_exception::ex_uninitialized);
}

TEST(UnregisteredClass, ClassNameComesAlone) {
  const hidden_gadget g;
  const gadget* through_base = &g;
  const archive_exception saving = caught([&] { quarn_test::save_text(through_base); });
  EXPECT_EQ(saving.code, archive_exception::ex_unregistered_class);
  EXPECT_EQ(std::string(saving.class_name()), "(anonymous namespace)::hidden_gadget");

  // A class named in the archive that nothing registered (class 0 is the declared one).
  const std::string unknown = "22 serialization::archive 20 1 7 nowhere 1 0\n0";
  gadget* loaded = nullptr;
  const archive_exception loading = caught([&] { quarn_test::load_text(unknown, loaded); });
  EXPECT_EQ(loading.code, archive_exception::ex_unregistered_class);
  EXPECT_STREQ(loading.class_name(), "nowhere");
  EXPECT_EQ(loaded, nullptr);

  // Copies keep it; exceptions about no class have none.
  const archive_exception copy(saving);
  EXPECT_STREQ(copy.class_name(), saving.class_name());
  EXPECT_STREQ(archive_exception(archive_exception::ex_unregistered_class).class_name(), "");
}

}  // namespace
