// Reads arbitrary bytes through one of our decompressors into a bounded sink. Bad input may
// only end in the stream library's exceptions (or a full sink); anything else is a finding.
#ifndef QUARN_FUZZ_IOSTREAMS_DECOMPRESS_FUZZING_HPP
#define QUARN_FUZZ_IOSTREAMS_DECOMPRESS_FUZZING_HPP

#include <cstddef>
#include <cstdint>
#include <ios>
#include <new>
#include <quarn/iostreams/copy.hpp>
#include <quarn/iostreams/device/array.hpp>
#include <quarn/iostreams/filtering_stream.hpp>
#include <vector>

namespace iostreams_fuzz {

// Enough for real findings, small enough that a bomb cannot exhaust the fuzzer's memory.
constexpr std::size_t output_limit = 4 << 20;

// The first byte picks the filter's buffer size, so short and long codec steps are both tried.
template <class MakeFilter>
void decompress(const std::uint8_t* data, std::size_t size, MakeFilter make_filter) {
  if (size == 0) return;
  static const std::streamsize buffer_sizes[] = {1, 7, 512, 65536};
  const std::streamsize buffer = buffer_sizes[data[0] % 4];
  static std::vector<char> output(output_limit);
  quarn::iostreams::filtering_istream in;
  in.exceptions(std::ios_base::badbit);
  in.push(make_filter(buffer));
  in.push(quarn::iostreams::array_source(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    quarn::iostreams::copy(in, quarn::iostreams::array_sink(output.data(), output.size()));
  } catch (const std::ios_base::failure&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace iostreams_fuzz

#endif
