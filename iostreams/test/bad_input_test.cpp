// Truncated, corrupted and hostile input ends in the codec's exception, never a crash, a hang
// or a silent wrong result.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "codecs.hpp"
#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::codec;
using iostreams_test::codecs;

namespace {

// Which exception the decompression threw: the codec's name, "none", or "other".
std::string thrown_by(const codec& c, const std::string& data, std::streamsize buffer = 4096) {
  try {
    iostreams_test::decompress(c, data, buffer);
  } catch (const io::gzip_error&) {
    return "gzip";
  } catch (const io::zlib_error&) {
    return "zlib";
  } catch (const io::bzip2_error&) {
    return "bzip2";
  } catch (const io::lzma_error&) {
    return "xz";
  } catch (const io::zstd_error&) {
    return "zstd";
  } catch (...) {
    return "other";
  }
  return "none";
}

std::string with_byte(std::string s, std::size_t at, unsigned char value) {
  s[at] = static_cast<char>(value);
  return s;
}

}  // namespace

class BadInput : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BadInput, TruncationAtEveryRegionIsAnError) {
  const codec& c = codecs()[GetParam()];
  const std::string packed = iostreams_test::compress(c, iostreams_test::text_data(20000));
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}, packed.size() / 2,
                          packed.size() - 5, packed.size() - 1}) {
    if (std::string(c.name) != "zstd" || cut != 0) {  // zstd: no frame at all is no data
      SCOPED_TRACE(cut);
      for (std::streamsize buffer : {std::streamsize{1}, std::streamsize{4096}})
        EXPECT_EQ(thrown_by(c, packed.substr(0, cut), buffer), c.name);
    }
  }
}

TEST_P(BadInput, CorruptionIsAnError) {
  const codec& c = codecs()[GetParam()];
  const std::string packed = iostreams_test::compress(c, iostreams_test::text_data(20000));
  // Bytes well inside the compressed body, where every format checks its data.
  for (std::size_t at : {packed.size() / 3, packed.size() / 2, packed.size() - 6}) {
    SCOPED_TRACE(at);
    const std::string damaged =
        with_byte(packed, at, static_cast<unsigned char>(packed[at]) ^ 0x55);
    EXPECT_EQ(thrown_by(c, damaged), c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, BadInput, ::testing::Range<std::size_t>(0, 5),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                           return std::string(codecs()[p.param].name);
                         });

TEST(GzipBadInput, TrailerMismatchesAreGzipErrors) {
  const codec& gzip = codecs()[0];
  const std::string packed = iostreams_test::compress(gzip, "some data to check");
  const std::size_t crc_at = packed.size() - 8;
  const std::size_t length_at = packed.size() - 4;
  struct trailer_case {
    std::size_t at;
    int value;
  };
  for (trailer_case t : {trailer_case{crc_at, io::gzip::bad_crc},
                         trailer_case{length_at, io::gzip::bad_length}}) {
    try {
      iostreams_test::decompress(gzip, with_byte(packed, t.at, static_cast<unsigned char>(packed[t.at]) ^ 1));
      ADD_FAILURE() << "no exception";
    } catch (const io::gzip_error& e) {
      EXPECT_EQ(e.error(), t.value);
    }
  }
}

TEST(GzipBadInput, AHugeFileNameStopsAtTheCap) {
  // A header announcing a name, then 4 GB of name bytes would follow: reading stops at the cap.
  std::string header = {'\x1f', '\x8b', 8, 8, 0, 0, 0, 0, 0, 3};
  header += std::string(io::gzip::max_field_length + 100, 'n');
  EXPECT_EQ(thrown_by(codecs()[0], header), "gzip");
}

TEST(GzipBadInput, TrailingGarbageAfterAMemberIsAnError) {
  const codec& gzip = codecs()[0];
  EXPECT_EQ(thrown_by(gzip, iostreams_test::compress(gzip, "abc") + "garbage"), "gzip");
}

TEST(ZstdBadInput, AFrameCutShortIsAnErrorNotAnEnd) {
  const codec& zstd = codecs()[4];
  const std::string packed = iostreams_test::compress(zstd, iostreams_test::text_data(5000));
  for (std::size_t keep = 1; keep < packed.size(); keep += packed.size() / 7 + 1) {
    SCOPED_TRACE(keep);
    EXPECT_EQ(thrown_by(zstd, packed.substr(0, keep)), "zstd");
  }
}

TEST(LzmaBadInput, AStreamNeedingMoreThanTheMemoryLimitIsRefused) {
  const codec& xz = codecs()[3];
  std::string packed = iostreams_test::compress(xz, "small");
  // The block header (after the 12-byte stream header) holds the LZMA2 dictionary size code in
  // its filter properties; raise it to 1.5 GiB and fix the header's CRC-32.
  const std::size_t block = 12;
  const std::size_t header_size = (static_cast<unsigned char>(packed[block]) + 1) * 4;
  const std::size_t props = packed.find(std::string("\x21\x01", 2), block);
  ASSERT_LT(props, block + header_size);
  packed[props + 2] = 38;  // 2^(38/2 + 12) * 1.5 bytes
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(packed.data() + block),
                          static_cast<uInt>(header_size - 4));
  for (int i = 0; i < 4; ++i)
    packed[block + header_size - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  try {
    iostreams_test::decompress(xz, packed);
    ADD_FAILURE() << "no exception";
  } catch (const io::lzma_error& e) {
    EXPECT_EQ(e.error(), 6);  // liblzma's memory-limit error
  }
}

TEST(Bzip2BadInput, ADamagedBlockIsAnError) {
  const codec& bzip2 = codecs()[2];
  const std::string packed = iostreams_test::compress(bzip2, iostreams_test::random_data(3000));
  // Just past the stream header and the block magic: the block's CRC field and data.
  try {
    iostreams_test::decompress(bzip2, with_byte(packed, 14, static_cast<unsigned char>(packed[14]) ^ 0xFF));
    ADD_FAILURE() << "no exception";
  } catch (const io::bzip2_error& e) {
    EXPECT_EQ(e.error(), io::bzip2::data_error);
  }
}

// A few kilobytes that expand to many megabytes, read into a bounded sink: the copy stops with
// an error when the sink is full instead of growing without bound.
TEST(Bomb, ABoundedSinkStopsADecompressionBomb) {
  for (const codec& c : codecs()) {
    SCOPED_TRACE(c.name);
    const std::string bomb = iostreams_test::compress(c, std::string(8 << 20, '\0'));
    ASSERT_LT(bomb.size(), 512u * 1024);
    std::vector<char> bounded(64 * 1024);
    io::filtering_istream in;
    c.push_decompressor(in, 4096);
    in.push(io::array_source(bomb.data(), bomb.size()));
    io::array_sink sink(bounded.data(), bounded.size());
    EXPECT_THROW(io::copy(in, sink), std::ios_base::failure);
    EXPECT_EQ(sink.written(), bounded.size());
  }
}
