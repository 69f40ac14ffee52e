/*
 * Wraps libzstd's streaming compressor and decompressor and turns their error results into
 * exceptions. After do_init, a caller repeats three steps: before loads its ranges into the shared
 * in_ and out_ records, deflate or inflate advances their positions, and after writes those
 * positions back as moved pointers. eof_ and pending_ carry the frame state from one step to the
 * next, and init_stream clears both.
 */
#include <zstd.h>
#include <zstd_errors.h>

#include <new>
#include <quarn/iostreams/filter/zstd_core.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

#include "io_failure.hpp"

namespace quarn {
namespace iostreams {

namespace zstd {

const std::uint32_t best_speed = 1;
const std::uint32_t best_compression = 19;
const std::uint32_t default_compression = 3;

const int okay = 0;
const int stream_end = 1;

const int finish = 0;
const int flush = 1;
const int run = 2;

}  // namespace zstd

zstd_error::zstd_error(std::size_t error) : zstd_error(error, std::string()) {}

zstd_error::zstd_error(std::size_t error, const std::string& cause)
    : std::ios_base::failure(detail::codec_failure_text(ZSTD_getErrorName(error), cause, "zstd",
                                                        ZSTD_getErrorCode(error)),
                             detail::stream_error_code()),
      error_(error) {}

// Results that are not errors are byte counts or hints, so a non-zero value such as 12345 passes.
void zstd_error::check(std::size_t error) {
  if (ZSTD_isError(error)) throw_wrapped(zstd_error(error), QUARN_CURRENT_LOCATION);
}

namespace detail {

namespace {

ZSTD_inBuffer& input_of(void* b) { return *static_cast<ZSTD_inBuffer*>(b); }
ZSTD_outBuffer& output_of(void* b) { return *static_cast<ZSTD_outBuffer*>(b); }

template <class T>
T* created(T* p) {
  if (p == nullptr) throw_wrapped(std::bad_alloc(), QUARN_CURRENT_LOCATION);
  return p;
}

}  // namespace

// Every pointer starts null so that the catch block can release whatever was made: zstd's free
// functions and delete accept null.
zstd_base::zstd_base() : cstream_(nullptr), dstream_(nullptr), in_(nullptr), out_(nullptr) {
  static_assert(sizeof(buffer) == sizeof(ZSTD_inBuffer) && sizeof(buffer) == sizeof(ZSTD_outBuffer),
                "buffer records mirror zstd's");
  try {
    cstream_ = created(ZSTD_createCStream());
    dstream_ = created(ZSTD_createDStream());
    in_ = new buffer{};
    out_ = new buffer{};
  } catch (...) {
    // The destructor does not run when a constructor throws. out_ needs no delete here because its
    // allocation is the last step that can fail.
    ZSTD_freeCStream(static_cast<ZSTD_CStream*>(cstream_));
    ZSTD_freeDStream(static_cast<ZSTD_DStream*>(dstream_));
    delete in_;
    throw;
  }
}

zstd_base::~zstd_base() {
  ZSTD_freeCStream(static_cast<ZSTD_CStream*>(cstream_));
  ZSTD_freeDStream(static_cast<ZSTD_DStream*>(dstream_));
  delete in_;
  delete out_;
}

void zstd_base::init_stream(bool compress) {
  *in_ = buffer{};
  *out_ = buffer{};
  eof_ = 0;
  pending_ = 0;
  // ZSTD_initDStream returns a suggested input size on success, so a non-zero result is not a
  // failure by itself.
  zstd_error::check(compress ? ZSTD_initCStream(static_cast<ZSTD_CStream*>(cstream_),
                                                static_cast<int>(level_))
                             : ZSTD_initDStream(static_cast<ZSTD_DStream*>(dstream_)));
}

void zstd_base::do_init(const zstd_params& p, bool compress) {
  level_ = p.level;
  init_stream(compress);
}

void zstd_base::before(const char*& src_begin, const char* src_end, char*& dest_begin,
                       char* dest_end) {
  *in_ = buffer{const_cast<char*>(src_begin), static_cast<std::size_t>(src_end - src_begin), 0};
  *out_ = buffer{dest_begin, static_cast<std::size_t>(dest_end - dest_begin), 0};
}

void zstd_base::after(const char*& src_begin, char*& dest_begin, bool) {
  src_begin = static_cast<const char*>(in_->data) + in_->pos;
  dest_begin = static_cast<char*>(out_->data) + out_->pos;
}

int zstd_base::deflate(int action) {
  auto* stream = static_cast<ZSTD_CStream*>(cstream_);
  ZSTD_inBuffer& input = input_of(in_);
  ZSTD_outBuffer& output = output_of(out_);
  // After a finished frame another ZSTD_endStream would append an empty one. New input gets past
  // this line and starts a new frame.
  if (eof_ && input.size == 0) return zstd::stream_end;
  // Compressing empty input would only flush, and once an ending frame is fully flushed it
  // would start a new frame for the next end call: an endless series of empty frames.
  if (input.size != 0) zstd_error::check(ZSTD_compressStream(stream, &output, &input));
  // Leftover input means the output is full, so flushing or ending waits for a later call that
  // takes the rest.
  if (action == zstd::run || input.pos != input.size) return zstd::okay;
  const std::size_t result =
      action == zstd::finish ? ZSTD_endStream(stream, &output) : ZSTD_flushStream(stream, &output);
  zstd_error::check(result);
  // Zero means nothing is left to write out. A completed flush also returns stream_end but leaves
  // eof_ clear, because the frame is still open.
  eof_ = action == zstd::finish && result == 0;
  return result == 0 ? zstd::stream_end : zstd::okay;
}

int zstd_base::inflate(int action) {
  auto* stream = static_cast<ZSTD_DStream*>(dstream_);
  ZSTD_inBuffer& input = input_of(in_);
  ZSTD_outBuffer& output = output_of(out_);
  const bool had_input = input.size != 0;
  // Between frames with no input left: a further call would only ask for the next header.
  if (action == zstd::finish && !had_input && pending_ == 0) return zstd::stream_end;
  do {
    // Zero means a frame is completely decoded and written out; if input remains, the loop goes on
    // into the next frame.
    pending_ = ZSTD_decompressStream(stream, &output, &input);
    zstd_error::check(pending_);
  } while (input.pos != input.size && output.pos != output.size);
  if (action != zstd::finish || had_input || output.pos != 0) return zstd::okay;
  // No more input and nothing more to produce: the end is genuine only between frames.
  if (pending_ != 0)
    throw_wrapped(
        zstd_error(static_cast<std::size_t>(-ZSTD_error_srcSize_wrong), detail::truncated_input),
        QUARN_CURRENT_LOCATION);
  return zstd::stream_end;
}

// Without realloc nothing happens; with it the same contexts restart at the stored level_.
void zstd_base::reset(bool compress, bool realloc) {
  if (realloc) init_stream(compress);
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn
