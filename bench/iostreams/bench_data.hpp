// The benchmarks' input: mixed text and binary, the same bytes for us and the peers.
#ifndef QUARN_BENCH_IOSTREAMS_BENCH_DATA_HPP
#define QUARN_BENCH_IOSTREAMS_BENCH_DATA_HPP

#include <cstddef>
#include <string>

namespace iostreams_bench {

// 8 MiB: three quarters text, one quarter random bytes, in 64 KiB blocks.
const std::string& mixed_data();

// Size of the chunks every side reads and writes.
constexpr std::size_t chunk = 64 * 1024;

}  // namespace iostreams_bench

#endif
