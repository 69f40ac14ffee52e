// Element counts read from an archive decide nothing alone: memory is set aside ahead of the
// elements only as far as the rest of the input could describe them and never beyond a fixed
// amount, elements that take nothing from the input are limited per archive, and a fixed-size
// array accepts only its own size.
#include "archive_text.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/array.hpp>
#include <quarn/serialization/level.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn::archive::archive_exception;

// What the metered allocator has handed out. Above the limit it refuses, so that a test sees
// how much a load asked for without the machine having to provide it.
struct allocation_record {
  static constexpr std::size_t limit = std::size_t(256) << 20;
  std::size_t live = 0;
  std::size_t peak = 0;
  std::size_t largest = 0;
};
allocation_record metered;

template <class T>
struct metered_allocator {
  using value_type = T;
  metered_allocator() = default;
  template <class U>
  explicit metered_allocator(const metered_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    constexpr std::size_t most = allocation_record::limit / sizeof(T);
    const std::size_t bytes = n > most ? allocation_record::limit + 1 : n * sizeof(T);
    metered.largest = std::max(metered.largest, bytes);
    if (bytes > allocation_record::limit - metered.live) throw std::bad_alloc();
    metered.live += bytes;
    metered.peak = std::max(metered.peak, metered.live);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    metered.live -= n * sizeof(T);
    std::allocator<T>().deallocate(p, n);
  }
  bool operator==(const metered_allocator&) const noexcept { return true; }
  bool operator!=(const metered_allocator&) const noexcept { return false; }
};

template <class T>
using metered_vector = std::vector<T, metered_allocator<T>>;

// Four kilobytes in memory, one number in the archive.
struct page {
  int number = 0;
  char text[4092] = {};
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & number;
  }
};

const std::string header = "22 serialization::archive 20 ";

// Loads `text` into a fresh T from a string stream or from a pipe; returns the code of the
// archive_exception it ends in. Any other exception fails the test where it escapes.
template <class T>
archive_exception::exception_code load_error(const std::string& text, bool pipe) {
  metered = allocation_record{};
  T loaded;
  try {
    if (pipe) {
      quarn_test::load_text_in_chunks(text, 16, loaded);
    } else {
      quarn_test::load_text(text, loaded);
    }
  } catch (const archive_exception& e) {
    return e.code;
  }
  ADD_FAILURE() << "loaded";
  return archive_exception::ex_uninitialized;
}

TEST(BoundedLoad, CountsBeyondTheInputReserveLittle) {
  ASSERT_EQ(quarn_test::save_text(metered_vector<page>(1)), header + "0 0 1 0 0 0 0\n");
  struct {
    const char* name;
    const char* count;
    std::size_t padding;  // spaces after the count: input that describes no element
  } const cases[] = {
      {"a million pages in a megabyte", "1000000", 1000000},
      {"ten million pages in ten megabytes", "10000000", 10000000},
      {"ten million pages in a few bytes", "10000000", 0},
      {"2^40 pages in a few bytes", "1099511627776", 0},
      {"the largest count", "18446744073709551615", 0},
  };
  for (const auto& c : cases) {
    const std::string text =
        header + "0 0 " + c.count + " 0" + std::string(c.padding, ' ') + " 0 0 7 8";
    for (const bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pipe ? " from a pipe" : " from a string"));
      EXPECT_EQ(load_error<metered_vector<page>>(text, pipe),
                archive_exception::ex_input_stream_error);
      // Never more than a fixed amount ahead of the data, and never more elements than the
      // input has characters.
      EXPECT_LE(metered.largest, quarn::serialization::detail::reservation_allowance);
      EXPECT_LE(metered.largest / sizeof(page), text.size());
    }
  }
}

// Each level claims as many children as the rest of the input has characters.
struct level {
  metered_vector<level> children;
  char payload[4088] = {};
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & children;
  }
};

TEST(BoundedLoad, NestedCountsShareOneAllowance) {
  // Class information of level and of its vector, then a claim per level.
  std::string text = header + "0 0 0 0";
  constexpr std::size_t depth = 2000;
  for (std::size_t i = 0; i < depth; ++i) text += " 100000 0";
  // The allowance, and at most one element actually loaded per level (twice, while a vector
  // grows).
  const std::size_t bound =
      quarn::serialization::detail::reservation_allowance + 2 * depth * sizeof(level);
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "pipe" : "string");
    EXPECT_EQ(load_error<level>(text, pipe), archive_exception::ex_input_stream_error);
    EXPECT_LE(metered.peak, bound);
  }
}

// Saved without class information, an empty class takes nothing from the archive.
struct blank {
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

}  // namespace

QUARN_CLASS_IMPLEMENTATION(blank, quarn::serialization::object_serializable)

namespace {

TEST(BoundedLoad, ElementsWithoutDataAreCountedPerArchive) {
  const std::string inner = " 1048576 0";
  std::string text = header + "0 0 1000 0 0 0";
  for (int i = 0; i < 1000; ++i) text += inner;
  EXPECT_EQ(load_error<metered_vector<metered_vector<blank>>>(text, false),
            archive_exception::ex_input_stream_error);
  EXPECT_LE(metered.peak, std::size_t(4) << 20);
  // An honest number of them still loads.
  const metered_vector<metered_vector<blank>> honest(100, metered_vector<blank>(1000));
  metered_vector<metered_vector<blank>> loaded;
  quarn_test::load_text(quarn_test::save_text(honest), loaded);
  ASSERT_EQ(loaded.size(), 100u);
  EXPECT_EQ(loaded.back().size(), 1000u);
}

TEST(BoundedLoad, ArraysTakeOnlyTheirOwnSize) {
  // std::array is a class with class information; a built-in array has none.
  ASSERT_EQ(quarn_test::save_text(std::array<int, 3>{1, 2, 3}), header + "0 0 3 1 2 3\n");
  const int c_array[3] = {1, 2, 3};
  ASSERT_EQ(quarn_test::save_text(c_array), header + "3 1 2 3\n");
  for (const char* stored : {"2 7 8", "4 7 8 9 10", "0", "18446744073709551615 7"}) {
    SCOPED_TRACE(stored);
    std::array<int, 3> a{4, 5, 6};
    EXPECT_THROW(quarn_test::load_text(header + "0 0 " + stored, a), archive_exception);
    int c[3] = {4, 5, 6};
    EXPECT_THROW(quarn_test::load_text(header + stored, c), archive_exception);
  }
  std::array<int, 3> a{};
  quarn_test::load_text(header + "0 0 3 7 8 9", a);
  EXPECT_EQ(a, (std::array<int, 3>{7, 8, 9}));
  int c[3] = {};
  quarn_test::load_text(header + "3 7 8 9", c);
  EXPECT_EQ(c[2], 9);
}

}  // namespace
