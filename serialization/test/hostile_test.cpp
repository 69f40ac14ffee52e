// Truncated, corrupted and hostile archives end in an exception, never in a crash, a leak,
// an out-of-bounds access, a huge allocation, or an object of the wrong class.
#include "archive_text.hpp"
#include "counted.hpp"
#include "document.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/serialization/level.hpp>
#include <quarn/serialization/list.hpp>
#include <quarn/serialization/set.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/tracking.hpp>
#include <quarn/serialization/unique_ptr.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using quarn::archive::archive_exception;
using quarn_test::both;
using quarn_test::counted;
using quarn_test::load_text;
using quarn_test::save_text;

template <class Load>
archive_exception::exception_code load_error_of(Load load) {
  try {
    load();
  } catch (const archive_exception& e) {
    return e.code;
  }
  ADD_FAILURE() << "loaded";
  return archive_exception::ex_uninitialized;
}

template <class... T>
archive_exception::exception_code load_error(const std::string& text, T&... values) {
  SCOPED_TRACE(text);
  return load_error_of([&] { load_text(text, values...); });
}

struct other {
  int value = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & value;
  }
};

// Exported, but no base of anything the tests load.
struct intruder {
  static int created;
  intruder() { ++created; }
  virtual ~intruder() = default;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};
int intruder::created = 0;

// Saved without class information, an empty class takes no room in the archive: a count of
// such elements is all a hostile archive needs to claim.
struct nothing {
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
  bool operator<(const nothing&) const { return false; }
};

// Has an export key but no serializers for any archive.
struct keyed_only {
  virtual ~keyed_only() = default;
};

}  // namespace

QUARN_CLASS_TRACKING(other, quarn::serialization::track_always)
QUARN_CLASS_EXPORT(intruder)
QUARN_CLASS_IMPLEMENTATION(nothing, quarn::serialization::object_serializable)
QUARN_CLASS_EXPORT_KEY2(keyed_only, "keyed_only")

namespace {

const std::string header = "22 serialization::archive 20 ";

TEST(Hostile, ClassIdsOutsideTheTable) {
  struct row {
    const char* body;
    archive_exception::exception_code code;
  };
  // counted* is class 0 before the pointer is read; 1 would be a new class, which must be
  // the one the reader has not numbered yet.
  const row rows[] = {
      {"5 1 0\n0 1", archive_exception::ex_input_stream_error},
      {"-2 1 0\n0 1", archive_exception::ex_input_stream_error},
      {"1 1 0\n0 1", archive_exception::ex_input_stream_error},
      {"32767", archive_exception::ex_input_stream_error},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.body);
    counted* p = nullptr;
    EXPECT_EQ(load_error(header + r.body, p), r.code);
    EXPECT_EQ(p, nullptr);
  }
}

TEST(Hostile, ObjectIdsOutOfSequenceOrOfAnotherClass) {
  counted c;
  other o;
  EXPECT_EQ(load_error(header + "1 0\n7 42", c), archive_exception::ex_input_stream_error);
  // Object 0 is a counted; a pointer to other that refers to it is refused.
  other* p = nullptr;
  EXPECT_EQ(load_error(header + "1 0\n0 42 1 1 0 0", c, p), archive_exception::ex_input_stream_error);
  EXPECT_EQ(p, nullptr);
  const int before = counted::alive;
  counted* q = nullptr;
  EXPECT_EQ(load_error(header + "1 0\n0 42 1 1 0 0", o, q), archive_exception::ex_input_stream_error);
  // Class 0 is other, which a counted* cannot point to.
  EXPECT_EQ(load_error(header + "1 0\n0 42 0 0", o, q), archive_exception::ex_unregistered_void_cast);
  EXPECT_EQ(counted::alive, before);
}

TEST(Hostile, ClassNamesThatAreNotBelowTheDeclaredClass) {
  struct row {
    std::string body;
    archive_exception::exception_code code;
  };
  const row rows[] = {
      {"1 8 intruder 1 0\n0", archive_exception::ex_unregistered_void_cast},
      {"1 10 keyed_only 1 0\n0", archive_exception::ex_unregistered_class},
      {"1 7 unknown 1 0\n0", archive_exception::ex_unregistered_class},
      {"1 0  1 0\n0", archive_exception::ex_unregistered_class},
      {"1 200 short", archive_exception::ex_class_name_too_long},
  };
  // item, the declared class, is class 0, so a named class comes as class 1.
  // keyed_only's descriptor exists with its key, without serializers.
  quarn::serialization::singleton<quarn::serialization::extended_type_info_typeid<keyed_only>>::get_const_instance();
  for (const row& r : rows) {
    SCOPED_TRACE(r.body);
    const int before = intruder::created;
    std::unique_ptr<fuzz_document::item> p;
    EXPECT_EQ(load_error(header + r.body, p), r.code);
    EXPECT_EQ(intruder::created, before);
  }
}

TEST(Hostile, LengthsLargerThanTheData) {
  const std::string huge = "1152921504606846976";
  std::string s;
  EXPECT_EQ(load_error(header + huge + " abc", s), archive_exception::ex_input_stream_error);
  std::vector<int> numbers;
  EXPECT_EQ(load_error(header + "0 0 " + huge + " 0 1 2", numbers), archive_exception::ex_input_stream_error);
  std::vector<fuzz_document::document> documents;
  EXPECT_EQ(load_error(header + "0 0 " + huge + " 0", documents), archive_exception::ex_input_stream_error);
  std::map<int, std::string> map;
  EXPECT_EQ(load_error(header + "0 0 " + huge + " 0", map), archive_exception::ex_input_stream_error);
  std::wstring ws;
  EXPECT_EQ(load_error(header + "4611686018427387904 abcd", ws), archive_exception::ex_input_stream_error);
}

template <class Archive, class Buffer, class = void>
struct loads_into : std::false_type {};
template <class Archive, class Buffer>
struct loads_into<Archive, Buffer, decltype(std::declval<Archive&>().load(std::declval<Buffer&>()))> : std::true_type {};

// A bare pointer does not say how much room it has, so it cannot take a string.
static_assert(loads_into<quarn::archive::text_iarchive, char[8]>::value, "");
static_assert(loads_into<quarn::archive::text_iarchive, wchar_t[8]>::value, "");
static_assert(!loads_into<quarn::archive::text_iarchive, char*>::value, "");
static_assert(!loads_into<quarn::archive::text_iarchive, wchar_t*>::value, "");

TEST(Hostile, CStringsLongerThanTheirBuffer) {
  const auto too_long = [](auto load) {
    std::istringstream in(header + "10 0123456789");
    quarn::archive::text_iarchive ia(in);
    char buffer[8] = "intact";
    try {
      load(ia, buffer);
      ADD_FAILURE() << "loaded " << buffer;
    } catch (const archive_exception& e) {
      EXPECT_EQ(e.code, archive_exception::ex_array_size_too_short);
    }
    EXPECT_STREQ(buffer, "intact");
  };
  too_long([](quarn::archive::text_iarchive& ia, char (&buffer)[8]) { ia.load(buffer, sizeof buffer); });
  too_long([](quarn::archive::text_iarchive& ia, char (&buffer)[8]) { ia.load(buffer); });
  too_long([](quarn::archive::text_iarchive& ia, char (&buffer)[8]) { ia.load(buffer + 4, 4); });

  std::istringstream fits(header + "7 0123456");
  quarn::archive::text_iarchive ib(fits);
  char buffer[8];
  ib.load(buffer);
  EXPECT_STREQ(buffer, "0123456");

  std::istringstream wide(header + "3 " + std::string(reinterpret_cast<const char*>(L"abc"), 3 * sizeof(wchar_t)));
  quarn::archive::text_iarchive iw(wide);
  wchar_t short_buffer[3] = L"xy";
  EXPECT_EQ(load_error_of([&] { iw.load(short_buffer); }), archive_exception::ex_array_size_too_short);
  EXPECT_STREQ(short_buffer, L"xy");
}

TEST(Hostile, CountsOfElementsWithoutData) {
  const std::string huge = "1152921504606846976";
  std::set<nothing> set;
  EXPECT_EQ(load_error(header + "0 0 " + huge + " 0", set), archive_exception::ex_input_stream_error);
  std::vector<nothing> vector;
  EXPECT_EQ(load_error(header + "0 0 " + huge + " 0", vector), archive_exception::ex_input_stream_error);
  std::list<nothing> list;
  EXPECT_EQ(load_error(header + "0 0 " + huge + " 0", list), archive_exception::ex_input_stream_error);
  // Honest counts of them still load.
  const std::vector<nothing> many(100000);
  std::vector<nothing> loaded;
  load_text(save_text(many), loaded);
  EXPECT_EQ(loaded.size(), many.size());
}

// The same object as two owners that cannot share, or a member as an owned heap object.
TEST(Hostile, OwnershipThatCannotBe) {
  counted target;
  const int before = counted::alive;
  const std::string two_pointers = save_text(both<counted*, counted*>{&target, &target});
  {
    both<std::unique_ptr<counted>, std::unique_ptr<counted>> two_unique;
    EXPECT_EQ(load_error(two_pointers, two_unique), archive_exception::ex_pointer_conflict);
  }
  {
    both<std::unique_ptr<counted>, std::shared_ptr<counted>> unique_and_shared;
    EXPECT_EQ(load_error(two_pointers, unique_and_shared), archive_exception::ex_pointer_conflict);
  }
  EXPECT_EQ(counted::alive, before);
  both<counted, counted*> value_and_pointer;
  value_and_pointer.second = &value_and_pointer.first;
  both<counted, std::shared_ptr<counted>> value_and_shared;
  EXPECT_EQ(load_error(save_text(value_and_pointer), value_and_shared), archive_exception::ex_pointer_conflict);
  EXPECT_EQ(value_and_shared.second, nullptr);
}

