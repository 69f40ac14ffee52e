/*
 * Tests the codec layer beneath the filters with hand-picked result codes and small buffers. One
 * group feeds codes to the static check functions and inspects the exceptions, their texts and the
 * constants. The other drives the base objects directly, starting with do_init and, where data
 * flows, going on through before and a codec step. Each of these tests builds its own base object,
 * so no codec state passes between them.
 */
#include <gtest/gtest.h>
#include <lzma.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <new>
#include <quarn/iostreams/filter/bzip2_core.hpp>
#include <quarn/iostreams/filter/gzip_core.hpp>
#include <quarn/iostreams/filter/lzma_core.hpp>
#include <quarn/iostreams/filter/zlib_core.hpp>
#include <quarn/iostreams/filter/zstd_core.hpp>
#include <string>
#include <vector>

namespace io = quarn::iostreams;

namespace {

enum class outcome { returns, bad_alloc, codec_error };

// Error is named by the caller, while Code is deduced from both arguments and must agree in them.
// An exception of another type escapes and fails the test.
template <class Error, class Code>
outcome check_outcome(void (*check)(Code), Code code) {
  try {
    check(code);
    return outcome::returns;
  } catch (const std::bad_alloc&) {
    return outcome::bad_alloc;
  } catch (const Error& e) {
    EXPECT_EQ(e.error(), code);
    EXPECT_EQ(e.code(), std::make_error_code(std::io_errc::stream));
    return outcome::codec_error;
  }
}

}  // namespace

TEST(CodecCheck, ZlibBzip2AndLzmaResultsMapToReturnBadAllocOrTheCodecError) {
  struct check_case {
    const char* codec;
    int code;
    outcome expected;
  };
  // The same number means different things to different codecs: -4 is an allocation failure for
  // zlib but a data error for bzip2, whose allocation failure is -3.
  const check_case cases[] = {
      {"zlib", 0, outcome::returns},       {"zlib", 1, outcome::returns},
      {"zlib", 2, outcome::codec_error},   {"zlib", -5, outcome::codec_error},
      {"zlib", -3, outcome::codec_error},  {"zlib", -4, outcome::bad_alloc},
      {"bzip2", 0, outcome::returns},      {"bzip2", 4, outcome::returns},
      {"bzip2", 2, outcome::returns},      {"bzip2", -3, outcome::bad_alloc},
      {"bzip2", -4, outcome::codec_error}, {"bzip2", -7, outcome::codec_error},
      {"lzma", 0, outcome::returns},       {"lzma", 1, outcome::returns},
      {"lzma", 2, outcome::codec_error},   {"lzma", 3, outcome::codec_error},
      {"lzma", 4, outcome::codec_error},   {"lzma", 5, outcome::bad_alloc},
      {"lzma", 9, outcome::codec_error},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.code));
    const std::string codec = c.codec;
    const outcome got = codec == "zlib"    ? check_outcome<io::zlib_error>(&io::zlib_error::check, c.code)
                        : codec == "bzip2" ? check_outcome<io::bzip2_error>(&io::bzip2_error::check, c.code)
                                           : check_outcome<io::lzma_error>(&io::lzma_error::check, c.code);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(CodecCheck, ErrorTexts) {
  // rfind with position 0 can only match at the start, so a result of 0 means that the text begins
  // with the prefix.
  EXPECT_EQ(std::string(io::zlib_error(-3).what()).rfind("zlib error", 0), 0u);
  EXPECT_EQ(std::string(io::bzip2_error(-4).what()).rfind("bzip2 error", 0), 0u);
  EXPECT_EQ(std::string(io::lzma_error(9).what()).rfind("lzma error", 0), 0u);
  EXPECT_EQ(std::string(io::gzip_error(io::gzip::bad_crc).what()).rfind("gzip error", 0), 0u);
  // Wrapping keeps two codes: error() tells that zlib failed, and zlib_error_code() still holds
  // zlib's own -3. A failure found by the gzip layer itself leaves the second at okay.
  const io::gzip_error from_zlib{io::zlib_error(-3)};
  EXPECT_EQ(from_zlib.error(), io::gzip::zlib_error);
  EXPECT_EQ(from_zlib.zlib_error_code(), -3);
  EXPECT_EQ(io::gzip_error(io::gzip::bad_header).zlib_error_code(), io::zlib::okay);
}

TEST(CodecCheck, ZstdThrowsExactlyForItsErrorResultsWithItsOwnName) {
  EXPECT_NO_THROW(io::zstd_error::check(0));
  EXPECT_NO_THROW(io::zstd_error::check(12345));
  // zstd returns an error as the negated enum value cast to size_t, which puts it at the very top
  // of the range, far above real sizes.
  const std::size_t corrupt = static_cast<std::size_t>(-ZSTD_error_corruption_detected);
  try {
    io::zstd_error::check(corrupt);
    FAIL() << "no exception";
  } catch (const io::zstd_error& e) {
    EXPECT_EQ(e.error(), corrupt);
    // The name comes first in this text, with no "zstd error" prefix like those of the other
    // codecs.
    EXPECT_EQ(std::string(e.what()).rfind(ZSTD_getErrorName(corrupt), 0), 0u);
  }
}

