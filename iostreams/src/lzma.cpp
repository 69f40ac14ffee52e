/*
 * Wraps liblzma's streaming coder for the xz filters and turns its result codes into exceptions.
 * do_init stores the level and thread count and builds an encoder or a decoder. For each step,
 * before hands the caller's buffers to the stream, deflate or inflate runs the coder, and after
 * reports how far it got. The step functions return liblzma's code unchecked; lzma_error::check is
 * what turns a code into an exception. reset frees the coder and can build a new one from the
 * stored settings.
 */
#include <lzma.h>

#include <new>
#include <quarn/iostreams/filter/lzma_core.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

#include "io_failure.hpp"

namespace quarn {
namespace iostreams {

namespace lzma {

// Levels are handed to liblzma unchanged, as its presets.
const int no_compression = 0;
const int best_speed = 1;
const int best_compression = 9;
const int default_compression = 2;

// liblzma's enumerators as plain int, the type that deflate and inflate return and take.
const int okay = LZMA_OK;
const int stream_end = LZMA_STREAM_END;
const int unsupported_check = LZMA_UNSUPPORTED_CHECK;
const int mem_error = LZMA_MEM_ERROR;
const int options_error = LZMA_OPTIONS_ERROR;
const int data_error = LZMA_DATA_ERROR;
const int buf_error = LZMA_BUF_ERROR;
const int prog_error = LZMA_PROG_ERROR;

const int finish = LZMA_FINISH;
const int full_flush = LZMA_FULL_FLUSH;
const int sync_flush = LZMA_SYNC_FLUSH;
const int run = LZMA_RUN;

}  // namespace lzma

namespace {

// What liblzma's result code means.
std::string describe(int error) {
  switch (error) {
    case LZMA_NO_CHECK:
      return "the stream has no integrity check";
    case LZMA_UNSUPPORTED_CHECK:
      return "the stream's integrity check cannot be calculated";
    case LZMA_GET_CHECK:
      return "the integrity check type is now known";
    case LZMA_MEM_ERROR:
      return "cannot allocate memory";
    case LZMA_MEMLIMIT_ERROR:
      return "decoding needs more memory than the limit of " +
             std::to_string(lzma::memory_limit / (1024 * 1024)) + " MiB";
    case LZMA_FORMAT_ERROR:
      return "not in the xz format";
    case LZMA_OPTIONS_ERROR:
      return "invalid or unsupported options";
    case LZMA_DATA_ERROR:
      return "compressed data is corrupt";
    case LZMA_BUF_ERROR:
      // With all input given and room for output, the decoder stops only at a cut-off end.
      return detail::truncated_input;
    case LZMA_PROG_ERROR:
      return "invalid arguments or coder state";
    default:
      return "unknown error";
  }
}

// liblzma's most encoder threads (LZMA_THREADS_MAX in its sources, not in its headers).
constexpr std::uint32_t max_threads = 16384;

}  // namespace

lzma_error::lzma_error(int error) : lzma_error(error, describe(error)) {}

lzma_error::lzma_error(int error, const std::string& cause)
    : std::ios_base::failure(detail::codec_failure_text("lzma error", cause, "lzma", error),
                             detail::stream_error_code()),
      error_(error) {}

// Success and end of stream pass. Running out of memory becomes std::bad_alloc, so callers handle
// it like any other failed allocation; other codes become lzma_error.
void lzma_error::check(int error) {
  switch (error) {
    case LZMA_OK:
    case LZMA_STREAM_END:
      return;
    case LZMA_MEM_ERROR:
      throw_wrapped(std::bad_alloc(), QUARN_CURRENT_LOCATION);
    default:
      throw_wrapped(lzma_error(error), QUARN_CURRENT_LOCATION);
  }
}

namespace detail {

namespace {

lzma_stream& stream_of(void* s) { return *static_cast<lzma_stream*>(s); }

}  // namespace

lzma_base::lzma_base() : stream_(new lzma_stream()) {}

// Frees the struct alone. The coder's own memory is released by lzma_end, so reset must have run
// before.
lzma_base::~lzma_base() { delete static_cast<lzma_stream*>(stream_); }

void lzma_base::do_init(const lzma_params& p, bool compress) {
  // Kept in members because reset builds later encoders from them.
  level_ = p.level;
  threads_ = p.threads;
  if (threads_ == 0) {
    // liblzma reports 0 when it cannot tell the processor count.
    threads_ = lzma_cputhreads();
    if (threads_ == 0) threads_ = 1;
  }
  init_stream(compress);
}

void lzma_base::init_stream(bool compress) {
  lzma_stream& s = stream_of(stream_);
  // Overwrites any pointer to an earlier coder without freeing it, so that coder must already have
  // been ended, as reset does.
  s = LZMA_STREAM_INIT;
  lzma_ret result;
  if (compress) {
    lzma_mt options{};
    options.flags = 0;
    options.threads = threads_;
    // Zero lets liblzma choose the block size.
    options.block_size = 0;
    // In milliseconds: lets lzma_code return after about a second of waiting for its worker
    // threads, even if the output buffer is not yet full.
    options.timeout = 1000;
    options.preset = level_;
    // Without a filter chain, liblzma uses the preset.
    options.filters = nullptr;
    options.check = LZMA_CHECK_CRC32;
    result = lzma_stream_encoder_mt(&s, &options);
    // The extreme flag is masked off before the range test, so level 6 with that flag counts as 6.
    // Level 12 fails and is named in the message; when level and threads are both out of range,
    // the level is reported. Any other options error falls through to check below.
    const std::uint32_t preset = level_ & ~LZMA_PRESET_EXTREME;
    if (result == LZMA_OPTIONS_ERROR && (preset > 9 || threads_ > max_threads))
      throw_wrapped(lzma_error(result, preset > 9 ? detail::parameter_cause("level", level_, 0, 9)
                                                  : detail::parameter_cause("threads", threads_, 1,
                                                                            max_threads)),
                    QUARN_CURRENT_LOCATION);
  } else {
    // Accepts several xz streams back to back as one input. Because more could follow, the end is
    // reported only once the caller passes finish.
    result = lzma_stream_decoder(&s, lzma::memory_limit, LZMA_CONCATENATED);
  }
  lzma_error::check(result);
}

void lzma_base::before(const char*& src_begin, const char* src_end, char*& dest_begin,
                       char* dest_end) {
  lzma_stream& s = stream_of(stream_);
  s.next_in = reinterpret_cast<const std::uint8_t*>(src_begin);
  s.avail_in = static_cast<std::size_t>(src_end - src_begin);
  s.next_out = reinterpret_cast<std::uint8_t*>(dest_begin);
  s.avail_out = static_cast<std::size_t>(dest_end - dest_begin);
}

// Moves the caller's pointers past the input consumed and the output written; what remains of the
// ranges goes into the next before.
void lzma_base::after(const char*& src_begin, char*& dest_begin) {
  lzma_stream& s = stream_of(stream_);
  src_begin = reinterpret_cast<const char*>(s.next_in);
  dest_begin = reinterpret_cast<char*>(s.next_out);
}

// Same call as inflate: init_stream has already decided which way the coder works.
int lzma_base::deflate(int action) {
  return lzma_code(&stream_of(stream_), static_cast<lzma_action>(action));
}

int lzma_base::inflate(int action) {
  return lzma_code(&stream_of(stream_), static_cast<lzma_action>(action));
}

// Without realloc the stream stays ended, and do_init must run before it can code again.
void lzma_base::reset(bool compress, bool realloc) {
  lzma_end(&stream_of(stream_));
  if (realloc) init_stream(compress);
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn
