// The five compression formats as a table: how to build our filters and which tool checks them.
#ifndef QUARN_IOSTREAMS_TEST_CODECS_HPP
#define QUARN_IOSTREAMS_TEST_CODECS_HPP

#include <functional>
#include <quarn/iostreams/copy.hpp>
#include <quarn/iostreams/device/array.hpp>
#include <quarn/iostreams/device/back_inserter.hpp>
#include <quarn/iostreams/filter/bzip2.hpp>
#include <quarn/iostreams/filter/gzip.hpp>
#include <quarn/iostreams/filter/lzma.hpp>
#include <quarn/iostreams/filter/zlib.hpp>
#include <quarn/iostreams/filter/zstd.hpp>
#include <quarn/iostreams/filtering_stream.hpp>
#include <string>

namespace iostreams_test {

namespace io = quarn::iostreams;

// One row of the table. It holds functions that build filters instead of the filters themselves,
// so every chain gets a fresh one. Each function pushes a single filter, and the caller pushes the
// device after it.
struct codec {
  const char* name;
  // The command-line tool that reads the format, or null (raw zlib has none).
  const char* tool;
  std::function<void(io::filtering_ostream&, std::streamsize buffer)> push_compressor;
  std::function<void(io::filtering_istream&, std::streamsize buffer)> push_decompressor;
  // The same decompressor, for an output chain.
  std::function<void(io::filtering_ostream&, std::streamsize buffer)> push_output_decompressor;
};

// The decompressor must be constructible from a buffer size alone, which is why some rows use the
// wrapper types below. The compressor takes its parameters first.
template <class Compressor, class Decompressor, class Params>
codec make_codec(const char* name, const char* tool, Params params) {
  // params is captured by value because the row lives on after make_codec has returned.
  return codec{
      name, tool,
      [params](io::filtering_ostream& out, std::streamsize buffer) {
        out.push(Compressor(params, buffer));
      },
      [](io::filtering_istream& in, std::streamsize buffer) {
        in.push(Decompressor(buffer));
      },
      [](io::filtering_ostream& out, std::streamsize buffer) {
        out.push(Decompressor(buffer));
      }};
}

// zlib's decompressor takes parameters before the buffer size.
struct zlib_decompressor_with_buffer : io::zlib_decompressor {
  explicit zlib_decompressor_with_buffer(std::streamsize buffer)
      : io::zlib_decompressor(io::zlib_params(), buffer) {}
};
struct gzip_decompressor_with_buffer : io::gzip_decompressor {
  // The window argument comes before the buffer size here, so it is fixed at the default.
  explicit gzip_decompressor_with_buffer(std::streamsize buffer)
      : io::gzip_decompressor(io::zlib::default_window_log, buffer) {}
};
struct bzip2_decompressor_with_buffer : io::bzip2_decompressor {
  explicit bzip2_decompressor_with_buffer(std::streamsize buffer)
      : io::bzip2_decompressor(false, buffer) {}
};

// Tests pick rows by position: 0 is gzip, 2 bzip2, 3 xz and 4 zstd, and the parameterized suite
// counts from 0 to 4. Reordering the rows breaks them, and a row added at the end also needs a
// wider range there.
inline const std::vector<codec>& codecs() {
  // Built on the first call and kept until the program exits, so references to rows stay valid.
  // Being local, it is also ready when test names are generated from it, whatever the order in
  // which globals are initialized.
  static const std::vector<codec> all = {
      make_codec<io::gzip_compressor, gzip_decompressor_with_buffer>("gzip", "gzip",
                                                                     io::gzip_params(6)),
      make_codec<io::zlib_compressor, zlib_decompressor_with_buffer>("zlib", nullptr,
                                                                     io::zlib_params(6)),
      make_codec<io::bzip2_compressor, bzip2_decompressor_with_buffer>("bzip2", "bzip2",
                                                                       io::bzip2_params(1)),
      make_codec<io::lzma_compressor, io::lzma_decompressor>("xz", "xz", io::lzma_params(1, 2)),
      make_codec<io::zstd_compressor, io::zstd_decompressor>("zstd", "zstd", io::zstd_params(3)),
  };
  return all;
}

inline std::string compress(const codec& c, const std::string& data,
                            std::streamsize buffer = 4096) {
  std::string out;
  io::filtering_ostream os;
  c.push_compressor(os, buffer);
  os.push(io::back_inserter(out));
  os.write(data.data(), static_cast<std::streamsize>(data.size()));
  // The compressor can write its last bytes only once it knows that the data has ended, so the
  // chain is taken down before out is returned.
  os.reset();
  return out;
}

// Reads everything through our decompressor; its errors are thrown.
inline std::string decompress(const codec& c, const std::string& data,
                              std::streamsize buffer = 4096) {
  io::filtering_istream in;
  c.push_decompressor(in, buffer);
  in.push(io::array_source(data.data(), data.size()));
  // Without badbit in the mask, the stream's own read functions would turn a codec exception into
  // a mere state flag.
  in.exceptions(std::ios_base::badbit);
  std::string out;
  io::copy(in, io::back_inserter(out));
  return out;
}

}  // namespace iostreams_test

#endif
