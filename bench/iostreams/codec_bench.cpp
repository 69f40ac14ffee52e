// Compressing and decompressing through our filtering streams against the codec's own
// streaming API called directly on the same buffers, with the same settings: the floor.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <quarn/iostreams/device/array.hpp>
#include <quarn/iostreams/device/back_inserter.hpp>
#include <quarn/iostreams/filter/bzip2.hpp>
#include <quarn/iostreams/filter/gzip.hpp>
#include <quarn/iostreams/filter/lzma.hpp>
#include <quarn/iostreams/filter/zstd.hpp>
#include <quarn/iostreams/filtering_stream.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_data.hpp"

namespace io = quarn::iostreams;
using iostreams_bench::chunk;
using iostreams_bench::mixed_data;

namespace {

// Ours, writing: the input in chunks into a filtering_ostream ending in a string.
template <class Compressor>
std::string ours_compress(const std::string& data, const Compressor& compressor) {
  std::string out;
  io::filtering_ostream os;
  // Order matters: the filter goes in first and the string sink last, so what is written to the
  // stream passes through the compressor before it reaches out.
  os.push(compressor);
  os.push(io::back_inserter(out));
  for (std::size_t i = 0; i < data.size(); i += chunk)
    os.write(data.data() + i, static_cast<std::streamsize>(std::min(chunk, data.size() - i)));
  // A compressor can write its final block and trailer only when it knows the input has ended, so
  // the chain is taken down before out is returned.
  os.reset();
  return out;
}

// Ours, reading: chunks from a filtering_istream over the compressed bytes.
template <class Decompressor>
std::string ours_decompress(const std::string& packed, const Decompressor& decompressor) {
  std::string out;
  io::filtering_istream in;
  in.push(decompressor);
  in.push(io::array_source(packed.data(), packed.size()));
  std::vector<char> buffer(chunk);
  // A read that hits the end part-way sets the fail state but still delivers bytes, so gcount()
  // keeps that last piece. With 100000 bytes the reads give 65536 and then 34464; the third gives
  // 0 and ends the loop. An exact multiple of the chunk size ends the same way, on an empty read.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    out.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  return out;
}

// Runs step(in, in_size, out, out_size, finishing) -> (consumed, produced, done) over chunks.
template <class Step>
std::string drive(const std::string& data, Step step) {
  std::string out;
  std::vector<char> buffer(chunk);
  std::size_t pos = 0;
  for (;;) {
    // Once the input is used up this is 0, and the step is still called, with no input, so that
    // the codec can empty what it holds. Only done ends the loop.
    const std::size_t in_size = std::min(chunk, data.size() - pos);
    // True as soon as at most one chunk is left, and it stays true because pos never goes back.
    // For 8 MiB that is from pos 8323072 on. The codecs rely on this: once told to finish, they
    // must be told so again on each call until they report the end.
    const bool finishing = pos + in_size == data.size();
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const bool done =
        step(data.data() + pos, in_size, buffer.data(), buffer.size(), finishing, consumed, produced);
    out.append(buffer.data(), produced);
    // Moves on only by what the codec took. Input left over because the output buffer filled up is
    // offered again at the start of the next step.
    pos += consumed;
    if (done) return out;
  }
}

std::string zlib_gzip_compress(const std::string& data) {
  // Zeroing leaves the allocator hooks null, which makes zlib use its default allocation
  // functions.
  z_stream s{};
  // Level 6 matches the gzip_params(6) given to our compressor. Window bits of 15 select a 32 KiB
  // window, and adding 16 asks for a gzip header and trailer instead of the zlib ones.
  deflateInit2(&s, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The stream is captured by reference, so its state carries over from chunk to chunk; only the
  // four buffer fields are set afresh for each step.
  std::string out = drive(data, [&](const char* in, std::size_t n, char* o, std::size_t m,
                                    bool finishing, std::size_t& used, std::size_t& made) {
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    s.avail_in = static_cast<uInt>(n);
    s.next_out = reinterpret_cast<Bytef*>(o);
    s.avail_out = static_cast<uInt>(m);
    // With Z_FINISH, Z_OK means that the output buffer was too small for the rest, so the result
    // counts as not done and drive calls again with an empty buffer.
    const int r = deflate(&s, finishing ? Z_FINISH : Z_NO_FLUSH);
    // zlib counts both avail fields down, so the difference from the starting size is what this
    // call consumed or produced.
    used = n - s.avail_in;
    made = m - s.avail_out;
    return r == Z_STREAM_END;
  });
  deflateEnd(&s);
  return out;
}

std::string zlib_gzip_decompress(const std::string& data) {
  z_stream s{};
  // Adding 16 here makes inflate accept gzip framing only, matching what zlib_gzip_compress
  // writes.
  inflateInit2(&s, 15 + 16);
  // The finishing flag is left unnamed because the compressed data marks its own end; inflate
  // reports it after checking the trailer.
  std::string out = drive(data, [&](const char* in, std::size_t n, char* o, std::size_t m, bool,
                                    std::size_t& used, std::size_t& made) {
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    s.avail_in = static_cast<uInt>(n);
    s.next_out = reinterpret_cast<Bytef*>(o);
    s.avail_out = static_cast<uInt>(m);
    const int r = inflate(&s, Z_NO_FLUSH);
    // Z_BUF_ERROR, meaning no progress was possible, also lands here, so input that stops too
    // early throws instead of looping for ever.
    if (r != Z_OK && r != Z_STREAM_END) throw std::runtime_error("inflate");
    used = n - s.avail_in;
    made = m - s.avail_out;
    return r == Z_STREAM_END;
  });
  inflateEnd(&s);
  return out;
}

std::string bz2_compress(const std::string& data) {
  bz_stream s{};
  // Block size 9 means 900000-byte blocks, the largest bzip2 has; 0 keeps the library quiet, and
  // 30 is its usual work factor for repetitive input.
  BZ2_bzCompressInit(&s, 9, 0, 30);
  std::string out = drive(data, [&](const char* in, std::size_t n, char* o, std::size_t m,
                                    bool finishing, std::size_t& used, std::size_t& made) {
    s.next_in = const_cast<char*>(in);
    s.avail_in = static_cast<unsigned>(n);
    s.next_out = o;
    s.avail_out = static_cast<unsigned>(m);
    // BZ_FINISH returns BZ_FINISH_OK while output is still pending. libbz2 requires the input
    // count to stay unchanged between such calls apart from what it consumed itself, and drive's
    // resubmitting of the exact remainder satisfies that.
    const int r = BZ2_bzCompress(&s, finishing ? BZ_FINISH : BZ_RUN);
    used = n - s.avail_in;
    made = m - s.avail_out;
    return r == BZ_STREAM_END;
  });
  BZ2_bzCompressEnd(&s);
  return out;
}

std::string bz2_decompress(const std::string& data) {
  bz_stream s{};
  // The last 0 selects the normal decompression method rather than the slower one that saves
  // memory.
  BZ2_bzDecompressInit(&s, 0, 0);
  std::string out = drive(data, [&](const char* in, std::size_t n, char* o, std::size_t m, bool,
                                    std::size_t& used, std::size_t& made) {
    s.next_in = const_cast<char*>(in);
    s.avail_in = static_cast<unsigned>(n);
    s.next_out = o;
    s.avail_out = static_cast<unsigned>(m);
    // Takes no action argument: the end is found in the data, so the finishing flag goes unused
    // here too.
    const int r = BZ2_bzDecompress(&s);
    if (r != BZ_OK && r != BZ_STREAM_END) throw std::runtime_error("BZ2_bzDecompress");
    used = n - s.avail_in;
    made = m - s.avail_out;
    return r == BZ_STREAM_END;
  });
  BZ2_bzDecompressEnd(&s);
  return out;
}

// Serves both directions, because liblzma runs encoders and decoders through the same lzma_code
// call. The init callback decides which one the stream becomes and throws if it can't be set up.
template <class Init>
std::string lzma_run(const std::string& data, Init init) {
  lzma_stream s = LZMA_STREAM_INIT;
  init(s);
  std::string out = drive(data, [&](const char* in, std::size_t n, char* o, std::size_t m,
                                    bool finishing, std::size_t& used, std::size_t& made) {
    s.next_in = reinterpret_cast<const std::uint8_t*>(in);
    s.avail_in = n;
    s.next_out = reinterpret_cast<std::uint8_t*>(o);
    s.avail_out = m;
    // LZMA_FINISH matters for decoding too: a decoder that accepts concatenated streams can't
    // report the end until it knows that no further stream will follow.
    const lzma_ret r = lzma_code(&s, finishing ? LZMA_FINISH : LZMA_RUN);
    // Exceeding the decoder's memory limit, damaged data and repeated calls without progress all
    // come back as other codes and throw.
    if (r != LZMA_OK && r != LZMA_STREAM_END) throw std::runtime_error("lzma_code");
    used = n - s.avail_in;
    made = m - s.avail_out;
    return r == LZMA_STREAM_END;
  });
  lzma_end(&s);
  return out;
}

std::string xz_compress(const std::string& data) {
  return lzma_run(data, [](lzma_stream& s) {
    lzma_mt options{};
    options.threads = 1;
    // In milliseconds. After this long lzma_code may return LZMA_OK without having filled the
    // output, which drive handles because it advances by the reported counts, not by full buffers.
    options.timeout = 1000;
    // No filter chain is given, since the zeroed options leave that pointer null, so the encoder
    // takes its settings from this preset.
    options.preset = 2;
    options.check = LZMA_CHECK_CRC32;
    if (lzma_stream_encoder_mt(&s, &options) != LZMA_OK) throw std::runtime_error("encoder");
  });
}

std::string xz_decompress(const std::string& data) {
  return lzma_run(data, [](lzma_stream& s) {
    // The limit is 100 MiB, or 104857600 bytes, of decoder memory. The flag lets several streams
    // stand back to back in one input.
    if (lzma_stream_decoder(&s, 100u << 20, LZMA_CONCATENATED) != LZMA_OK)
      throw std::runtime_error("decoder");
  });
}

std::string zstd_compress_direct(const std::string& data) {
  ZSTD_CStream* s = ZSTD_createCStream();
  ZSTD_initCStream(s, 3);
  std::string out = drive(data, [&](const char* in, std::size_t n, char* o, std::size_t m,
                                    bool finishing, std::size_t& used, std::size_t& made) {
    ZSTD_inBuffer input{in, n, 0};
    ZSTD_outBuffer output{o, m, 0};
    bool done = false;
    // Skipped on the calls that come after the input has run out, when the frame is already being
    // ended and only ZSTD_endStream has work left.
    if (n != 0) ZSTD_compressStream(s, &output, &input);
    // The frame may be closed only after the whole last chunk has been taken. ZSTD_endStream
    // returns how much is still waiting to be flushed, so anything but 0 means another step with a
    // fresh output buffer.
    if (finishing && input.pos == input.size) done = ZSTD_endStream(s, &output) == 0;
    used = input.pos;
    made = output.pos;
    return done;
  });
  ZSTD_freeCStream(s);
  return out;
}

std::string zstd_decompress_direct(const std::string& data) {
  ZSTD_DStream* s = ZSTD_createDStream();
  ZSTD_initDStream(s);
  // Holds the decoder's latest return value, where 0 means that a frame is fully decoded and
  // flushed. It starts nonzero because nothing has been decoded yet.
  std::size_t last = 1;
  std::string out = drive(data, [&](const char* in, std::size_t n, char* o, std::size_t m,
                                    bool finishing, std::size_t& used, std::size_t& made) {
    ZSTD_inBuffer input{in, n, 0};
    ZSTD_outBuffer output{o, m, 0};
    last = ZSTD_decompressStream(s, &output, &input);
    if (ZSTD_isError(last)) throw std::runtime_error("ZSTD_decompressStream");
    used = input.pos;
    made = output.pos;
    // All three conditions are needed. A 0 alone could be the end of one frame with more input
    // behind it, and consumed input alone could leave decoded bytes waiting inside the decoder for
    // the next output buffer.
    return finishing && input.pos == input.size && last == 0;
  });
  ZSTD_freeDStream(s);
  return out;
}

template <class F>
void run(benchmark::State& state, F f) {
  for (auto _ : state) benchmark::DoNotOptimize(f());
  // Throughput is counted in uncompressed bytes in both directions, so compression and
  // decompression rates can be compared and don't depend on the compression ratio.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mixed_data().size()));
}

// The packed inputs are made by the codec libraries, not by our streams, and both decompression
// cases read the same string. This one is first built by check_round_trips, before any timing.
const std::string& packed_gzip() {
  static const std::string s = zlib_gzip_compress(mixed_data());
  return s;
}
const std::string& packed_bzip2() {
  static const std::string s = bz2_compress(mixed_data());
  return s;
}
const std::string& packed_xz() {
  static const std::string s = xz_compress(mixed_data());
  return s;
}
const std::string& packed_zstd() {
  static const std::string s = zstd_compress_direct(mixed_data());
  return s;
}

// Runs during static initialisation, so an exception from here ends the program before any
// benchmark starts. It covers gzip packed and unpacked by our streams, zlib's own round trip, and
// one zstd frame from libzstd decoded by both sides.
void check_round_trips() {
  const std::string& d = mixed_data();
  if (ours_decompress(ours_compress(d, io::gzip_compressor(io::gzip_params(6))), io::gzip_decompressor()) != d ||
      ours_decompress(packed_zstd(), io::zstd_decompressor()) != d ||
      zlib_gzip_decompress(packed_gzip()) != d || zstd_decompress_direct(packed_zstd()) != d)
    throw std::runtime_error("benchmark codecs disagree");
}

// The lambda builds a new compressor and chain on each iteration, so setup counts as part of the
// time, just as the direct case pays for deflateInit2 and deflateEnd.
void gzip_compress_ours(benchmark::State& st) {
  run(st, [] { return ours_compress(mixed_data(), io::gzip_compressor(io::gzip_params(6))); });
}
void gzip_compress_direct(benchmark::State& st) { run(st, [] { return zlib_gzip_compress(mixed_data()); }); }
void gzip_decompress_ours(benchmark::State& st) {
  run(st, [] { return ours_decompress(packed_gzip(), io::gzip_decompressor()); });
}
void gzip_decompress_direct(benchmark::State& st) { run(st, [] { return zlib_gzip_decompress(packed_gzip()); }); }
void bzip2_compress_ours(benchmark::State& st) {
  run(st, [] { return ours_compress(mixed_data(), io::bzip2_compressor()); });
}
void bzip2_compress_direct(benchmark::State& st) { run(st, [] { return bz2_compress(mixed_data()); }); }
void bzip2_decompress_ours(benchmark::State& st) {
  run(st, [] { return ours_decompress(packed_bzip2(), io::bzip2_decompressor()); });
}
void bzip2_decompress_direct(benchmark::State& st) { run(st, [] { return bz2_decompress(packed_bzip2()); }); }
void xz_compress_ours(benchmark::State& st) {
  run(st, [] { return ours_compress(mixed_data(), io::lzma_compressor()); });
}
void xz_compress_direct(benchmark::State& st) { run(st, [] { return xz_compress(mixed_data()); }); }
void xz_decompress_ours(benchmark::State& st) {
  run(st, [] { return ours_decompress(packed_xz(), io::lzma_decompressor()); });
}
void xz_decompress_direct(benchmark::State& st) { run(st, [] { return xz_decompress(packed_xz()); }); }
void zstd_compress_ours(benchmark::State& st) {
  run(st, [] { return ours_compress(mixed_data(), io::zstd_compressor()); });
}
// The suffix keeps this name apart from the function it times, which takes the data and returns
// the packed string.
void zstd_compress_direct_case(benchmark::State& st) { run(st, [] { return zstd_compress_direct(mixed_data()); }); }
void zstd_decompress_ours(benchmark::State& st) {
  run(st, [] { return ours_decompress(packed_zstd(), io::zstd_decompressor()); });
}
void zstd_decompress_direct_case(benchmark::State& st) {
  run(st, [] { return zstd_decompress_direct(packed_zstd()); });
}

// Both sides must produce the right bytes before their speed means anything.
[[maybe_unused]] const bool checked = (check_round_trips(), true);

// The part before the slash names the task and the part after it the implementation, so a filter
// on the prefix runs both sides of one comparison.
BENCHMARK(gzip_compress_ours)->Name("gzip_compress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(gzip_compress_direct)->Name("gzip_compress/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(gzip_decompress_ours)->Name("gzip_decompress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(gzip_decompress_direct)->Name("gzip_decompress/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(bzip2_compress_ours)->Name("bzip2_compress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(bzip2_compress_direct)->Name("bzip2_compress/libbz2")->Unit(benchmark::kMillisecond);
BENCHMARK(bzip2_decompress_ours)->Name("bzip2_decompress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(bzip2_decompress_direct)->Name("bzip2_decompress/libbz2")->Unit(benchmark::kMillisecond);
BENCHMARK(xz_compress_ours)->Name("xz_compress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(xz_compress_direct)->Name("xz_compress/liblzma")->Unit(benchmark::kMillisecond);
BENCHMARK(xz_decompress_ours)->Name("xz_decompress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(xz_decompress_direct)->Name("xz_decompress/liblzma")->Unit(benchmark::kMillisecond);
BENCHMARK(zstd_compress_ours)->Name("zstd_compress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(zstd_compress_direct_case)->Name("zstd_compress/libzstd")->Unit(benchmark::kMillisecond);
BENCHMARK(zstd_decompress_ours)->Name("zstd_decompress/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(zstd_decompress_direct_case)->Name("zstd_decompress/libzstd")->Unit(benchmark::kMillisecond);

}  // namespace
