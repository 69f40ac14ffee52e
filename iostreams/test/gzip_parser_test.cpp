/*
 * Hand-built byte strings are fed one byte at a time to the gzip header and footer parsers, which
 * are then asked for their fields, their completion state or the error they threw. No compressed
 * data is involved, so a failure here points at the parsing of the framing alone.
 */
#include <gtest/gtest.h>

#include <quarn/iostreams/filter/gzip_core.hpp>
#include <string>

namespace io = quarn::iostreams;

namespace {

// Built from numbers because the data holds zero bytes, at which a plain string literal would be
// cut off, and values above 127 such as 0x8B.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Feeds bytes until the header completes; the number fed.
std::size_t feed(io::detail::gzip_header& h, const std::string& data) {
  // The completion test runs before a byte is taken, so n ends as the exact length of the header.
  std::size_t n = 0;
  while (n < data.size() && !h.done()) h.process(data[n++]);
  return n;
}

// Zero stands for no error, which also covers data that ends before the header is complete.
int gzip_error_of(const std::string& data) {
  io::detail::gzip_header h;
  try {
    feed(h, data);
  } catch (const io::gzip_error& e) {
    return e.error();
  }
  return 0;
}

}  // namespace

TEST(GzipHeader, FieldsAndCompletionPoint) {
  struct header_case {
    const char* name;
    std::string data;  // a complete header followed by one byte of body
    std::string file_name;
    std::string comment;
    // Wide enough for the unsigned 32-bit time: the bytes FF FF FF 80 must read as 2164260863, not
    // as a negative number.
    std::int64_t mtime;
    int os;
  };
  // The optional parts follow the ten fixed bytes in the order extra field, name, comment, header
  // crc. The extra field has a two-byte length, low byte first, so 3, 0 skips three bytes.
  const header_case cases[] = {
      {"mandatory ten bytes", bytes({0x1F, 0x8B, 8, 0, 1, 2, 3, 4, 0, 3, 0xAA}), "", "",
       0x04030201, 3},
      {"name and comment", bytes({0x1F, 0x8B, 8, 8 | 16, 0, 0, 0, 0, 0, 255}) + "a.txt" +
                               std::string(1, '\0') + "hi" + std::string(1, '\0') + "X",
       "a.txt", "hi", 0, 255},
      {"empty extra field then name", bytes({0x1F, 0x8B, 8, 4 | 8, 0, 0, 0, 0, 0, 3, 0, 0}) +
                                          "n" + std::string(1, '\0') + "X",
       "n", "", 0, 3},
      {"extra field skipped", bytes({0x1F, 0x8B, 8, 4, 0, 0, 0, 0, 0, 3, 3, 0, 'a', 'b', 'c', 'X'}),
       "", "", 0, 3},
      {"header crc consumed unchecked",
       bytes({0x1F, 0x8B, 8, 2, 0, 0, 0, 0, 0, 3, 0x12, 0x34, 'X'}), "", "", 0, 3},
      {"mtime above 2^31", bytes({0x1F, 0x8B, 8, 0, 0xFF, 0xFF, 0xFF, 0x80, 0, 3, 'X'}), "", "",
       0x80FFFFFFLL, 3},
      {"every field", bytes({0x1F, 0x8B, 8, 2 | 4 | 8 | 16, 0, 0, 0, 0, 0, 3, 1, 0, 9}) + "n" +
                          std::string(1, '\0') + "c" + std::string(1, '\0') + bytes({0, 0, 'X'}),
       "n", "c", 0, 3},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(c.name);
    io::detail::gzip_header h;
    // The body byte must stay unread: the first case has 11 bytes and completes after 10. One byte
    // too many here would be missing from the compressed data.
    EXPECT_EQ(feed(h, c.data), c.data.size() - 1);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(h.file_name(), c.file_name);
    EXPECT_EQ(h.comment(), c.comment);
    EXPECT_EQ(h.mtime(), c.mtime);
    EXPECT_EQ(h.os(), c.os);
    h.process('\x55');  // bytes after completion are ignored
    EXPECT_TRUE(h.done());
    h.reset();
    EXPECT_FALSE(h.done());
    EXPECT_EQ(h.file_name(), "");
  }
}

TEST(GzipHeader, BadHeadersThrowGzipErrorWithTheirValue) {
  struct error_case {
    const char* name;
    std::string data;
    int value;
  };
  // There is no terminator, so the error has to come from the length. One character fewer is
  // accepted, as the last case shows.
  const std::string long_name = bytes({0x1F, 0x8B, 8, 8, 0, 0, 0, 0, 0, 3}) +
                                std::string(io::gzip::max_field_length + 1, 'n');
  const std::string long_comment = bytes({0x1F, 0x8B, 8, 16, 0, 0, 0, 0, 0, 3}) +
                                   std::string(io::gzip::max_field_length + 1, 'c');
  const error_case cases[] = {
      {"first magic", bytes({0x1E}), io::gzip::bad_header},
      {"second magic", bytes({0x1F, 0x8C}), io::gzip::bad_header},
      {"method", bytes({0x1F, 0x8B, 7}), io::gzip::bad_method},
      {"reserved flag", bytes({0x1F, 0x8B, 8, 0x20}), io::gzip::bad_header},
      {"name too long", long_name, io::gzip::bad_header},
      {"comment too long", long_comment, io::gzip::bad_header},
      {"longest name accepted", long_name.substr(0, long_name.size() - 1), 0},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gzip_error_of(c.data), c.value);
  }
}

TEST(GzipFooter, ReadsCrcAndLengthLittleEndian) {
  io::detail::gzip_footer f;
  // Eight footer bytes and one extra that must not disturb the result. The four bytes 09 00 00 80
  // give 0x80000009, so the top bit must survive without sign extension.
  const std::string data = bytes({0x26, 0x39, 0xF4, 0xCB, 0x09, 0x00, 0x00, 0x80, 0x77});
  for (char c : data) f.process(c);
  EXPECT_TRUE(f.done());
  EXPECT_EQ(f.crc(), 0xCBF43926u);
  EXPECT_EQ(f.uncompressed_size(), 0x80000009u);
  f.reset();
  EXPECT_FALSE(f.done());
  EXPECT_EQ(f.crc(), 0u);
}