TEST(CodecConstants, ValuesAreTheCodecsOwn) {
  EXPECT_EQ(io::zlib::default_compression, -1);
  EXPECT_EQ(io::zlib::sync_flush, 2);
  EXPECT_EQ(io::zlib::buf_error, -5);
  EXPECT_EQ(io::bzip2::config_error, -9);
  EXPECT_EQ(io::bzip2::finish, 2);
  EXPECT_EQ(io::lzma::default_compression, 2);
  EXPECT_EQ(io::lzma::prog_error, 11);
  EXPECT_EQ(io::lzma::finish, 3);
  EXPECT_EQ(io::zstd::best_compression, 19u);
  EXPECT_EQ(io::zstd::run, 2);
}

TEST(Bzip2Base, EndCallsTheCodecOnceAndThenReportsOk) {
  io::detail::bzip2_base base{io::bzip2_params()};
  base.do_init(true, nullptr, nullptr, nullptr);
  EXPECT_TRUE(base.ready());
  EXPECT_EQ(base.end(true, std::nothrow), io::bzip2::ok);
  EXPECT_FALSE(base.ready());
  // The stream is no longer ready, so a repeated end must be harmless, both here and in the
  // throwing overload below.
  EXPECT_EQ(base.end(true, std::nothrow), io::bzip2::ok);
  EXPECT_NO_THROW(base.end(true));
}

TEST(Bzip2Base, CheckEndReportsAStepWithoutProgress) {
  io::detail::bzip2_base base{io::bzip2_params(false)};
  base.do_init(false, nullptr, nullptr, nullptr);
  char out[16];
  const char* in = "";
  char* dest = out;
  base.before(in, in, dest, out + sizeof out);
  EXPECT_EQ(base.decompress(), io::bzip2::ok);
  // The step reported ok, but in and dest still stand where before saw them: no input, free output
  // and no movement mean that the data ended early.
  EXPECT_EQ(base.check_end(in, dest), io::bzip2::unexpected_eof);
  base.end(false);
}

TEST(ZstdBase, FinishAfterTheEndReturnsStreamEndWithoutNewInput) {
  io::detail::zstd_base base;
  base.do_init(io::zstd_params(), true);
  std::vector<char> out(256);
  const char* in = "abc";
  char* dest = out.data();
  base.before(in, in + 3, dest, out.data() + out.size());
  // One call is enough: the 3 input bytes are consumed, and 256 bytes of output hold the whole
  // frame, so ZSTD_endStream leaves nothing to flush.
  EXPECT_EQ(base.deflate(io::zstd::finish), io::zstd::stream_end);
  base.after(in, dest, true);
  EXPECT_GT(dest - out.data(), 0);
  const char* none = in;
  char* again = dest;
  // An empty input range after the end must be answered from eof_ alone; a further ZSTD_endStream
  // would write an empty frame and move again past dest.
  base.before(none, none, again, out.data() + out.size());
  EXPECT_EQ(base.deflate(io::zstd::finish), io::zstd::stream_end);
  base.after(none, again, true);
  EXPECT_EQ(again, dest);  // nothing more written
}

TEST(LzmaBase, ThreadsZeroMeansTheProcessorCount) {
  io::detail::lzma_base base;
  base.do_init(io::lzma_params(1, 0), true);
  // lzma_cputhreads returns 0 when it cannot find the processor count, and one thread is expected
  // then.
  const std::uint32_t expected = lzma_cputhreads() == 0 ? 1 : lzma_cputhreads();
  EXPECT_EQ(base.threads(), expected);
  base.reset(true, false);
}

TEST(ZlibBase, TracksTheCrcOfWhatItConsumes) {
  io::detail::zlib_base base;
  io::zlib_params params;
  params.track_crc = true;
  base.do_init(params, true, nullptr, nullptr, nullptr);
  const std::string text = "123456789";
  std::vector<char> out(128);
  const char* in = text.data();
  char* dest = out.data();
  base.before(in, text.data() + text.size(), dest, out.data() + out.size());
  EXPECT_EQ(base.xdeflate(io::zlib::finish), io::zlib::stream_end);
  base.after(in, dest, true);
  // The CRC covers the nine plain bytes taken in, not the compressed output, so it does not depend
  // on the compression settings.
  EXPECT_EQ(base.crc(), 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(base.total_in(), 9u);
  base.reset(true, false);
}
