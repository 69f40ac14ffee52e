// xz-format compression and decompression filters. The compressor uses liblzma's
// multi-threaded encoder (lzma_params::threads, 0 = one per processor); the decompressor reads
// concatenated streams and refuses streams that need more than lzma::memory_limit bytes.
//
//   quarn::iostreams::filtering_ostream out;
//   out.push(quarn::iostreams::lzma_compressor(quarn::iostreams::lzma_params(6, 0)));
//   out.push(quarn::iostreams::file_sink("data.xz"));
//
// Bad or truncated input throws lzma_error.
#ifndef QUARN_IOSTREAMS_FILTER_LZMA_HPP
#define QUARN_IOSTREAMS_FILTER_LZMA_HPP

#include <quarn/iostreams/filter/lzma_core.hpp>
#include <quarn/iostreams/filter/symmetric.hpp>

namespace quarn {
namespace iostreams {
namespace detail {

template <bool Compress>
class lzma_impl : public lzma_base {
 public:
  explicit lzma_impl(const lzma_params& p) { do_init(p, Compress); }
  ~lzma_impl() { reset(Compress, false); }

  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool flush) {
    before(src_begin, src_end, dest_begin, dest_end);
    const int action = flush ? lzma::finish : lzma::run;
    const int result = Compress ? deflate(action) : inflate(action);
    after(src_begin, dest_begin);
    lzma_error::check(result);
    return result != lzma::stream_end;
  }
  void close() { reset(Compress, true); }
};

}  // namespace detail

class lzma_compressor : public symmetric_filter<detail::lzma_impl<true>> {
 public:
  explicit lzma_compressor(const lzma_params& p = lzma_params(),
                           std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, p) {}
};

class lzma_decompressor : public symmetric_filter<detail::lzma_impl<false>> {
 public:
  explicit lzma_decompressor(std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, lzma_params()) {}
};

}  // namespace iostreams
}  // namespace quarn

#endif
