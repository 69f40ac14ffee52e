// The lzma decompressor on arbitrary bytes (the first byte picks the buffer size).
#include <quarn/iostreams/filter/lzma.hpp>

#include "decompress_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  iostreams_fuzz::decompress(data, size, [](std::streamsize buffer) {
    return quarn::iostreams::lzma_decompressor(buffer);
  });
  return 0;
}
