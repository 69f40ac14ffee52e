/*
 * Wraps a z_stream for the deflate and inflate filters and turns zlib's result codes into
 * exceptions. do_init sets the stream up for one direction. For each step, before hands over the
 * caller's buffers, xdeflate or xinflate runs zlib, and after passes back the progress, the totals
 * and, if asked for, a CRC-32. The step functions return zlib's code unchecked; error_cause finds
 * a text for it and zlib_error::check throws. The same direction must be given to each call that
 * takes a compress argument.
 */
#include <zlib.h>

#include <new>
#include <quarn/iostreams/filter/zlib_core.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

#include "io_failure.hpp"

namespace quarn {
namespace iostreams {

namespace zlib {

// zlib's macros as typed constants.
const int no_compression = Z_NO_COMPRESSION;
const int best_speed = Z_BEST_SPEED;
const int best_compression = Z_BEST_COMPRESSION;
const int default_compression = Z_DEFAULT_COMPRESSION;

const int deflated = Z_DEFLATED;

const int default_strategy = Z_DEFAULT_STRATEGY;
const int filtered = Z_FILTERED;
const int huffman_only = Z_HUFFMAN_ONLY;

const int okay = Z_OK;
const int stream_end = Z_STREAM_END;
const int stream_error = Z_STREAM_ERROR;
const int version_error = Z_VERSION_ERROR;
const int data_error = Z_DATA_ERROR;
const int mem_error = Z_MEM_ERROR;
const int buf_error = Z_BUF_ERROR;

const int finish = Z_FINISH;
const int no_flush = Z_NO_FLUSH;
const int sync_flush = Z_SYNC_FLUSH;

}  // namespace zlib

zlib_error::zlib_error(int error) : zlib_error(error, zError(error)) {}

zlib_error::zlib_error(int error, const std::string& cause)
    : std::ios_base::failure(detail::codec_failure_text("zlib error", cause, "zlib", error),
                             detail::stream_error_code()),
      error_(error) {}

void zlib_error::check(int error) { check(error, zError(error)); }

// Success and end of stream pass, and a failed allocation becomes std::bad_alloc. Any other code,
// Z_BUF_ERROR included, throws zlib_error with the given cause.
void zlib_error::check(int error, const char* cause) {
  switch (error) {
    case Z_OK:
    case Z_STREAM_END:
      return;
    case Z_MEM_ERROR:
      throw_wrapped(std::bad_alloc(), QUARN_CURRENT_LOCATION);
    default:
      throw_wrapped(zlib_error(error, cause), QUARN_CURRENT_LOCATION);
  }
}

namespace detail {

namespace {

z_stream& stream_of(void* s) { return *static_cast<z_stream*>(s); }

// zlib answers a bad parameter with a bare stream error: find the one out of range.
std::string parameter_error(const zlib_params& p, bool compress, int result) {
  struct range {
    const char* name;
    int value;
    int low;
    int high;
  };
  const range compressing[] = {{"level", p.level, -1, 9},
                               {"method", p.method, Z_DEFLATED, Z_DEFLATED},
                               {"window_log", p.window_log, 8, 15},
                               {"memory_level", p.memory_level, 1, 9},
                               {"strategy", p.strategy, Z_DEFAULT_STRATEGY, Z_FIXED}};
  // Inflating takes no other ranged parameter, so a bad level, for instance, is not blamed here.
  const range decompressing[] = {{"window_log", p.window_log, 8, 15}};
  const auto first_bad = [](const auto& ranges) -> const range* {
    for (const range& r : ranges)
      if (r.value < r.low || r.value > r.high) return &r;
    return nullptr;
  };
  // The first value out of range is named: window_log 16 gives "invalid parameter: window_log 16,
  // allowed 8 to 15". If none is, zlib's general text for the code is used.
  const range* bad = compress ? first_bad(compressing) : first_bad(decompressing);
  return bad != nullptr ? detail::parameter_cause(bad->name, bad->value, bad->low, bad->high)
                        : zError(result);
}

}  // namespace

// The parentheses zero the struct, so inflateInit2_ finds no stray input pointer or count.
zlib_base::zlib_base() : stream_(new z_stream()) {}

// Frees the struct alone; zlib's internal state is released by reset without realloc, which must
// have run before.
zlib_base::~zlib_base() { delete static_cast<z_stream*>(stream_); }

void zlib_base::do_init(const zlib_params& p, bool compress, zlib::alloc_func, zlib::free_func,
                        void* owner) {
  z_stream& s = stream_of(stream_);
  track_crc_ = p.track_crc;
  // Null functions make zlib use its own allocator; the two allocator arguments are ignored.
  s.zalloc = nullptr;
  s.zfree = nullptr;
  s.opaque = owner;
  // A negative value tells zlib to leave out its header and trailer: window_log 15 becomes -15 for
  // raw deflate.
  const int window_bits = p.raw_deflate ? -p.window_log : p.window_log;
  const int result = compress ? deflateInit2_(&s, p.level, p.method, window_bits, p.memory_level,
                                              p.strategy, ZLIB_VERSION, sizeof(z_stream))
                              : inflateInit2_(&s, window_bits, ZLIB_VERSION, sizeof(z_stream));
  if (result == Z_STREAM_ERROR)
    throw_wrapped(zlib_error(result, parameter_error(p, compress, result)), QUARN_CURRENT_LOCATION);
  zlib_error::check(result);
}

void zlib_base::before(const char*& src_begin, const char* src_end, char*& dest_begin,
                       char* dest_end) {
  z_stream& s = stream_of(stream_);
  // zlib does not write through next_in; the const_cast only satisfies its declared type. Counts
  // are uInt, so each range has to fit in one.
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src_begin));
  s.avail_in = static_cast<uInt>(src_end - src_begin);
  s.next_out = reinterpret_cast<Bytef*>(dest_begin);
  s.avail_out = static_cast<uInt>(dest_end - dest_begin);
}

void zlib_base::after(const char*& src_begin, char*& dest_begin, bool compress) {
  z_stream& s = stream_of(stream_);
  const char* next_in = reinterpret_cast<const char*>(s.next_in);
  char* next_out = reinterpret_cast<char*>(s.next_out);
  // The CRC covers the uncompressed side: input consumed when compressing, output produced when
  // decompressing. The old pointers mark where this step began, so they are read before being
  // moved on below.
  const char* from = compress ? src_begin : dest_begin;
  const char* to = compress ? next_in : next_out;
  // crc32 treats a null buffer as a request for its initial value: skip empty ranges.
  if (track_crc_) {
    if (to != from)
      crc_imp_ = static_cast<std::uint32_t>(
          crc32(crc_imp_, reinterpret_cast<const Bytef*>(from), static_cast<uInt>(to - from)));
    // crc_ is a copy of the running value. reset clears crc_imp_ alone, so the last result can
    // still be read afterwards.
    crc_ = crc_imp_;
  }
  src_begin = next_in;
  dest_begin = next_out;
  // Keeps the low 32 bits: where zlib counts in 64 bits, a total of 2^32 + 5 is stored as 5.
  total_in_ = static_cast<std::uint32_t>(s.total_in);
  total_out_ = static_cast<std::uint32_t>(s.total_out);
}

const char* zlib_base::error_cause(int result, bool compress) const noexcept {
  // Inflating with all input given and room for output, zlib stops only where the data ends
  // too early.
  if (result == Z_BUF_ERROR && !compress) return detail::truncated_input;
  // The stream's own message, when set, says more than the general text for the code.
  const char* message = stream_of(stream_).msg;
  return message != nullptr ? message : zError(result);
}

int zlib_base::xdeflate(int flush) { return deflate(&stream_of(stream_), flush); }

int zlib_base::xinflate(int flush) { return inflate(&stream_of(stream_), flush); }

// With realloc the stream starts over with its memory and parameters kept; without it the memory
// is freed, and do_init must run before further use.
void zlib_base::reset(bool compress, bool realloc) {
  z_stream& s = stream_of(stream_);
  if (realloc) {
    compress ? deflateReset(&s) : inflateReset(&s);
  } else {
    // The result is dropped: deflateEnd reports an error merely because a stream was ended before
    // it was finished.
    compress ? deflateEnd(&s) : inflateEnd(&s);
  }
  crc_imp_ = 0;
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn
