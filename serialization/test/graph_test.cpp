// Round trips of object graphs: shared and cyclic pointers, polymorphism through base
// pointers, tracking, class versions and the ownership of loaded objects.
#include "counted.hpp"
#include "formats.hpp"
#include "shapes.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/list.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/tracking.hpp>
#include <quarn/serialization/unique_ptr.hpp>
#include <quarn/serialization/vector.hpp>
#include <quarn/serialization/version.hpp>
#include <quarn/serialization/weak_ptr.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <cstddef>
#include <list>
#include <string>
#include <memory>
#include <vector>

namespace {

using quarn::archive::archive_exception;
using quarn_test::both;
using quarn_test::counted;
using quarn_test::load_as;
using quarn_test::save_as;

// Builds small object graphs, saves them to a string, loads them into fresh variables and compares
// addresses, owner counts and values. The typed tests run once for each format in all_formats,
// while TextGraph compares the exact characters of the text format. Most cases need just save_as
// and load_as; where a test has to call the archive itself, to register a type or to delete
// created objects, it builds the archive in its own body. Objects that refer to one another are
// saved in one archive, since identity is checked within a single save and load.
template <class Format>
class Graph : public ::testing::Test {};
TYPED_TEST_SUITE(Graph, quarn_test::all_formats, quarn_test::format_names);

TYPED_TEST(Graph, SharedOwnersStayShared) {
  auto c = std::make_shared<shapes::circle>();
  c->name = "wheel";
  c->radius = 2.5;
  std::vector<std::shared_ptr<shapes::shape>> all{c, c, nullptr};
  std::shared_ptr<shapes::circle> direct = c;
  // Both variables go into one archive, so the object has to be recognized across two separate
  // values and two pointer types, not just inside the vector.
  const auto text = save_as<TypeParam>(all, direct);

  std::vector<std::shared_ptr<shapes::shape>> loaded;
  std::shared_ptr<shapes::circle> loaded_direct;
  load_as<TypeParam>(text, loaded, loaded_direct);
  ASSERT_EQ(loaded.size(), 3u);
  ASSERT_NE(loaded[0], nullptr);
  EXPECT_EQ(loaded[0], loaded[1]);
  EXPECT_EQ(loaded[2], nullptr);
  EXPECT_EQ(loaded[0].get(), loaded_direct.get());
  // The three owners are loaded[0], loaded[1] and loaded_direct. The archive is gone once load_as
  // has returned and must not have left an owner behind.
  EXPECT_EQ(loaded_direct.use_count(), 3);
  EXPECT_EQ(loaded[0]->kind(), "circle");
  EXPECT_EQ(loaded_direct->name, "wheel");
  EXPECT_EQ(loaded_direct->radius, 2.5);
}

struct tree_node {
  int id = 0;
  std::vector<std::shared_ptr<tree_node>> children;
  // A shared_ptr here would form a cycle with children, and the tree would keep itself alive.
  std::weak_ptr<tree_node> parent;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // The children are read inside their root, so a child's parent is resolved while the root that
    // it names is still being loaded.
    ar & QUARN_SERIALIZATION_NVP(id) & QUARN_SERIALIZATION_NVP(children) & QUARN_SERIALIZATION_NVP(parent);
  }
};

TYPED_TEST(Graph, CycleBrokenByWeakPtrLoadsAndIsFreed) {
  // Declared outside the block to outlive every owner; it shows afterwards whether the loaded root
  // was really destroyed.
  std::weak_ptr<tree_node> watch;
  {
    auto root = std::make_shared<tree_node>();
    for (int i = 1; i <= 3; ++i) {
      auto child = std::make_shared<tree_node>();
      child->id = i;
      child->parent = root;
      root->children.push_back(child);
    }
    const auto text = save_as<TypeParam>(root);
    std::shared_ptr<tree_node> loaded;
    load_as<TypeParam>(text, loaded);
    ASSERT_EQ(loaded->children.size(), 3u);
    for (const auto& child : loaded->children) EXPECT_EQ(child->parent.lock(), loaded);
    EXPECT_EQ(loaded->children[2]->id, 3);
    // The three parent links are weak and add nothing to the count, which leaves the variable
    // itself as the one owner.
    EXPECT_EQ(loaded.use_count(), 1);
    watch = loaded;
  }
  EXPECT_TRUE(watch.expired());
}

TYPED_TEST(Graph, PolymorphicObjectsThroughBasePointers) {
  auto ring = std::make_shared<shapes::ring>();
  ring->name = "washer";
  ring->radius = 3;
  ring->inner = 1;
  auto square = std::make_shared<shapes::tagged_square>();
  square->name = "tile";
  square->label_id = 17;
  square->side = 4;
  // The square appears twice here and once more under its own type below, so its object is reached
  // through two different static types.
  const std::vector<std::shared_ptr<shapes::shape>> saved{ring, square, square};
  const std::shared_ptr<shapes::circle> ring_as_circle = ring;
  const std::shared_ptr<shapes::tagged_square> square_itself = square;

  std::vector<std::shared_ptr<shapes::shape>> loaded;
  std::shared_ptr<shapes::circle> loaded_ring;
  std::shared_ptr<shapes::tagged_square> loaded_square;
  load_as<TypeParam>(save_as<TypeParam>(saved, ring_as_circle, square_itself), loaded, loaded_ring, loaded_square);
  ASSERT_EQ(loaded.size(), 3u);
  // The cast succeeds only if loading created a real ring, not just the shape part that the
  // pointer's type mentions.
  const auto* r = dynamic_cast<const shapes::ring*>(loaded[0].get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, "washer");
  EXPECT_EQ(r->radius, 3);
  EXPECT_EQ(r->inner, 1);
  EXPECT_EQ(loaded_ring.get(), static_cast<const shapes::circle*>(r));
  const auto* s = dynamic_cast<const shapes::tagged_square*>(loaded[1].get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(loaded[2], loaded[1]);
  EXPECT_EQ(s->label_id, 17);
  EXPECT_EQ(s->side, 4);
  EXPECT_EQ(s->name, "tile");
  // shape is not the first base: the owners hold different addresses of one object.
  EXPECT_EQ(loaded_square.get(), s);
  // Without the casts to void, the comparison would convert s to shape first, adjust its address
  // and find the two equal.
  EXPECT_NE(static_cast<const void*>(loaded[1].get()), static_cast<const void*>(s));
  // Two vector elements and loaded_square share one owner count even though their addresses
  // differ.
  EXPECT_EQ(loaded_square.use_count(), 3);
}

TYPED_TEST(Graph, VirtualBaseDiamond) {
  auto j = std::make_shared<shapes::joint>();
  j->serial = 5;
  j->left = 6;
  j->right = 7;
  j->both = 8;
  const std::shared_ptr<shapes::part> as_part = j;
  // A second path to the same object: both pointers have to lead to one joint after loading, which
  // the last check confirms.
  const std::shared_ptr<shapes::right_part> as_right = j;

  std::shared_ptr<shapes::part> loaded_part;
  std::shared_ptr<shapes::right_part> loaded_right;
  load_as<TypeParam>(save_as<TypeParam>(as_part, as_right), loaded_part, loaded_right);
  // C++ allows no static_cast from a virtual base down to a derived class, so a dynamic_cast is
  // needed.
  const auto* loaded = dynamic_cast<const shapes::joint*>(loaded_part.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->serial, 5);
  EXPECT_EQ(loaded->left, 6);
  EXPECT_EQ(loaded->right, 7);
  EXPECT_EQ(loaded->both, 8);
  EXPECT_EQ(loaded_right.get(), static_cast<const shapes::right_part*>(loaded));
}

using holder = both<counted*, counted*>;

TYPED_TEST(Graph, RawPointersAndDeleteCreatedPointers) {
  counted shared_target;
  shared_target.value = 9;
  holder saved{&shared_target, &shared_target};
  const auto text = save_as<TypeParam>(saved);
  // Counted before the archive exists, so that the difference afterwards is what loading created.
  const int before = counted::alive;
  typename TypeParam::istream in(text);
  // The archive is built here and not through load_as, because delete_created_pointers has to be
  // called on the archive that created the object.
  typename TypeParam::iarchive ia(in);
  holder loaded;
  ia >> quarn_test::named(loaded);
  ASSERT_NE(loaded.first, nullptr);
  EXPECT_EQ(loaded.first, loaded.second);
  EXPECT_EQ(loaded.first->value, 9);
  // Two pointers were read but one object was created, since both name the same target.
  EXPECT_EQ(counted::alive, before + 1);
  // From here on both pointers in loaded dangle and must not be followed.
  ia.delete_created_pointers();
  EXPECT_EQ(counted::alive, before);
  // A second call finds nothing left to delete; deleting again would free the same object twice.
  ia.delete_created_pointers();
  EXPECT_EQ(counted::alive, before);
}

struct owner {
  std::unique_ptr<shapes::shape> only;
  std::unique_ptr<counted> none;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(only) & QUARN_SERIALIZATION_NVP(none);
  }
};

TYPED_TEST(Graph, UniquePointers) {
  owner saved;
  auto c = std::make_unique<shapes::circle>();
  c->radius = 11;
  saved.only = std::move(c);
  owner loaded;
  // Starts out non-null, so that reading a null pointer has to reset it; an empty one would pass
  // even if the load did nothing.
  loaded.none = std::make_unique<counted>();
  load_as<TypeParam>(save_as<TypeParam>(saved), loaded);
  ASSERT_NE(loaded.only, nullptr);
  EXPECT_EQ(loaded.only->kind(), "circle");
  EXPECT_EQ(static_cast<shapes::circle&>(*loaded.only).radius, 11);
  EXPECT_EQ(loaded.none, nullptr);
}

// Two classes standing for versions 1 and 2 of one class: same class number in the archive,
// the newer one knows the older layout.
struct customer_v1 {
  std::string name;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(name);
  }
};
struct customer_v2 {
  std::string name;
  // This default is what remains when an archive of version 1 has no email to read.
  std::string email = "none";
  // Starts at a value that neither version uses, so a 1 or 2 found later must have come from
  // serialize.
  unsigned int loaded_version = 99;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    loaded_version = version;
    ar & QUARN_SERIALIZATION_NVP(name);
    // Reading email from a version 1 archive would consume data that belongs to something else.
    // When saving, version is the class's own, 2, so the field is written.
    if (version >= 2) ar & QUARN_SERIALIZATION_NVP(email);
  }
};

}  // namespace

// The macros are used at global scope, so the unnamed namespace is closed before them and reopened
// after. The numbers are the ones that loaded_version and the refusal of a newer archive are
// checked against.
QUARN_CLASS_VERSION(customer_v1, 1)
QUARN_CLASS_VERSION(customer_v2, 2)

namespace {

TYPED_TEST(Graph, OlderClassVersionLoadsIntoNewerCode) {
  customer_v2 loaded;
  // Saved as version 1 and read by the class of version 2: serialize gets 1, reads the name and
  // skips the email.
  load_as<TypeParam>(save_as<TypeParam>(customer_v1{"ann"}), loaded);
  EXPECT_EQ(loaded.name, "ann");
  EXPECT_EQ(loaded.email, "none");
  EXPECT_EQ(loaded.loaded_version, 1u);

  customer_v2 newer;
  newer.email = "ann@example.org";
  customer_v2 round;
  load_as<TypeParam>(save_as<TypeParam>(newer), round);
  EXPECT_EQ(round.email, "ann@example.org");
  EXPECT_EQ(round.loaded_version, 2u);

  customer_v1 older;
  try {
    // The reverse direction has to fail: code of version 1 cannot know what version 2 added, so
    // the load must throw before this line completes.
    load_as<TypeParam>(save_as<TypeParam>(newer), older);
    ADD_FAILURE() << "an archive of a newer version loaded";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_unsupported_class_version);
  }
}

