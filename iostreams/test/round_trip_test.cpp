/*
 * Data is compressed and decompressed again with a range of buffer sizes, and the result must
 * equal the input. The parameter is an index into codecs(), so the same tests run once per codec.
 * Small buffers force the filters to stop and resume in the middle of their work, where state is
 * easily lost.
 */
#include <gtest/gtest.h>

#include <string>

#include "codecs.hpp"
#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::codec;
using iostreams_test::codecs;

namespace {

struct data_case {
  const char* name;
  std::string data;
};

// Built on the first call and shared afterwards, so the larger sets are generated once.
const std::vector<data_case>& data_sets() {
  static const std::vector<data_case> sets = {
      {"empty", ""},
      {"one byte", "x"},
      {"tiny", "hello, world\n"},
      {"compressible", iostreams_test::text_data(48 * 1024)},
      {"incompressible", iostreams_test::random_data(12 * 1024)},
  };
  return sets;
}

// Filter buffer sizes: 1 moves a single byte through the codec per step.
const std::streamsize buffer_sizes[] = {1, 13, 4096, 65536};

}  // namespace

class RoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RoundTrip, EveryDataSetThroughEveryPairingOfBufferSizes) {
  const codec& c = codecs()[GetParam()];
  // A small set runs through 4 times 4 pairings. The two sets above 4096 bytes skip size 1 on both
  // sides and run through 3 times 3.
  for (const data_case& d : data_sets()) {
    for (std::streamsize writer : buffer_sizes) {
      // One-byte steps over the large sets only where the other side is large, to keep the
      // suite fast.
      if (writer == 1 && d.data.size() > 4096) continue;
      const std::string compressed = iostreams_test::compress(c, d.data, writer);
      for (std::streamsize reader : buffer_sizes) {
        if (reader == 1 && d.data.size() > 4096) continue;
        SCOPED_TRACE(std::string(d.name) + " writer " + std::to_string(writer) + " reader " +
                     std::to_string(reader));
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print kilobytes of binary data.
        EXPECT_TRUE(iostreams_test::decompress(c, compressed, reader) == d.data);
      }
    }
  }
}

TEST_P(RoundTrip, OneByteStepsOverLargerData) {
  const codec& c = codecs()[GetParam()];
  // Text followed by random bytes makes one stream change from compressible to incompressible data
  // along the way.
  const std::string data = iostreams_test::text_data(20000) + iostreams_test::random_data(3000);
  const std::string compressed = iostreams_test::compress(c, data, 1);
  EXPECT_TRUE(iostreams_test::decompress(c, compressed, 1) == data);
}

// Decompressing while writing: the decompressor in an output chain.
TEST_P(RoundTrip, DecompressorsWorkInOutputChains) {
  const codec& c = codecs()[GetParam()];
  const std::string data = iostreams_test::text_data(30000);
  const std::string compressed = iostreams_test::compress(c, data);
  for (std::streamsize buffer : {std::streamsize{7}, std::streamsize{4096}}) {
    std::string out;
    io::filtering_ostream os;
    c.push_output_decompressor(os, buffer);
    os.push(io::back_inserter(out));
    // The pieces ignore the structure of the compressed data, so headers and blocks may be split
    // between writes. The last piece is shorter: 250 bytes would go out as 100, 100 and 50.
    for (std::size_t i = 0; i < compressed.size(); i += 100)
      os.write(compressed.data() + i,
               static_cast<std::streamsize>(std::min<std::size_t>(100, compressed.size() - i)));
    // Closes the chain and pushes what is still buffered into out, so it has to come before the
    // comparison.
    os.reset();
    EXPECT_TRUE(out == data);
  }
}

// Range leaves out its end, so the indices are 0 to 4. A further codec is tested only once this
// bound is raised, and a shorter table would be read out of range.
INSTANTIATE_TEST_SUITE_P(Codecs, RoundTrip, ::testing::Range<std::size_t>(0, 5),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                           // The name becomes part of the test name, so it must be unique and hold
                           // only letters, digits and underscores.
                           return std::string(codecs()[p.param].name);
                         });