struct chain {
  std::shared_ptr<chain> next;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & next;
  }
};

// A chain of links, each saved through the pointer in the one before.
std::string chain_archive(std::size_t length) {
  std::string text = header + "0 1 0\n0";
  for (std::size_t i = 1; i < length; ++i) text += " 0\n" + std::to_string(i);
  return text + " -1\n";
}

TEST(Hostile, NestingDeeperThanTheStackIsRefused) {
  chain loaded;
  load_text(chain_archive(500), loaded.next);
  std::size_t length = 0;
  for (const chain* c = loaded.next.get(); c != nullptr; c = c->next.get()) ++length;
  EXPECT_EQ(length, 500u);
  std::shared_ptr<chain> deep;
  try {
    load_text(chain_archive(2000000), deep);
    ADD_FAILURE() << "loaded";
  } catch (const archive_exception& e) {
    EXPECT_STREQ(e.what(), "input stream error-objects nested too deeply");
  }
}

bool loads_or_fails_cleanly(const std::string& text) {
  bool loaded = false;
  try {
    fuzz_document::document d;
    load_text(text, d);
    loaded = true;
  } catch (const archive_exception&) {
  } catch (const quarn::archive::iterators::dataflow_exception&) {
  }
  fuzz_document::break_cycles();
  return loaded;
}

TEST(Hostile, EveryTruncationFails) {
  const std::string text = save_text(fuzz_document::sample());
  {
    fuzz_document::document loaded;
    load_text(text, loaded);
    ASSERT_EQ(loaded.index.at(2), loaded.root->children.at(0)->items.at(0));
    EXPECT_EQ(loaded.root->children.at(0)->parent.lock(), loaded.root);
  }
  EXPECT_TRUE(fuzz_document::shelf::live().empty());
  // The archive ends with a wide string's raw bytes and a line feed the reader never needs.
  const std::size_t needed = text.size() - 1;
  for (std::size_t length = 0; length < needed; ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(loads_or_fails_cleanly(text.substr(0, length)));
  }
}

// Runs load on every copy of text with one byte replaced; returns how many loads failed.
// After each one, left_behind() must find nothing of what the load created still alive.
template <class Load, class LeftBehind>
int failures_over_corruptions(const std::string& text, Load load, LeftBehind left_behind) {
  const char replacements[] = {'0', '9', '-', ' ', '\n', 'x', '\0', '\x80'};
  int failures = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (const char c : replacements) {
      if (text[i] == c) continue;
      std::string corrupted = text;
      corrupted[i] = c;
      if (!load(corrupted)) ++failures;
      const int alive = left_behind();
      EXPECT_EQ(alive, 0) << "after replacing byte " << i << " with " << int(c);
      if (alive != 0) return failures;
    }
  }
  return failures;
}

TEST(Hostile, CorruptedBytesFailCleanly) {
  // Shared, repeated and uniquely owned objects of a counted class: each corrupted load must
  // free what it made, or hand it to owners that free it.
  using counted_graph = both<std::vector<std::shared_ptr<counted>>, std::unique_ptr<counted>>;
  counted_graph graph;
  const auto shared = std::make_shared<counted>();
  shared->value = 7;
  graph.first = {shared, std::make_shared<counted>(), shared};
  graph.second = std::make_unique<counted>();
  graph.second->value = -3;
  const std::string counted_text = save_text(graph);
  const int before = counted::alive;
  const int counted_failures = failures_over_corruptions(
      counted_text,
      [](const std::string& text) {
        try {
          counted_graph loaded;
          load_text(text, loaded);
          return true;
        } catch (const archive_exception&) {
          return false;
        }
      },
      [before] { return counted::alive - before; });
  EXPECT_GT(counted_failures, 0);

  // The document's shelves can own each other; what a load leaves behind only through such a
  // cycle is freed by break_cycles, so any shelf still alive after it is a leak.
  const std::string document_text = save_text(fuzz_document::sample());
  const int document_failures = failures_over_corruptions(
      document_text, loads_or_fails_cleanly,
      [] { return static_cast<int>(fuzz_document::shelf::live().size()); });
  EXPECT_GT(document_failures, 0);
}

}  // namespace
