// bzip2 compression and decompression filters. The decompressor reads concatenated streams,
// as bzip2 -d does.
//
//   quarn::iostreams::filtering_istream in;
//   in.push(quarn::iostreams::bzip2_decompressor());
//   in.push(quarn::iostreams::file_source("data.bz2"));
//
// Bad or truncated input throws bzip2_error.
#ifndef QUARN_IOSTREAMS_FILTER_BZIP2_HPP
#define QUARN_IOSTREAMS_FILTER_BZIP2_HPP

#include <quarn/iostreams/filter/bzip2_core.hpp>
#include <quarn/iostreams/filter/symmetric.hpp>

namespace quarn {
namespace iostreams {
namespace detail {

// Adapts the bzip2 codec core to the step interface that symmetric_filter drives for reading and
// writing. A step hands the caller's pointers to the codec with before(), runs it once and takes
// the progress back with after(). Results are checked only after that, so the pointers are current
// even when an error is thrown. The compressor is complete at the end of its one stream, while the
// decompressor remembers that a stream ended and can go on to another.
class bzip2_compressor_impl : public bzip2_base {
 public:
  explicit bzip2_compressor_impl(const bzip2_params& p) : bzip2_base(p) {
    do_init(true, nullptr, nullptr, this);
  }
  ~bzip2_compressor_impl() { end(true, std::nothrow); }

  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool flush) {
    before(src_begin, src_end, dest_begin, dest_end);
    const int result = compress(flush ? bzip2::finish : bzip2::run);
    after(src_begin, dest_begin);
    bzip2_error::check(result);
    return result != bzip2::stream_end;
  }
  void close() {
    end(true, std::nothrow);
    do_init(true, nullptr, nullptr, this);
  }
};

class bzip2_decompressor_impl : public bzip2_base {
 public:
  explicit bzip2_decompressor_impl(const bzip2_params& p) : bzip2_base(p) {
    do_init(false, nullptr, nullptr, this);
  }
  ~bzip2_decompressor_impl() { end(false, std::nothrow); }

  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool flush) {
    if (stream_ended_) {
      // Without flush more input may arrive, perhaps another stream. With flush, running out of
      // input after a complete stream is the normal end.
      if (src_begin == src_end) return !flush;
      // Another stream follows the one that ended.
      end(false);
      do_init(false, nullptr, nullptr, this);
      stream_ended_ = false;
    }
    const char* const old_src = src_begin;
    char* const old_dest = dest_begin;
    before(src_begin, src_end, dest_begin, dest_end);
    const int result = decompress();
    // Only an ok result with no more input to come can mean truncation. A flush step that still
    // writes bytes has made progress, so held output can drain over several calls.
    const int stalled = result == bzip2::ok && flush ? check_end(old_src, old_dest) : bzip2::ok;
    after(src_begin, dest_begin);
    bzip2_error::check(result);
    bzip2_error::check(stalled);
    if (result != bzip2::stream_end) return true;
    stream_ended_ = true;
    // Bytes left over after the stream's end keep this true even with flush, and the next call
    // opens a new stream on them.
    return !(flush && src_begin == src_end);
  }
  void close() {
    end(false, std::nothrow);
    do_init(false, nullptr, nullptr, this);
    stream_ended_ = false;
  }

 private:
  bool stream_ended_ = false;
};

}  // namespace detail

class bzip2_compressor : public symmetric_filter<detail::bzip2_compressor_impl> {
 public:
  explicit bzip2_compressor(const bzip2_params& p = bzip2_params(),
                            std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, p) {}
};

class bzip2_decompressor : public symmetric_filter<detail::bzip2_decompressor_impl> {
 public:
  // The bool selects the bzip2_params constructor that sets small; an int would set
  // block_size_100k, which shares its storage.
  explicit bzip2_decompressor(bool small = false,
                              std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, bzip2_params(small)) {}
};

}  // namespace iostreams
}  // namespace quarn

#endif
