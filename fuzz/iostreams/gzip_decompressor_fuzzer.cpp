// The gzip decompressor on arbitrary bytes (the first byte picks the buffer size).
#include <quarn/iostreams/filter/gzip.hpp>

#include "decompress_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  iostreams_fuzz::decompress(data, size, [](std::streamsize buffer) {
    return quarn::iostreams::gzip_decompressor(quarn::iostreams::zlib::default_window_log, buffer);
  });
  return 0;
}
