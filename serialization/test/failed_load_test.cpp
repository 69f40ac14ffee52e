// A load that fails frees every object it created, even those that only a cycle of owners
// keeps alive, and leaves what the application already held valid.
#include "archive_text.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/unique_ptr.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::archive::archive_exception;

struct node {
  static inline int alive = 0;
  int value = 0;
  std::shared_ptr<node> next;
  node() { ++alive; }
  node(const node&) = delete;
  node& operator=(const node&) = delete;
  ~node() { --alive; }
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & next & value;
  }
};

struct graph {
  std::vector<std::shared_ptr<node>> roots;
  int tail = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & roots & tail;
  }
  // The loaded cycles are the application's to break, as they would be in memory.
  void break_cycles() {
    std::vector<std::shared_ptr<node>> reached;
    for (const auto& root : roots) {
      for (auto n = root; n != nullptr; n = n->next) {
        if (std::find(reached.begin(), reached.end(), n) != reached.end()) break;
        reached.push_back(n);
      }
    }
    for (const auto& n : reached) n->next.reset();
  }
};

// Loads every truncation of `text` that fails; after each, no node may be alive.
void expect_truncations_free_everything(const std::string& text) {
  ASSERT_EQ(node::alive, 0);
  std::size_t failures = 0;
  for (std::size_t length = 0; length < text.size(); ++length) {
    graph loaded;
    try {
      quarn_test::load_text(text.substr(0, length), loaded);
    } catch (const archive_exception&) {
      ++failures;
    }
    loaded.break_cycles();
    loaded.roots.clear();
    ASSERT_EQ(node::alive, 0) << "after loading " << length << " of " << text.size() << " bytes";
  }
  EXPECT_GT(failures, 0u);
}

TEST(FailedLoad, TruncatedCyclesOfSharedOwnersAreFreed) {
  struct {
    const char* name;
    std::vector<std::size_t> next_of;  // next_of[i]: the node that node i points to, or none
  } const cases[] = {
      {"one node pointing at itself", {0}},
      {"two nodes pointing at each other", {1, 0}},
      {"a chain ending in a loop", {1, 2, 3, 1}},
      {"a loop and a chain into it", {1, 0, 0}},
  };
  constexpr std::size_t none = std::size_t(-1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    {
      graph saved;
      for (std::size_t i = 0; i < c.next_of.size(); ++i) {
        saved.roots.push_back(std::make_shared<node>());
        saved.roots.back()->value = static_cast<int>(i) + 1;
      }
      for (std::size_t i = 0; i < c.next_of.size(); ++i) {
        if (c.next_of[i] != none) saved.roots[i]->next = saved.roots[c.next_of[i]];
      }
      saved.tail = 99;
      text = quarn_test::save_text(saved);
      saved.break_cycles();
    }
    expect_truncations_free_everything(text);
  }
}

TEST(FailedLoad, WhatTheApplicationHeldStaysValid) {
  graph saved;
  saved.roots = {std::make_shared<node>(), std::make_shared<node>()};
  saved.roots[0]->value = 5;
  saved.roots[1]->next = saved.roots[1];
  const std::string text = quarn_test::save_text(saved);
  saved.break_cycles();
  saved.roots.clear();
  // Cut before the second node's value and the graph's tail, after the node's pointer to
  // itself: the first node was complete and handed over, the second was not.
  const std::string cut = text.substr(0, text.rfind(" 0 0"));
  graph loaded;
  EXPECT_THROW(quarn_test::load_text(cut, loaded), archive_exception);
  ASSERT_EQ(loaded.roots.size(), 2u);
  ASSERT_NE(loaded.roots[0], nullptr);
  EXPECT_EQ(loaded.roots[0]->value, 5);
  EXPECT_EQ(loaded.roots[1], nullptr);
  EXPECT_EQ(node::alive, 1);
  loaded.break_cycles();
  loaded.roots.clear();
  EXPECT_EQ(node::alive, 0);
}

struct owner {
  static inline int alive = 0;
  std::unique_ptr<owner> next;
  owner() { ++alive; }
  owner(const owner&) = delete;
  owner& operator=(const owner&) = delete;
  ~owner() { --alive; }
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & next;
  }
};

// An object that owns itself through a unique_ptr could never be freed: it is refused, and
// nothing is left behind.
TEST(FailedLoad, AnObjectOwningItselfIsRefused) {
  std::string text;
  {
    auto self = std::make_unique<owner>();
    self->next.reset(self.get());
    text = quarn_test::save_text(self);
    static_cast<void>(self->next.release());
  }
  std::unique_ptr<owner> loaded;
  try {
    quarn_test::load_text(text, loaded);
    ADD_FAILURE() << "loaded";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_pointer_conflict);
  }
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(owner::alive, 0);
}

}  // namespace
