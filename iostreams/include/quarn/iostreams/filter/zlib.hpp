// zlib-format (RFC 1950) compression and decompression filters.
//
//   quarn::iostreams::filtering_ostream out;
//   out.push(quarn::iostreams::zlib_compressor(quarn::iostreams::zlib_params(9)));
//   out.push(quarn::iostreams::file_sink("data.z"));
//
// Bad or truncated input throws zlib_error.
#ifndef QUARN_IOSTREAMS_FILTER_ZLIB_HPP
#define QUARN_IOSTREAMS_FILTER_ZLIB_HPP

#include <quarn/iostreams/filter/symmetric.hpp>
#include <quarn/iostreams/filter/zlib_core.hpp>

namespace quarn {
namespace iostreams {
namespace detail {

// Compresses one stream by lending the caller's input and output ranges to the zlib core for a
// single step at a time. Each filter() call runs before(), xdeflate() and after() in that order,
// because the core has no ranges to work on until before() sets them and the caller sees no
// progress until after() copies the positions back.
class zlib_compressor_impl : public zlib_base {
 public:
  explicit zlib_compressor_impl(const zlib_params& p) { do_init(p, true, nullptr, nullptr, this); }
  // Passes false for realloc because no further stream follows, where close() passes true so that
  // the filter can take a new one.
  ~zlib_compressor_impl() { reset(true, false); }

  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool flush) {
    before(src_begin, src_end, dest_begin, dest_end);
    const int result = xdeflate(flush ? zlib::finish : zlib::no_flush);
    // Comes before the check, so the caller's positions are updated even when the check throws.
    after(src_begin, dest_begin, true);
    zlib_error::check(result, error_cause(result, true));
    // True asks for another call. While finishing, zlib may fill the output range before its
    // trailer is out, and only stream_end says that everything has been written.
    return result != zlib::stream_end;
  }
  void close() { reset(true, true); }
};

class zlib_decompressor_impl : public zlib_base {
 public:
  explicit zlib_decompressor_impl(const zlib_params& p) {
    do_init(p, false, nullptr, nullptr, this);
  }
  ~zlib_decompressor_impl() { reset(false, false); }

  // Without input at the end, a stream that needs more is a buffer error: it was cut short.
  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool) {
    before(src_begin, src_end, dest_begin, dest_end);
    // The flush argument is ignored because zlib data carries its own end mark, which comes back
    // as stream_end.
    const int result = xinflate(zlib::no_flush);
    after(src_begin, dest_begin, false);
    zlib_error::check(result, error_cause(result, false));
    return result != zlib::stream_end;
  }
  void close() { reset(false, true); }
};

}  // namespace detail

class zlib_compressor : public symmetric_filter<detail::zlib_compressor_impl> {
 public:
  explicit zlib_compressor(const zlib_params& p = zlib_params(),
                           std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, p) {}
  std::uint32_t crc() { return filter().crc(); }
};

class zlib_decompressor : public symmetric_filter<detail::zlib_decompressor_impl> {
 public:
  explicit zlib_decompressor(const zlib_params& p = zlib_params(),
                             std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, p) {}
  std::uint32_t crc() { return filter().crc(); }
};

}  // namespace iostreams
}  // namespace quarn

#endif
