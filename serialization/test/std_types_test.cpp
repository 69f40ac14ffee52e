// Every standard type the library supports, saved and loaded back, alone and nested.
#include "archive_text.hpp"

#include <quarn/serialization/array.hpp>
#include <quarn/serialization/bitset.hpp>
#include <quarn/serialization/complex.hpp>
#include <quarn/serialization/deque.hpp>
#include <quarn/serialization/list.hpp>
#include <quarn/serialization/map.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/optional.hpp>
#include <quarn/serialization/set.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/tuple.hpp>
#include <quarn/serialization/unordered_map.hpp>
#include <quarn/serialization/unordered_set.hpp>
#include <quarn/serialization/utility.hpp>
#include <quarn/serialization/variant.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using quarn_test::load_text;
using quarn_test::save_text;

// Loads what `value` saves into a fresh object, and into one that already holds `value`: a
// load replaces what was there rather than adding to it.
template <class T>
T round_trip(const T& value) {
  const std::string text = save_text(value);
  // Starts as a full copy, so a loader that appended would turn {1, 2} into {1, 2, 1, 2} and fail
  // the comparison. T must be copyable, default constructible and comparable, and a NaN would fail
  // because it never equals itself.
  T refilled = value;
  load_text(text, refilled);
  EXPECT_EQ(refilled, value);
  T loaded{};
  load_text(text, loaded);
  return loaded;
}

// 200 fits the unsigned underlying type but not a signed byte.
enum class colour : std::uint8_t { red = 1, green = 200 };
// No underlying type is given, and the values need a signed type wider than 16 bits.
enum plain_enum { first = -3, second = 70000 };

// Ordered by id alone but equal only if the label matches too, so comparing whole sets of records
// still notices a lost label.
struct record {
  int id = 0;
  std::string label;
  bool operator==(const record& rhs) const { return id == rhs.id && label == rhs.label; }
  bool operator<(const record& rhs) const { return id < rhs.id; }
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(id) & QUARN_SERIALIZATION_NVP(label);
  }
};

