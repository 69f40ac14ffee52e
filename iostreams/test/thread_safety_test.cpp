// Streams in several threads at once, each with filters and devices of its own (the xz
// compressor running liblzma's worker threads besides), and one read-only mapping whose
// copies are read and let go in several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <quarn/iostreams/device/file.hpp>
#include <quarn/iostreams/device/mapped_file.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>
#include <string>
#include <vector>

#include "codecs.hpp"
#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::codecs;

namespace {

TEST(StreamsInThreads, EveryCodecRoundTripsInItsOwnChainsInSeveralThreadsAtOnce) {
  const std::string data = iostreams_test::text_data(64 * 1024) + iostreams_test::random_data(8 * 1024);
  const iostreams_test::temp_dir dir;
  const int thread_count = 2 * static_cast<int>(codecs().size());
  const int rounds = quarn_test::scaled(3);
  quarn_test::run_together(thread_count, [&](int index) {
    const iostreams_test::codec& c = codecs()[static_cast<std::size_t>(index) % codecs().size()];
    SCOPED_TRACE(c.name);
    const std::string file = dir.file(std::to_string(index));
    for (int round = 0; round < rounds; ++round) {
      const std::string compressed = iostreams_test::compress(c, data);
      {
        io::filtering_ostream out;
        out.push(io::file_sink(file, std::ios_base::binary));
        out.write(compressed.data(), static_cast<std::streamsize>(compressed.size()));
      }
      io::filtering_istream in;
      c.push_decompressor(in, 4096);
      in.push(io::file_source(file, std::ios_base::binary));
      const std::string back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_TRUE(back == data);
    }
  });
}

// Copies of one mapping share it; each thread reads the bytes through its own copy and lets it
// go, and whichever lets go last unmaps the file.
TEST(SharedMapping, CopiesOfAReadOnlyMappingAreReadAndReleasedInSeveralThreads) {
  const std::string data = iostreams_test::random_data(256 * 1024);
  const iostreams_test::temp_dir dir;
  const std::string file = dir.file("mapped");
  iostreams_test::write_file(file, data);
  constexpr int thread_count = 4;
  const int rounds = quarn_test::scaled(20);
  for (int round = 0; round < rounds; ++round) {
    std::vector<io::mapped_file_source> copies(thread_count, io::mapped_file_source(file));
    quarn_test::run_together(thread_count, [&](int index) {
      const io::mapped_file_source mine = std::move(copies[static_cast<std::size_t>(index)]);
      ASSERT_EQ(mine.size(), data.size());
      EXPECT_TRUE(std::equal(mine.begin(), mine.end(), data.begin()));
    });
  }
}

}  // namespace
