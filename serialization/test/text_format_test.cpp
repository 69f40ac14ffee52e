// The exact text of small archives, which pins the format, and the text archive's handling of
// headers, strings, base64 blocks, streams and locales.
#include "archive_text.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/serialization/base_object.hpp>
#include <quarn/serialization/binary_object.hpp>
#include <quarn/serialization/export.hpp>
#include <quarn/serialization/level.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/tracking.hpp>
#include <quarn/serialization/version.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn::archive::archive_exception;
using quarn::archive::text_iarchive;
using quarn::archive::text_oarchive;
using quarn_test::load_text;
using quarn_test::save_text;

// Marked track_never below, so its archive carries a tracking level of 0 and no object id before
// the text.
struct untracked {
  std::string text;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & text;
  }
};

// Marked track_always below, so even a save by value gets an object id, and saving the same object
// again writes a reference in place of its data.
struct tracked {
  int value = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & value;
  }
};

struct exported_base {
  virtual ~exported_base() = default;
  virtual int value() const = 0;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

struct exported_b : exported_base {
  int data = 7;
  int value() const override { return data; }
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // The base part is saved first and writes a tracking level and version of its own although
    // exported_base stores no data. They are the 0 0 before the 7 in the pointer test.
    ar & quarn::serialization::base_object<exported_base>(*this);
    ar & data;
  }
};

// Stored without class information.
struct bare {
  int value = 5;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & value;
  }
};

}  // namespace

// These settings shape the expected texts: bare writes its value alone, untracked and tracked get
// tracking levels 0 and 1, and exported_b gets version 1 and the name B.
QUARN_CLASS_IMPLEMENTATION(bare, quarn::serialization::object_serializable)
QUARN_CLASS_TRACKING(untracked, quarn::serialization::track_never)
QUARN_CLASS_TRACKING(tracked, quarn::serialization::track_always)
QUARN_CLASS_VERSION(exported_b, 1)
QUARN_CLASS_EXPORT_GUID(exported_b, "B")

