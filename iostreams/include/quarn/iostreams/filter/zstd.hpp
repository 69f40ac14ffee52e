// Zstandard compression and decompression filters. The decompressor reads concatenated and
// skippable frames.
//
//   quarn::iostreams::filtering_ostream out;
//   out.push(quarn::iostreams::zstd_compressor(quarn::iostreams::zstd_params(19)));
//   out.push(quarn::iostreams::file_sink("data.zst"));
//
// Bad input, and a frame cut short, throw zstd_error.
#ifndef QUARN_IOSTREAMS_FILTER_ZSTD_HPP
#define QUARN_IOSTREAMS_FILTER_ZSTD_HPP

#include <quarn/iostreams/filter/symmetric.hpp>
#include <quarn/iostreams/filter/zstd_core.hpp>

namespace quarn {
namespace iostreams {
namespace detail {

// Serves both directions from one template, with Compress choosing the codec call and telling the
// core which stream to use. There is no result check here as there is in the zlib filters:
// inflate() itself throws for a frame cut short.
template <bool Compress>
class zstd_impl : public zstd_base {
 public:
  explicit zstd_impl(const zstd_params& p) { do_init(p, Compress); }

  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool flush) {
    before(src_begin, src_end, dest_begin, dest_end);
    // Decompression needs the action too: finish lets inflate() tell input that has really ended
    // from input that has merely paused.
    const int action = flush ? zstd::finish : zstd::run;
    const int result = Compress ? deflate(action) : inflate(action);
    after(src_begin, dest_begin, Compress);
    // When decompressing, the end of a frame is not enough to stop, since another may follow;
    // stream_end waits for the end of the input.
    return result != zstd::stream_end;
  }
  void close() { reset(Compress, true); }
};

}  // namespace detail

class zstd_compressor : public symmetric_filter<detail::zstd_impl<true>> {
 public:
  explicit zstd_compressor(const zstd_params& p = zstd_params(),
                           std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, p) {}
};

class zstd_decompressor : public symmetric_filter<detail::zstd_impl<false>> {
 public:
  // Takes no parameters because the level only matters to compression; the default zstd_params
  // just satisfies the shared constructor.
  explicit zstd_decompressor(std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, zstd_params()) {}
};

}  // namespace iostreams
}  // namespace quarn

#endif
