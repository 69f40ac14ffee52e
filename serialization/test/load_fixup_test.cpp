// Pointers to objects that a container holds load pointing at the objects the container finally
// holds: containers build elements on the side and move them in, or move them as they grow, and
// the archive must follow every tracked object (an element, or a member of one) to its place.
// A pointer loaded before such a move cannot follow it, so an archive needing one is refused.
#include "archive_text.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/deque.hpp>
#include <quarn/serialization/list.hpp>
#include <quarn/serialization/map.hpp>
#include <quarn/serialization/set.hpp>
#include <quarn/serialization/unordered_map.hpp>
#include <quarn/serialization/unordered_set.hpp>
#include <quarn/serialization/utility.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Tracked because the tests save pointers to it.
struct point {
  int x = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & x;
  }
  bool operator<(const point& rhs) const { return x < rhs.x; }
  bool operator==(const point& rhs) const { return x == rhs.x; }
};

struct point_hash {
  std::size_t operator()(const point& p) const { return std::hash<int>()(p.x); }
};

// Not tracked itself (never saved through a pointer), with a tracked member that is not at its
// start: only the member is known to the archive.
struct labelled {
  std::string label;
  point where;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & label & where;
  }
};

template <class Container>
struct holder {
  Container items;
  const point* selected = nullptr;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & items & selected;
  }
};

// Saves `items` with a pointer to the point `pick` finds in them, loads both back and checks
// that the loaded pointer is the point `pick` finds in the loaded container.
template <class Container, class Pick>
void check_pointer_into(const char* name, Container items, Pick pick) {
  SCOPED_TRACE(name);
  holder<Container> saved;
  saved.items = std::move(items);
  saved.selected = &pick(saved.items);
  holder<Container> loaded;
  quarn_test::load_text(quarn_test::save_text(saved), loaded);
  ASSERT_EQ(loaded.items.size(), saved.items.size());
  EXPECT_EQ(loaded.selected, &pick(loaded.items));
  EXPECT_EQ(loaded.selected->x, saved.selected->x);
}

TEST(LoadFixup, PointersIntoContainerElementsFollowThemIn) {
  check_pointer_into("map value", std::map<int, point>{{1, {10}}, {2, {20}}, {3, {30}}},
                     [](const auto& c) -> const point& { return c.at(2); });
  check_pointer_into("map key", std::map<point, int>{{{10}, 1}, {{20}, 2}},
                     [](const auto& c) -> const point& { return std::next(c.begin())->first; });
  check_pointer_into("multimap value", std::multimap<int, point>{{1, {10}}, {1, {11}}, {2, {20}}},
                     [](const auto& c) -> const point& { return std::next(c.begin())->second; });
  check_pointer_into("unordered_map value", std::unordered_map<int, point>{{1, {10}}, {2, {20}}},
                     [](const auto& c) -> const point& { return c.at(2); });
  check_pointer_into("unordered_multimap value",
                     std::unordered_multimap<int, point>{{1, {10}}, {2, {20}}},
                     [](const auto& c) -> const point& { return c.find(2)->second; });
  check_pointer_into("list of pairs", std::list<std::pair<int, point>>{{1, {10}}, {2, {20}}},
                     [](const auto& c) -> const point& { return c.back().second; });
  check_pointer_into("deque of pairs", std::deque<std::pair<point, int>>{{{10}, 1}, {{20}, 2}},
                     [](const auto& c) -> const point& { return c.back().first; });
  check_pointer_into("list", std::list<point>{{10}, {20}},
                     [](const auto& c) -> const point& { return c.back(); });
  check_pointer_into("set", std::set<point>{{10}, {20}, {30}},
                     [](const auto& c) -> const point& { return *std::next(c.begin()); });
  check_pointer_into("unordered_set", std::unordered_set<point, point_hash>{{10}, {20}},
                     [](const auto& c) -> const point& { return *c.find(point{20}); });
  check_pointer_into("map of a member", std::map<int, labelled>{{1, {"a", {10}}}, {2, {"b", {20}}}},
                     [](const auto& c) -> const point& { return c.at(2).where; });
  check_pointer_into("list of a member", std::list<labelled>{{"a", {10}}, {"b", {20}}},
                     [](const auto& c) -> const point& { return c.back().where; });
}

using quarn::archive::archive_exception;

// An element that points into itself is built on the side, so the pointer it loads holds the
// address on the side; moving the element in would leave it behind.
struct self_aware {
  int id = 0;
  mutable const self_aware* self = nullptr;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & id & self;
  }
  bool operator<(const self_aware& rhs) const { return id < rhs.id; }
};

TEST(LoadFixup, PointersThatWouldBeLeftBehindAreRefused) {
  std::set<self_aware> saved{{1}, {2}};
  for (const auto& element : saved) element.self = &element;
  std::set<self_aware> loaded;
  try {
    quarn_test::load_text(quarn_test::save_text(saved), loaded);
    ADD_FAILURE() << "loaded";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_pointer_conflict);
  }

  // A set drops an element equal to one it holds; a pointer saved to an object inside the
  // dropped one would have nothing to point at.
  holder<std::multiset<point>> twins;
  twins.items = {{7}, {7}};
  twins.selected = &*std::next(twins.items.begin());
  holder<std::set<point>> single;
  try {
    quarn_test::load_text(quarn_test::save_text(twins), single);
    ADD_FAILURE() << "loaded";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_input_stream_error);
  }
}

struct link {
  int id = 0;
  const link* previous = nullptr;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & id & previous;
  }
};

// Each element of a vector points at the one before it, so the archive hands out addresses of
// elements while the vector is still being loaded. Read from a stream that cannot seek and
// delivers a few bytes at a time, the vector cannot learn from the stream how much is coming.
TEST(LoadFixup, PointersBetweenElementsOfAVectorReadFromAPipe) {
  std::vector<link> saved(10000);
  for (std::size_t i = 0; i < saved.size(); ++i) {
    saved[i].id = static_cast<int>(i);
    if (i > 0) saved[i].previous = &saved[i - 1];
  }
  const std::string text = quarn_test::save_text(saved);
  for (const std::size_t chunk : {std::size_t(1), std::size_t(16), std::size_t(4096)}) {
    SCOPED_TRACE(chunk);
    std::vector<link> loaded;
    quarn_test::load_text_in_chunks(text, chunk, loaded);
    ASSERT_EQ(loaded.size(), saved.size());
    EXPECT_EQ(loaded[0].previous, nullptr);
    std::size_t wrong = 0;
    for (std::size_t i = 1; i < loaded.size(); ++i) {
      if (loaded[i].previous != &loaded[i - 1]) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