namespace {

TEST(TextFormat, HeaderAndAnUntrackedObject) {
  // 22 is the length of the signature and 20 the library version. The next two zeros are the
  // tracking level and class version, and 5 is the length of hello.
  EXPECT_EQ(save_text(untracked{"hello"}), "22 serialization::archive 20 0 0 5 hello\n");
}

TEST(TextFormat, ObjectWithoutClassInformation) {
  EXPECT_EQ(save_text(bare{}, bare{6}), "22 serialization::archive 20 5 6\n");
  bare first;
  bare second;
  load_text(save_text(bare{1}, bare{2}), first, second);
  EXPECT_EQ(first.value, 1);
  EXPECT_EQ(second.value, 2);
}

TEST(TextFormat, TrackedObjectSavedTwice) {
  const tracked t{42};
  // After the header come tracking level 1 and version 0, then on a new line object id 0 and the
  // value 42. The last 0 is the second save, a reference to object 0.
  EXPECT_EQ(save_text(t, t), "22 serialization::archive 20 1 0\n0 42 0\n");
}

TEST(TextFormat, FirstPointerToAnExportedClassCarriesItsName) {
  exported_b b;
  const exported_base* through_base = &b;
  // Read as class id 0, the name B with its length 1, tracking level 1 and version 1, then object
  // id 0, the base's 0 0 and the data 7. The second pointer is just class id 0 and object 0.
  EXPECT_EQ(save_text(through_base, through_base),
            "22 serialization::archive 20 0 1 B 1 1\n0 0 0 7 0 0\n");
}

TEST(TextFormat, NullPointerAndOmittedHeader) {
  const exported_b* none = nullptr;
  // A null pointer is stored as -1 in the place of a class id, with nothing after it.
  EXPECT_EQ(quarn_test::save_text_with(quarn::archive::omit_header, none), "-1\n");
  EXPECT_EQ(quarn_test::save_text_with(quarn::archive::omit_header, std::string("x")), "1 x\n");
}

TEST(TextFormat, NumbersAndCharacters) {
  struct row {
    std::string text;
    std::string expected;
  };
  // Character types are written as numbers, so 'A' becomes 65. Floating-point values get no
  // needless digits: 0.1 stays 0.1, while a float third takes eight digits to be told from its
  // neighbours.
  const row rows[] = {
      {save_text(true, false), "1 0"},
      {save_text('A', static_cast<signed char>(-5), static_cast<unsigned char>(200)), "65 -5 200"},
      {save_text(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()),
       "-9223372036854775808 18446744073709551615"},
      {save_text(0.1, 1e300, -0.0, 1.0f / 3.0f), "0.1 1e+300 -0 0.33333334"},
      {save_text(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::quiet_NaN()),
       "inf -inf nan"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.expected);
    EXPECT_EQ(r.text, "22 serialization::archive 20 " + r.expected + "\n");
  }
}

TEST(TextFormat, StringsAreReadByLength) {
  // The last case passes its length of 10 because a string built from the bare literal would stop
  // at the NUL and test only "nul".
  const std::string cases[] = {"", "two words", "line\nbreak", " leading and trailing ", std::string("nul\0inside", 10)};
  for (const std::string& s : cases) {
    SCOPED_TRACE(s);
    const std::string text = save_text(s, 5);
    // Starting from other text shows that loading replaces the old content, which matters most for
    // the empty string.
    std::string loaded = "junk";
    int after = 0;
    load_text(text, loaded, after);
    EXPECT_EQ(loaded, s);
    // The number behind the string comes out right only if the reader consumed exactly the stored
    // length, whatever spaces or line breaks the text holds.
    EXPECT_EQ(after, 5);
  }
  // An empty string leaves two spaces in a row: one after its length 0 and one before the next
  // value.
  EXPECT_EQ(save_text(std::string(), 1), "22 serialization::archive 20 0  1\n");
}

TEST(TextFormat, WideStringsAreTheirUnits) {
  const std::wstring ws = L"\u00e9t\u00e9 \U0001F600";
  std::wstring loaded;
  load_text(save_text(ws), loaded);
  EXPECT_EQ(loaded, ws);
}

std::string binary_text(const std::vector<unsigned char>& bytes) {
  std::ostringstream out;
  {
    // The inner scope destroys the archive before the stream is read, so anything its destructor
    // writes is in the result.
    text_oarchive oa(out, quarn::archive::omit_header);
    oa.save_binary(bytes.data(), bytes.size());
  }
  return out.str();
}

TEST(TextFormat, BinaryBlocksAreBase64Lines) {
  EXPECT_EQ(binary_text({}), "\n\n");
  // One byte fills two base64 digits and is padded to four with ==.
  EXPECT_EQ(binary_text({0xFF}), "\n\n/w==\n");
  EXPECT_EQ(binary_text({'M', 'a', 'n'}), "\n\nTWFu\n");
  // 57 bytes are 19 groups of three, which make 19 * 4 = 76 digits, exactly one full line with no
  // break after it but the final one.
  const std::string full_line = binary_text(std::vector<unsigned char>(57, 0));
  EXPECT_EQ(full_line, "\n\n" + std::string(76, 'A') + "\n");
  // The 58th byte starts a second line, with its own padding.
  const std::string broken_line = binary_text(std::vector<unsigned char>(58, 0));
  EXPECT_EQ(broken_line, "\n\n" + std::string(76, 'A') + "\nAA==\n");
}

TEST(TextFormat, BinaryBlocksReadBackWithAnyWhitespace) {
  std::vector<unsigned char> bytes(200);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  // Sizes 1, 2 and 3 end with two, one and no padding characters. 58 runs one byte over a full
  // line, and 200 fills three lines and leaves 29 bytes.
  for (std::size_t size : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(58), std::size_t(200)}) {
    SCOPED_TRACE(size);
    std::ostringstream out;
    {
      text_oarchive oa(out);
      oa.save_binary(bytes.data(), size);
      oa << 99;
    }
    std::vector<unsigned char> loaded(size);
    int after = 0;
    std::istringstream in(out.str());
    text_iarchive ia(in);
    ia.load_binary(loaded.data(), size);
    // Reading 99 next shows that the block's padding and line breaks don't leak into the following
    // value.
    ia >> after;
    EXPECT_EQ(loaded, std::vector<unsigned char>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size)));
    EXPECT_EQ(after, 99);
  }
  // With the blanks dropped this is TWFu, the encoding of Man.
  std::istringstream spaced(" T\tW \n F\r\nu\n");
  text_iarchive ia(spaced, quarn::archive::omit_header);
  char man[3] = {};
  ia.load_binary(man, 3);
  EXPECT_EQ(std::string(man, 3), "Man");
}

TEST(TextFormat, BinaryObjectsInsideValues) {
  const unsigned char pixels[4] = {0, 127, 128, 255};
  const std::string text = save_text(1, quarn::serialization::make_binary_object(pixels, sizeof pixels), 2);
  // The first three bytes give AH+A and the last one /w==. The block stands on its own line
  // between the plain values.
  EXPECT_EQ(text, "22 serialization::archive 20 1\n\nAH+A/w==\n2\n");
  unsigned char loaded[4] = {};
  int before = 0;
  int after = 0;
  load_text(text, before, quarn::serialization::make_binary_object(loaded, sizeof loaded), after);
  EXPECT_EQ(std::memcmp(loaded, pixels, sizeof pixels), 0);
  EXPECT_EQ(after, 2);
}