TEST(StdTypes, Arithmetic) {
  EXPECT_EQ(round_trip(true), true);
  // A byte outside ASCII, which is negative where char is signed. The two lines after it take the
  // one-byte types to their limits, where a value confused with a character or with the other
  // signedness would change.
  EXPECT_EQ(round_trip('\xE9'), '\xE9');
  EXPECT_EQ(round_trip(static_cast<signed char>(-128)), -128);
  EXPECT_EQ(round_trip(static_cast<unsigned char>(255)), 255);
  EXPECT_EQ(round_trip(L'\u20AC'), L'\u20AC');
  EXPECT_EQ(round_trip(std::numeric_limits<short>::min()), std::numeric_limits<short>::min());
  EXPECT_EQ(round_trip(std::numeric_limits<long long>::min()), std::numeric_limits<long long>::min());
  EXPECT_EQ(round_trip(std::numeric_limits<unsigned long>::max()), std::numeric_limits<unsigned long>::max());
  EXPECT_EQ(round_trip(char16_t(0xFFFF)), char16_t(0xFFFF));
  EXPECT_EQ(round_trip(char32_t(0x10FFFF)), char32_t(0x10FFFF));
  EXPECT_EQ(round_trip(std::numeric_limits<float>::lowest()), std::numeric_limits<float>::lowest());
  // Where long double is wider than double, this value would become infinity if it passed through
  // a double on the way.
  EXPECT_EQ(round_trip(std::numeric_limits<long double>::max()), std::numeric_limits<long double>::max());
  // Streams write infinity as a word that the standard extraction operator does not read back as a
  // number, so the archive needs its own handling.
  EXPECT_EQ(round_trip(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(round_trip(colour::green), colour::green);
  EXPECT_EQ(round_trip(second), second);
  EXPECT_EQ(round_trip(first), first);
}

TEST(StdTypes, StringsAndArrays) {
  // The space and the newline are part of the value: a loader that read up to the next whitespace
  // would stop after "a".
  EXPECT_EQ(round_trip(std::string("a b\nc")), "a b\nc");
  EXPECT_EQ(round_trip(std::wstring(L"wide \u00e9")), L"wide \u00e9");
  // A built-in array cannot be returned from a function or compared with ==, so round_trip does
  // not fit and the test loads into an array of the same length.
  const int built_in[4] = {1, -2, 3, -4};
  int loaded[4] = {};
  load_text(save_text(built_in), loaded);
  EXPECT_TRUE(std::equal(std::begin(built_in), std::end(built_in), std::begin(loaded)));
  const std::array<record, 2> records{{{1, "one"}, {2, "two"}}};
  EXPECT_EQ(round_trip(records), records);
}

TEST(StdTypes, SequenceContainers) {
  const std::vector<record> records{{1, "a"}, {2, ""}, {3, "c c"}};
  EXPECT_EQ(round_trip(records), records);
  // vector<bool> packs its elements and hands out proxies instead of bool references, so it cannot
  // be loaded element by element like other vectors.
  const std::vector<bool> bits{true, false, false, true, true};
  EXPECT_EQ(round_trip(bits), bits);
  EXPECT_EQ(round_trip(std::vector<int>()), std::vector<int>());
  // The empty string at the end must still count as an element, although it adds no characters to
  // the text. The empty inner vector below checks the same for containers.
  const std::list<std::string> words{"x", "y y", ""};
  EXPECT_EQ(round_trip(words), words);
  const std::deque<double> numbers{0.5, -1e-300, 7};
  EXPECT_EQ(round_trip(numbers), numbers);
  const std::vector<std::vector<int>> nested{{1}, {}, {2, 3}};
  EXPECT_EQ(round_trip(nested), nested);
}

TEST(StdTypes, AssociativeContainers) {
  const std::map<std::string, record> by_name{{"a", {1, "x"}}, {"b", {2, "y"}}};
  EXPECT_EQ(round_trip(by_name), by_name);
  // Equality of multimaps depends on the order of equal keys, so "a" must still come before "b"
  // under key 1 after loading.
  const std::multimap<int, std::string> repeated{{1, "a"}, {1, "b"}, {0, "c"}};
  EXPECT_EQ(round_trip(repeated), repeated);
  const std::unordered_map<int, std::vector<std::string>> hashed{{5, {"five"}}, {6, {}}};
  EXPECT_EQ(round_trip(hashed), hashed);
  const std::set<record> ordered{{3, "c"}, {1, "a"}};
  EXPECT_EQ(round_trip(ordered), ordered);
  const std::multiset<int> counted{2, 2, 1};
  EXPECT_EQ(round_trip(counted), counted);
  const std::unordered_set<std::string> names{"ann", "bob", ""};
  EXPECT_EQ(round_trip(names), names);
  // Here equal keys may come back in another order, because equality of unordered containers
  // ignores it. Both pairs must still be present.
  const std::unordered_multimap<int, int> pairs{{1, 1}, {1, 2}};
  EXPECT_EQ(round_trip(pairs), pairs);
}

TEST(StdTypes, ValueWrappers) {
  const std::pair<int, std::string> pair{4, "four"};
  EXPECT_EQ(round_trip(pair), pair);
  const std::tuple<int, std::string, double> tuple{1, "t", 2.5};
  EXPECT_EQ(round_trip(tuple), tuple);
  EXPECT_EQ(round_trip(std::optional<record>(record{9, "nine"})), std::optional<record>(record{9, "nine"}));
  // Starts with a value so that loading an empty optional has something to clear. In round_trip
  // both targets would already be empty, and a loader that did nothing would pass.
  std::optional<int> emptied = 5;
  load_text(save_text(std::optional<int>()), emptied);
  EXPECT_FALSE(emptied.has_value());
  using variant = std::variant<int, std::string, record>;
  // One value for each alternative. The fresh object in round_trip starts as the int alternative,
  // so loading the string or the record must also switch which one is held.
  for (const variant& v : {variant(3), variant(std::string("s")), variant(record{2, "r"})}) {
    SCOPED_TRACE(v.index());
    EXPECT_EQ(round_trip(v), v);
  }
  EXPECT_EQ(round_trip(std::complex<double>(1.5, -2)), std::complex<double>(1.5, -2));
  // 70 bits do not fit in a 64-bit integer, and bit 69 is set so that a conversion through one
  // would lose it or throw.
  const std::bitset<70> bits = std::bitset<70>(0xF0F0).set(69);
  EXPECT_EQ(round_trip(bits), bits);
}

TEST(StdTypes, NamedValuesLeaveTheTextUnchanged) {
  int width = 3;
  // The name matters only to formats that write names. Text archives ignore it, so wrapping a
  // value does not change what they hold, and wrapped and plain values can be mixed between saving
  // and loading.
  EXPECT_EQ(save_text(quarn::serialization::make_nvp("width", width)), save_text(width));
  EXPECT_EQ(save_text(QUARN_SERIALIZATION_NVP(width)), save_text(width));
  int loaded = 0;
  // The text was saved without a name but is loaded through a named value, which must pass the 3
  // on to the variable it wraps.
  load_text(save_text(width), quarn::serialization::make_nvp("width", loaded));
  EXPECT_EQ(loaded, 3);
}

}  // namespace
