// The exact bytes of binary archives: the header, the width of every field, archives stamped
// with older library versions, contiguous data as one block, and the header checks.
#include "counted.hpp"
#include "formats.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/array.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn::archive::archive_exception;
using quarn::archive::binary_iarchive;
using quarn::archive::binary_oarchive;
using quarn_test::binary_format;
using quarn_test::load_as;
using quarn_test::save_as;

// Native bytes of a value, as the archive writes them.
template <class T>
std::string bytes_of(T value) {
  std::string s(sizeof value, '\0');
  // Copies the object representation, so the expected strings follow the byte order and type sizes
  // of the machine running the test.
  std::memcpy(&s[0], &value, sizeof value);
  return s;
}

// Builds a whole header around the given version bytes: an 8-byte length, the 22 signature
// characters, the version, four type sizes and the int 1, which reveals the byte order. A two-byte
// version gives 8 + 22 + 2 + 4 + 4 = 40 bytes, a one-byte version 39.
std::string header_of_version(const std::string& version_bytes) {
  return bytes_of<std::uint64_t>(22) + "serialization::archive" + version_bytes +
         std::string{char(sizeof(int)), char(sizeof(long)), char(sizeof(float)), char(sizeof(double))} +
         bytes_of<int>(1);
}

// The explicit length 2 keeps the zero byte; built from the literal alone, the string would stop
// after the first byte.
const std::string current_header = header_of_version(std::string("\x14\x00", 2));

template <class... T>
std::string save_bare(const T&... values) {
  std::ostringstream out;
  {
    // With the header omitted the result holds the bytes of the values alone, which lets
    // FieldWidths compare single fields.
    binary_oarchive oa(out, quarn::archive::omit_header);
    (static_cast<void>(oa << values), ...);
  }
  return out.str();
}

// Saving no values must give exactly the header, and with the header omitted nothing at all.
TEST(BinaryFormat, HeaderIsFortyBytes) {
  const std::string empty = save_as<binary_format>();
  ASSERT_EQ(empty.size(), 40u);
  EXPECT_EQ(empty, current_header);
  EXPECT_EQ(save_bare(), "");
}

TEST(BinaryFormat, FieldWidths) {
  struct row {
    const char* what;
    std::string written;
    std::string expected;
  };
  const quarn_test::counted tracked;
  // Five bytes for a class that is not tracked: a zero tracking byte and the four-byte version 0.
  const std::string class_info = std::string(1, '\0') + bytes_of<std::uint32_t>(0);
  const row rows[] = {
      {"int", save_bare(int(-2)), bytes_of<int>(-2)},
      {"double", save_bare(0.5), bytes_of(0.5)},
      {"bool", save_bare(true, false), std::string("\x01\x00", 2)},
      {"char", save_bare('A'), "A"},
      {"empty string", save_bare(std::string()), bytes_of<std::uint64_t>(0)},
      {"string", save_bare(std::string("ab")), bytes_of<std::uint64_t>(2) + "ab"},
      {"wide string", save_bare(std::wstring(L"a")), bytes_of<std::uint64_t>(1) + bytes_of<std::uint32_t>('a')},
      // Class info of a tracked class: tracking byte, version (4), then the object id (4)
      // and its data; no class id before it.
      {"tracked object", save_bare(tracked),
       std::string("\x01", 1) + bytes_of<std::uint32_t>(0) + bytes_of<std::uint32_t>(0) + bytes_of<int>(0)},
      // A vector of int: class info (tracking, version), count (8), item version (4), then
      // the values as one block.
      {"vector<int>", save_bare(std::vector<int>{1, 2}),
       class_info + bytes_of<std::uint64_t>(2) + bytes_of<std::uint32_t>(0) + bytes_of<int>(1) + bytes_of<int>(2)},
      {"std::array", save_bare(std::array<short, 2>{{7, 8}}),
       class_info + bytes_of<std::uint64_t>(2) + bytes_of<short>(7) + bytes_of<short>(8)},
  };
  for (const row& r : rows) EXPECT_EQ(r.written, r.expected) << r.what;
}

TEST(BinaryFormat, ContiguousDataRoundTrips) {
  std::vector<double> values(static_cast<std::size_t>(quarn_test::scaled(200000)));
  // Each element differs from its neighbours, so a block that is shifted or partly repeated shows
  // up in the comparison.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.25 * static_cast<double>(i);
  const int plain[3] = {4, 5, 6};
  const std::vector<bool> bits{true, false, true};
  const std::string data = save_as<binary_format>(values, plain, bits);
  // The header takes 40 bytes. The doubles follow 5 bytes of class info, an 8-byte count and a
  // 4-byte item version. The built-in array has only an 8-byte count before its ints, and the
  // vector<bool> has class info, a count and one byte for each of its 3 bits.
  EXPECT_EQ(data.size(), 40 + 5 + 12 + values.size() * sizeof(double) + 8 + sizeof plain + 5 + 8 + 3);
  // Starts with an element in it, so the comparison below would also fail if loading appended to
  // the old content.
  std::vector<double> loaded{1.0};
  int loaded_plain[3] = {};
  std::vector<bool> loaded_bits;
  load_as<binary_format>(data, loaded, loaded_plain, loaded_bits);
  EXPECT_EQ(loaded, values);
  EXPECT_EQ(loaded_plain[2], 6);
  EXPECT_EQ(loaded_bits, bits);
  // The same through a stream that cannot tell its size.
  std::vector<double> piped;
  // Loads only the first of the three saved values; the rest of the data stays unread.
  quarn_test::load_from_pipe_as<binary_format>(data, piped);
  EXPECT_EQ(piped, values);
}

// A count far beyond the data takes no memory ahead of it and ends in a stream error.
TEST(BinaryFormat, HugeCountWithoutData) {
  const std::string data = current_header + bytes_of<std::uint64_t>(std::uint64_t(1) << 60) +
                           bytes_of<std::uint32_t>(0) + bytes_of<double>(1.0);
  for (const bool pipe : {false, true}) {
    std::vector<double> loaded;
    try {
      if (pipe) {
        quarn_test::load_from_pipe_as<binary_format>(data, loaded);
      } else {
        load_as<binary_format>(data, loaded);
      }
      // Reached only when the load returns; without this line a load that threw nothing would pass
      // the test.
      ADD_FAILURE() << "loaded";
    } catch (const archive_exception& e) {
      EXPECT_EQ(e.code, archive_exception::ex_input_stream_error);
    }
  }
}

// Archives stamped with older library versions: a one-byte version, one-byte class versions
// and four-byte counts.
TEST(BinaryFormat, OlderLibraryVersions) {
  struct row {
    std::string version_bytes;
    std::string class_version;
    std::string count;
  };
  // Each row pairs a version stamp with the field widths its data uses: stamp 5 goes with a
  // one-byte class version and a four-byte count, stamp 6 with two and eight bytes, stamp 2 with
  // four and four. Version 7 comes with a two-byte and a one-byte stamp, and both must load alike.
  const row rows[] = {
      {"\x05", std::string("\x00", 1), bytes_of<std::uint32_t>(2)},
      {std::string("\x06\x00", 2), std::string("\x00\x00", 2), bytes_of<std::uint64_t>(2)},
      {std::string("\x07\x00", 2), std::string("\x00", 1), bytes_of<std::uint64_t>(2)},
      {"\x07", std::string("\x00", 1), bytes_of<std::uint64_t>(2)},
      {std::string("\x08\x00", 2), bytes_of<std::uint32_t>(0), bytes_of<std::uint64_t>(2)},
      {"\x02", bytes_of<std::uint32_t>(0), bytes_of<std::uint32_t>(2)},
  };
  for (const row& r : rows) {
    // A tracked object (tracking, class version, object id, value), then a vector of int.
    const std::string data = header_of_version(r.version_bytes) + std::string("\x01", 1) + r.class_version +
                             bytes_of<std::uint32_t>(0) + bytes_of<int>(42) + std::string(1, '\0') + r.class_version + r.count + bytes_of<std::uint32_t>(0) +
                             bytes_of<int>(1) + bytes_of<int>(2);
    quarn_test::counted c;
    std::vector<int> v;
    load_as<binary_format>(data, c, v);
    EXPECT_EQ(c.value, 42);
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
  }
}

// Opens an archive on the data and returns the code it throws. ex_uninitialized stands for no
// exception, so callers check either outcome with one comparison; message is written only when an
// archive_exception was caught.
archive_exception::exception_code open_error(const std::string& data, std::string* message = nullptr) {
  try {
    std::istringstream in(data);
    binary_iarchive ia(in);
  } catch (const archive_exception& e) {
    if (message != nullptr) *message = e.what();
    return e.code;
  }
  return archive_exception::ex_uninitialized;
}

TEST(BinaryFormat, HeaderChecks) {
  struct row {
    const char* what;
    std::string data;
    archive_exception::exception_code code;
    const char* message;
  };
  std::string long_size = current_header;
  // Byte 33 is the size of long: 8 length bytes, 22 of signature and 2 of version put the size of
  // int at 32. The value 4 is a mismatch only where long is not four bytes wide.
  long_size[33] = 4;
  std::string other_endian = current_header;
  // Bytes 36 to 39 hold the int 1. 0x01000000 is the same number with its bytes reversed, as a
  // machine of the opposite byte order would store it.
  std::memcpy(&other_endian[36], bytes_of<int>(0x01000000).data(), 4);
  std::string other_signature = current_header;
  // Byte 8 is the first signature character; the length before it stays 22, so only the comparison
  // of the text can fail.
  other_signature[8] = 'S';
  // The version starts at byte 30, after 8 bytes of length and 22 of signature. So substr(30)
  // keeps everything from the version on, a cut to 30 bytes ends just before it, and a cut to 31
  // leaves one of its two bytes. The newer version, 0x15, is one above the current 0x14.
  const row rows[] = {
      {"size of long", long_size, archive_exception::ex_incompatible_native_format,
       "incompatible native format - size of long"},
      {"endianness", other_endian, archive_exception::ex_incompatible_native_format,
       "incompatible native format - endian setting"},
      {"signature", other_signature, archive_exception::ex_invalid_signature, "invalid signature"},
      {"longer signature", bytes_of<std::uint64_t>(23) + "serialization::archiveX" + current_header.substr(30),
       archive_exception::ex_invalid_signature, "invalid signature"},
      {"newer version", header_of_version(std::string("\x15\x00", 2)), archive_exception::ex_unsupported_version,
       "unsupported version"},
      // The end of the input where the version byte belongs is a stream error, not a version.
      {"no version", current_header.substr(0, 30), archive_exception::ex_input_stream_error,
       "input stream error-archive version at byte 30-the input ends there"},
      {"half a version", current_header.substr(0, 31), archive_exception::ex_input_stream_error,
       "input stream error-archive version at byte 30-the input ends at byte 31"},
  };
  for (const row& r : rows) {
    std::string message;
    EXPECT_EQ(open_error(r.data, &message), r.code) << r.what;
    EXPECT_EQ(message, r.message) << r.what;
  }
  // A header cut anywhere throws.
  for (std::size_t size = 0; size < current_header.size(); ++size) {
    EXPECT_NE(open_error(current_header.substr(0, size)), archive_exception::ex_uninitialized) << size;
  }
  // The uncut header opens, so the failures in the loop come from the cuts and not from the header
  // itself.
  EXPECT_EQ(open_error(current_header), archive_exception::ex_uninitialized);
}

TEST(BinaryFormat, StoredBoolIsZeroOrNot) {
  for (const char byte : {'\x00', '\x01', '\x02', '\xff'}) {
    std::istringstream in(std::string(1, byte));
    binary_iarchive ia(in, quarn::archive::omit_header);
    bool b = false;
    ia >> b;
    unsigned char stored;
    // Looks at the byte behind the bool. Testing b itself could not reliably show a wrongly stored
    // 2, because a bool holding anything but 0 or 1 has no defined value.
    std::memcpy(&stored, &b, 1);
    EXPECT_EQ(stored, byte == 0 ? 0 : 1) << int(byte);
  }
}

TEST(BinaryFormat, CStringsAreSizedAndChecked) {
  const std::string data = save_bare(std::string("four"));
  std::istringstream in(data);
  binary_iarchive ia(in, quarn::archive::omit_header);
  // Five characters are the exact fit for "four" and its terminating zero.
  char room[5] = "xxxx";
  ia.load(room);
  EXPECT_STREQ(room, "four");
  std::istringstream again(data);
  binary_iarchive short_ia(again, quarn::archive::omit_header);
  // One character short: the four letters would fit, the terminating zero would not.
  char little[4] = "abc";
  try {
    short_ia.load(little);
    ADD_FAILURE() << "loaded";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_array_size_too_short);
  }
  // The old content must survive, so the size has to be checked before anything is written to the
  // array.
  EXPECT_STREQ(little, "abc");
}

TEST(BinaryFormat, ClassNameTooLong) {
  // The name is as long as the buffer below, which leaves no room for a terminating zero.
  std::istringstream in(bytes_of<std::uint64_t>(128) + std::string(128, 'a'));
  binary_iarchive ia(in, quarn::archive::omit_header);
  char name[128];
  quarn::archive::class_name_type t(name);
  try {
    ia.load_override(t);
    ADD_FAILURE() << "loaded";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_class_name_too_long);
  }
}

// Inherits the default overflow(), which reports failure, and sets no put area, so no character
// can be written to it.
class failing_buffer : public std::streambuf {};

TEST(BinaryFormat, ShortWriteIsAnOutputError) {
  failing_buffer buffer;
  try {
    // The constructor already writes the header, so the error has to come from here without any
    // value being saved.
    binary_oarchive oa(buffer);
    ADD_FAILURE() << "wrote";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, archive_exception::ex_output_stream_error);
  }
}

}  // namespace
