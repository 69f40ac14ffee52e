/*
 * Devices, single-device streams and filter chains are used here together, as a program would use
 * them. Data goes in through one interface and is checked through another, such as a string, a
 * vector or the file on disk. Output chains are destroyed or reset before their result is read,
 * because closing is what finishes the compressed data.
 */
#include <gtest/gtest.h>

#include <quarn/iostreams.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::read_file;
using iostreams_test::temp_dir;
using iostreams_test::write_file;

TEST(Devices, ArraySourceAndSinkCopy) {
  const char text[] = "array contents";
  char buffer[32] = {};
  io::array_sink sink(buffer, sizeof buffer);
  // The size without the terminating zero is 14. The sink is a named object because its count is
  // asked for afterwards.
  EXPECT_EQ(io::copy(io::array_source(text, sizeof text - 1), sink), 14);
  EXPECT_EQ(sink.written(), 14u);
  EXPECT_EQ(std::string(buffer, 14), "array contents");
  char small[4];
  // Fourteen bytes don't fit into four, and the copy reports that instead of stopping short
  // silently.
  EXPECT_THROW(io::copy(io::array_source(text, sizeof text - 1), io::array_sink(small, 4)),
               std::ios_base::failure);
}

TEST(Devices, FileSourceAndSinkThroughCopy) {
  temp_dir dir;
  const std::string data = iostreams_test::random_data(10000);
  write_file(dir.file("in"), data);
  EXPECT_EQ(io::copy(io::file_source(dir.file("in")), io::file_sink(dir.file("out"))), 10000);
  EXPECT_TRUE(read_file(dir.file("out")) == data);
  EXPECT_THROW(io::file_source(dir.file("missing")), std::ios_base::failure);
}

TEST(Stream, OverAFileDescriptorReadsWritesAndSeeks) {
  temp_dir dir;
  io::stream<io::file_descriptor> s(dir.file("f"), std::ios_base::in | std::ios_base::out |
                                                       std::ios_base::trunc);
  s << "hello world";
  // Reading follows writing with a seek between them, which puts the stream at the 'w'.
  s.seekg(6);
  std::string word;
  s >> word;
  EXPECT_EQ(word, "world");
  // Extracting the last word ran into the end of the file and set eofbit, with which the next
  // insertion would fail.
  s.clear();
  s.seekp(0);
  s << "HELLO";
  s.close();
  EXPECT_EQ(read_file(dir.file("f")), "HELLO world");
}

TEST(Stream, OverAMappedFileReadsLinesAndSeeks) {
  temp_dir dir;
  write_file(dir.file("f"), "first\nsecond\nthird\n");
  io::stream<io::mapped_file_source> in(dir.file("f"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
  // The loop ended on a failed getline, and seekg does nothing while failbit is set. Offset 6 is
  // just past "first" and its newline.
  in.clear();
  in.seekg(6);
  std::string word;
  in >> word;
  EXPECT_EQ(word, "second");
}

TEST(Stream, OverABackInserter) {
  std::vector<char> bytes;
  io::stream<io::back_insert_device<std::vector<char>>> out(bytes);
  out << 42 << ' ' << 3.5;
  // The characters may still sit in the stream's buffer; the flush brings them into the vector.
  out.flush();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "42 3.5");
}

TEST(Chain, FiltersStackAndStandardStreamsCloseIt) {
  std::ostringstream packed;
  {
    // Leaving the block closes the chain and writes the end of both compressed formats into
    // packed, so its string is taken afterwards.
    io::filtering_ostream out;
    out.push(io::zstd_compressor());
    out.push(io::gzip_compressor());  // compressing compressed data still round-trips
    out.push(packed);
    EXPECT_TRUE(out.is_complete());
    EXPECT_EQ(out.size(), 3u);
    out << "layered\n";
  }
  const std::string bytes = packed.str();
  std::istringstream source(bytes);
  io::filtering_istream in;
  // The filters are pushed in the same order as for writing. The data now comes from the far end,
  // so gzip is removed first and zstd last.
  in.push(io::zstd_decompressor());
  in.push(io::gzip_decompressor());
  in.push(source);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "layered");
  // Positions count from the first push, so 0 is the zstd filter, and asking for another type
  // there gives null.
  EXPECT_EQ(in.component<io::gzip_decompressor>(0), nullptr);
  EXPECT_NE(in.component<io::gzip_decompressor>(1), nullptr);
}

TEST(Chain, MisuseIsRefused) {
  io::filtering_istream in;
  EXPECT_THROW(in.pop(), std::logic_error);
  in.push(io::array_source("x", 1));
  // The device completed the chain, so nothing more can be pushed behind it.
  EXPECT_THROW(in.push(io::array_source("y", 1)), std::logic_error);
  char c = 0;
  in.get(c);
  EXPECT_EQ(c, 'x');
  in.reset();
  EXPECT_TRUE(in.empty());
  EXPECT_FALSE(in.get(c));  // an incomplete chain reads nothing
}

TEST(Chain, ErrorsReachTheCallerWithExceptionsEnabled) {
  const std::string junk = "this is not gzip data";
  io::filtering_istream in;
  in.push(io::gzip_decompressor());
  in.push(io::array_source(junk.data(), junk.size()));
  std::string line;
  // With the default mask the stream catches the filter's exception and leaves just badbit behind.
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_TRUE(in.bad());

  io::filtering_istream throwing;
  // With badbit in the mask the original exception is rethrown, so the caller sees gzip_error and
  // not a general stream failure.
  throwing.exceptions(std::ios_base::badbit);
  throwing.push(io::gzip_decompressor());
  throwing.push(io::array_source(junk.data(), junk.size()));
  EXPECT_THROW(std::getline(throwing, line), io::gzip_error);
}

TEST(Chain, MappedFileAsTheSourceOfADecompressor) {
  temp_dir dir;
  const std::string data = iostreams_test::text_data(20000);
  {
    io::filtering_ostream out;
    out.push(io::bzip2_compressor());
    out.push(io::file_descriptor_sink(dir.file("d.bz2")));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // The file must be complete before it is mapped below, as the mapping covers what the file
    // holds when it is opened.
    out.reset();
  }
  io::filtering_istream in;
  in.push(io::bzip2_decompressor());
  in.push(io::mapped_file_source(dir.file("d.bz2")));
  std::string out;
  io::copy(in, io::back_inserter(out));
  EXPECT_TRUE(out == data);
}