struct point {
  int x = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(x);
  }
};

TEST(TextGraph, TrackedAndUntrackedObjects) {
  // point is never serialized through a pointer, so it is not tracked: saved twice, its data
  // is written twice. counted is always tracked: its second save is a reference.
  const point p{3};
  // The 22 is the length of the text that follows it, and the two 3s at the end are x, written
  // once per save.
  EXPECT_EQ(save_as<quarn_test::text_format>(p, p), "22 serialization::archive 20 0 0 3 3\n");
  counted c;
  c.value = 4;
  // The value 4 appears once; for the second save only the closing 0 is written.
  EXPECT_EQ(save_as<quarn_test::text_format>(c, c), "22 serialization::archive 20 1 0\n0 4 0\n");
  counted first;
  counted second;
  load_as<quarn_test::text_format>(save_as<quarn_test::text_format>(c, c), first, second);
  EXPECT_EQ(first.value, 4);
  // A reference carries no data, so the second variable keeps its initial value instead of
  // receiving a copy of the 4.
  EXPECT_EQ(second.value, 0);
}

TYPED_TEST(Graph, ObjectSavedByValueAfterItsPointerIsAConflict) {
  counted c;
  const counted* pointer = &c;
  try {
    // A pointer loaded first would create an object of its own, and the value loaded later has its
    // storage elsewhere, so one object would end up at two addresses. The save is therefore
    // refused already.
    save_as<TypeParam>(pointer, c);
    ADD_FAILURE() << "saved";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_pointer_conflict);
  }
  // The other way round is a reference to the object saved before.
  counted loaded;
  counted* loaded_pointer = nullptr;
  // Saved in this order, the object has its place before the pointer is read. The pointer gets the
  // address of loaded, and no object is created that would need deleting.
  load_as<TypeParam>(save_as<TypeParam>(c, pointer), loaded, loaded_pointer);
  EXPECT_EQ(loaded_pointer, &loaded);
}

struct scene {
  std::list<counted> items;
  counted* selected = nullptr;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // items has to come before selected. The other way round, the element would be saved through a
    // pointer first and then by value, which is a pointer conflict.
    ar & QUARN_SERIALIZATION_NVP(items) & QUARN_SERIALIZATION_NVP(selected);
  }
};

// Elements of a list are loaded on the side and moved in; pointers to them still find them.
TYPED_TEST(Graph, PointersIntoContainersFollowMovedObjects) {
  scene saved;
  saved.items.resize(3);
  int n = 0;
  for (auto& item : saved.items) item.value = ++n;
  saved.selected = &*std::next(saved.items.begin());
  scene loaded;
  load_as<TypeParam>(save_as<TypeParam>(saved), loaded);
  ASSERT_EQ(loaded.items.size(), 3u);
  // Comparing addresses shows that the pointer leads into the loaded list itself, not to a
  // temporary or to an extra copy with the same value.
  EXPECT_EQ(loaded.selected, &*std::next(loaded.items.begin()));
  EXPECT_EQ(loaded.selected->value, 2);
}

struct pinned {
  counted inner;
  int weight = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // The inner object is tracked on its own, so when a pinned moves, a pointer to its inner has
    // to be moved along with it.
    ar & QUARN_SERIALIZATION_NVP(weight) & QUARN_SERIALIZATION_NVP(inner);
  }
};

struct board {
  std::vector<counted> items;
  std::vector<pinned> pins;
  std::vector<counted*> picks;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // picks comes last, so that the objects it points to have been read by value before the
    // pointers to them.
    ar & QUARN_SERIALIZATION_NVP(items) & QUARN_SERIALIZATION_NVP(pins) & QUARN_SERIALIZATION_NVP(picks);
  }
};

// Read from a pipe, a long vector cannot be sized up front and moves its elements as it
// grows; pointers to the elements, and to objects inside them, still find them afterwards.
TYPED_TEST(Graph, PointersIntoAVectorFollowItsGrowth) {
  board saved;
  const auto items = static_cast<std::size_t>(quarn_test::scaled(100000));
  const auto pins = static_cast<std::size_t>(quarn_test::scaled(30000));
  // Both vectors get their final size before any address is taken; growing them later would leave
  // the pointers in picks dangling.
  saved.items.resize(items);
  saved.pins.resize(pins);
  for (std::size_t i = 0; i < saved.items.size(); ++i) saved.items[i].value = static_cast<int>(i);
  // Negative values tell the inner objects apart from the items, whose values are their indexes.
  for (std::size_t i = 0; i < saved.pins.size(); ++i) saved.pins[i].inner.value = -static_cast<int>(i);
  // The positions are derived from the size so that they stay inside the vector when it is scaled.
  // With 100000 items they are 0, 1, 16666, 16667, 50000 and 99999.
  for (const std::size_t i : {std::size_t(0), std::size_t(1), items / 6, items / 6 + 1, items / 2, items - 1}) {
    saved.picks.push_back(&saved.items[i]);
  }
  for (const std::size_t i : {std::size_t(0), pins / 4, pins - 1}) saved.picks.push_back(&saved.pins[i].inner);
  const auto text = save_as<TypeParam>(saved);
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "pipe" : "string stream");
    board loaded;
    if (pipe) {
      quarn_test::load_from_pipe_as<TypeParam>(text, loaded);
    } else {
      load_as<TypeParam>(text, loaded);
    }
    ASSERT_EQ(loaded.items.size(), saved.items.size());
    ASSERT_EQ(loaded.picks.size(), 9u);
    for (std::size_t k = 0; k < 6; ++k) {
      // Recovers the position from the saved pointer, so the same element can be looked up in the
      // loaded vector; for k = 2 and 100000 items it is 16666.
      const std::ptrdiff_t index = saved.picks[k] - saved.items.data();
      EXPECT_EQ(loaded.picks[k], &loaded.items[static_cast<std::size_t>(index)]) << index;
    }
    EXPECT_EQ(loaded.picks[6], &loaded.pins[0].inner);
    EXPECT_EQ(loaded.picks[7], &loaded.pins[pins / 4].inner);
    EXPECT_EQ(loaded.picks[8], &loaded.pins[pins - 1].inner);
    // Following the pointer as well checks that the object's data moved with it: with 30000 pins
    // the value is -29999.
    EXPECT_EQ(loaded.picks[8]->value, -static_cast<int>(pins - 1));
  }
}

struct unexported_base {
  // The virtual destructor makes the class polymorphic, which dynamic_cast requires, and lets the
  // object be deleted through a base pointer.
  virtual ~unexported_base() = default;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};
struct unexported_derived : unexported_base {
  int value = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(unexported_base) & QUARN_SERIALIZATION_NVP(value);
  }
};

TYPED_TEST(Graph, RegisterTypeInsteadOfExport) {
  unexported_derived d;
  d.value = 12;
  const unexported_base* through_base = &d;
  // The pointer's type is the base but the object is derived, and nothing has told the archive
  // about that class yet, so saving has to throw.
  EXPECT_THROW(save_as<TypeParam>(through_base), archive_exception);

  typename TypeParam::ostream out;
  {
    typename TypeParam::oarchive oa(out);
    // The class has to be registered before the pointer is saved. The word template is needed
    // because the type of oa depends on TypeParam.
    oa.template register_type<unexported_derived>();
    oa << quarn_test::named(through_base);
  }
  typename TypeParam::istream in(out.str());
  typename TypeParam::iarchive ia(in);
  // The loading side needs the same registration, made before the pointer is read.
  ia.template register_type<unexported_derived>();
  unexported_base* loaded = nullptr;
  ia >> quarn_test::named(loaded);
  // Takes ownership before the first assertion that can leave the test, so the object is freed in
  // that case too.
  std::unique_ptr<unexported_base> owned(loaded);
  const auto* derived = dynamic_cast<const unexported_derived*>(loaded);
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->value, 12);
}

}  // namespace