TEST(TextFormat, BadBase64IsADataflowError) {
  // The asterisk is not a base64 digit, and it sits where the third digit of the group belongs.
  std::istringstream in("\nTW*u\n");
  text_iarchive ia(in, quarn::archive::omit_header);
  char bytes[3];
  EXPECT_THROW(ia.load_binary(bytes, 3), quarn::archive::iterators::dataflow_exception);
}

TEST(TextFormat, HeaderChecks) {
  // In turn: the right length with one wrong letter, a shortened signature with a matching length,
  // another word, and a length far beyond the text. The last must also end as a bad signature.
  const std::string cases[] = {
      "22 serialization::archivx 20", "21 serialization::archiv 20", "3 abc 20", "999999999999 x",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    try {
      // The header is read by the constructor, so the exception comes before a value is asked for.
      text_iarchive ia(in);
      ADD_FAILURE() << "accepted";
    } catch (const archive_exception& e) {
      EXPECT_EQ(e.code, archive_exception::ex_invalid_signature);
    }
  }
  std::istringstream newer("22 serialization::archive 21");
  try {
    text_iarchive ia(newer);
    ADD_FAILURE() << "accepted version 21";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_unsupported_version);
  }
  // Older versions are accepted, and get_library_version() reports the number found in the
  // archive, not the current one.
  for (const char* version : {"20", "3"}) {
    std::istringstream in(std::string("22 serialization::archive ") + version);
    text_iarchive ia(in);
    EXPECT_EQ(std::to_string(ia.get_library_version()), version);
  }
}

TEST(TextFormat, FailedStreams) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_THROW(text_oarchive oa(out), archive_exception);
  // The length promises five characters but three are left.
  std::istringstream truncated("22 serialization::archive 20 5 hel");
  text_iarchive ia(truncated);
  std::string s;
  try {
    ia >> s;
    ADD_FAILURE() << "read " << s;
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_input_stream_error);
  }
}

// A numeric punctuation with digit grouping and a decimal comma, as some locales have.
struct grouping_punct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character value 3 asks for groups of three, so an ordinary stream would print 1234567 as
  // 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

TEST(TextFormat, StreamLocaleDoesNotChangeNumbers) {
  // The locale takes ownership of the facet, which is created with the default reference count, so
  // nothing here deletes it.
  const std::locale grouping(std::locale::classic(), new grouping_punct);
  // The global locale is changed too, so that number conversion relying on it would show up in the
  // text. It is put back before the checks.
  const std::locale previous_global = std::locale::global(grouping);
  std::ostringstream out;
  out.imbue(grouping);
  out.precision(3);
  {
    text_oarchive oa(out);
    oa << 1234567 << 2.5;
  }
  std::locale::global(previous_global);
  EXPECT_EQ(out.str(), "22 serialization::archive 20 1234567 2.5\n");
  // The archive must leave the caller's precision and locale as it found them once it is
  // destroyed.
  EXPECT_EQ(out.precision(), 3);
  EXPECT_TRUE(std::has_facet<grouping_punct>(out.getloc()));

  std::istringstream in(out.str());
  in.imbue(grouping);
  int whole = 0;
  double fraction = 0;
  {
    text_iarchive ia(in);
    ia >> whole >> fraction;
  }
  EXPECT_EQ(whole, 1234567);
  EXPECT_EQ(fraction, 2.5);
  EXPECT_TRUE(std::has_facet<grouping_punct>(in.getloc()));
}

TEST(TextFormat, FloatingPointReadsBackBitForBit) {
  const double doubles[] = {0.1, 1.0 / 3.0, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::infinity()};
  for (const double d : doubles) {
    SCOPED_TRACE(d);
    double loaded = 0;
    load_text(save_text(d), loaded);
    // Comparing bytes is stricter than ==, which would accept a zero of the wrong sign.
    EXPECT_EQ(std::memcmp(&loaded, &d, sizeof d), 0);
  }
  const long double ld = 1.0L / 3.0L;
  long double loaded_ld = 0;
  load_text(save_text(ld), loaded_ld);
  // Compared by value, since a long double may contain padding bytes that memcmp would also
  // compare.
  EXPECT_EQ(loaded_ld, ld);
  const float f = std::numeric_limits<float>::denorm_min();
  float loaded_f = 0;
  load_text(save_text(f), loaded_f);
  EXPECT_EQ(loaded_f, f);
  double nan = 0;
  load_text(save_text(-std::numeric_limits<double>::quiet_NaN()), nan);
  // A NaN is unequal even to itself, so its kind and its sign are checked separately.
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(std::signbit(nan));
}

}  // namespace
