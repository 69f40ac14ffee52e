/*
 * Runs libbz2 streams and turns its result codes into exceptions. A bzip2_base owns one bz_stream:
 * do_init() prepares it, each step is before(), then compress() or decompress(), then after(), and
 * end() releases what libbz2 holds. The step methods return libbz2's code as it is, and
 * bzip2_error::check() sorts success from failure.
 */
#include <bzlib.h>

#include <quarn/iostreams/filter/bzip2_core.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

#include "io_failure.hpp"

namespace quarn {
namespace iostreams {

namespace bzip2 {

// These are libbz2's own values under library names, so codes and actions pass through without
// translation.
const int ok = BZ_OK;
const int run_ok = BZ_RUN_OK;
const int flush_ok = BZ_FLUSH_OK;
const int finish_ok = BZ_FINISH_OK;
const int stream_end = BZ_STREAM_END;
const int sequence_error = BZ_SEQUENCE_ERROR;
const int param_error = BZ_PARAM_ERROR;
const int mem_error = BZ_MEM_ERROR;
const int data_error = BZ_DATA_ERROR;
const int data_error_magic = BZ_DATA_ERROR_MAGIC;
const int io_error = BZ_IO_ERROR;
const int unexpected_eof = BZ_UNEXPECTED_EOF;
const int outbuff_full = BZ_OUTBUFF_FULL;
const int config_error = BZ_CONFIG_ERROR;

const int finish = BZ_FINISH;
const int run = BZ_RUN;

}  // namespace bzip2

namespace {

// libbz2's name for a result code and what it means.
std::string describe(int error) {
  switch (error) {
    case BZ_SEQUENCE_ERROR:
      return "BZ_SEQUENCE_ERROR (call out of sequence)";
    case BZ_PARAM_ERROR:
      return "BZ_PARAM_ERROR (invalid parameter)";
    case BZ_MEM_ERROR:
      return "BZ_MEM_ERROR (out of memory)";
    case BZ_DATA_ERROR:
      return "BZ_DATA_ERROR (compressed data is corrupt)";
    case BZ_DATA_ERROR_MAGIC:
      return "BZ_DATA_ERROR_MAGIC (not in bzip2 format)";
    case BZ_IO_ERROR:
      return "BZ_IO_ERROR (input or output error)";
    case BZ_UNEXPECTED_EOF:
      return std::string("BZ_UNEXPECTED_EOF (") + detail::truncated_input + ")";
    case BZ_OUTBUFF_FULL:
      return "BZ_OUTBUFF_FULL (output buffer full)";
    case BZ_CONFIG_ERROR:
      return "BZ_CONFIG_ERROR (libbz2 built for another platform)";
    // Success codes would land here too, but check() returns for them before an error is built.
    default:
      return "unknown error";
  }
}

}  // namespace

bzip2_error::bzip2_error(int error) : bzip2_error(error, describe(error)) {}

bzip2_error::bzip2_error(int error, const std::string& cause)
    : std::ios_base::failure(detail::codec_failure_text("bzip2 error", cause, "bzip2", error),
                             detail::stream_error_code()),
      error_(error) {}

// Running out of memory becomes std::bad_alloc, so callers can handle it like any other failed
// allocation; codes not listed as success become bzip2_error.
void bzip2_error::check(int error) {
  switch (error) {
    case BZ_OK:
    case BZ_RUN_OK:
    case BZ_FLUSH_OK:
    case BZ_FINISH_OK:
    case BZ_STREAM_END:
      return;
    case BZ_MEM_ERROR:
      throw_wrapped(std::bad_alloc(), QUARN_CURRENT_LOCATION);
    default:
      throw_wrapped(bzip2_error(error), QUARN_CURRENT_LOCATION);
  }
}

namespace detail {

namespace {

bz_stream& stream_of(void* s) { return *static_cast<bz_stream*>(s); }

}  // namespace

bzip2_base::bzip2_base(const bzip2_params& params) : params_(params), stream_(new bz_stream()) {}

// Frees only the structure. The memory libbz2 allocated behind it is released by end(), which has
// to run first.
bzip2_base::~bzip2_base() { delete static_cast<bz_stream*>(stream_); }

void bzip2_base::do_init(bool compress, bzip2::alloc_func, bzip2::free_func, void* owner) {
  bz_stream& s = stream_of(stream_);
  // Null hooks make libbz2 use malloc and free; the hooks passed in are ignored.
  s.bzalloc = nullptr;
  s.bzfree = nullptr;
  s.opaque = owner;
  const int result = compress
                         ? BZ2_bzCompressInit(&s, params_.block_size_100k, 0, params_.work_threshold)
                         : BZ2_bzDecompressInit(&s, 0, params_.small);
  if (result == BZ_PARAM_ERROR && compress) {
    // libbz2 answers a bad parameter with a bare code: say which one it was.
    const int block_size = params_.block_size_100k;
    // The block size is tested first: 12 is reported against 1 to 9, whatever the threshold. With
    // a block size of 9 and a threshold of 300, the threshold is named, against 0 to 250.
    const std::string cause =
        block_size < 1 || block_size > 9
            ? parameter_cause("block_size_100k", block_size, 1, 9)
            : parameter_cause("work_threshold", params_.work_threshold, 0, 250);
    throw_wrapped(bzip2_error(result, cause), QUARN_CURRENT_LOCATION);
  }
  bzip2_error::check(result);
  // Set only after the check, so that end() does nothing for a stream whose initialisation failed.
  ready_ = true;
}

void bzip2_base::before(const char*& src_begin, const char* src_end, char*& dest_begin,
                        char* dest_end) {
  bz_stream& s = stream_of(stream_);
  // libbz2 declares its input pointer non-const but only reads through it.
  s.next_in = const_cast<char*>(src_begin);
  s.avail_in = static_cast<unsigned>(src_end - src_begin);
  s.next_out = dest_begin;
  s.avail_out = static_cast<unsigned>(dest_end - dest_begin);
}

void bzip2_base::after(const char*& src_begin, char*& dest_begin) {
  bz_stream& s = stream_of(stream_);
  src_begin = s.next_in;
  dest_begin = s.next_out;
}

// Detects truncated input: nothing consumed, nothing left and nothing produced since the given
// positions. Call it after the step but before after(), which would make both pointer comparisons
// true regardless of progress.
int bzip2_base::check_end(const char* src_begin, const char* dest_begin) {
  bz_stream& s = stream_of(stream_);
  if (src_begin == s.next_in && s.avail_in == 0 && dest_begin == s.next_out)
    return bzip2::unexpected_eof;
  return bzip2::ok;
}

int bzip2_base::end(bool compress, std::nothrow_t) {
  if (!ready_) return bzip2::ok;
  // Cleared before the call, so a second end() returns ok without touching the released stream.
  ready_ = false;
  bz_stream& s = stream_of(stream_);
  return compress ? BZ2_bzCompressEnd(&s) : BZ2_bzDecompressEnd(&s);
}

void bzip2_base::end(bool compress) { bzip2_error::check(end(compress, std::nothrow)); }

// With finish, finish_ok means output is still waiting and the call must be repeated with more
// room, until stream_end.
int bzip2_base::compress(int action) { return BZ2_bzCompress(&stream_of(stream_), action); }

// A plain ok means the stream goes on. After stream_end, end() and do_init() are needed before
// another stream can be read.
int bzip2_base::decompress() { return BZ2_bzDecompress(&stream_of(stream_)); }

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn
