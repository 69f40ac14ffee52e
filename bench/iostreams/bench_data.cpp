/*
 * Builds the benchmark input once, on first use, by appending 64 KiB blocks of random words or
 * random bytes to one string; the fixed seed makes each run see the same data.
 */
#include "bench_data.hpp"

#include <random>

namespace iostreams_bench {

const std::string& mixed_data() {
  static const std::string data = [] {
    static const char* const words[] = {"stream ", "filter ", "device ", "chain ", "buffer ",
                                        "mapped ", "\n",      "file ",   "codec "};
    std::mt19937 rng(1);
    std::string s;
    const std::size_t size = 8u << 20;
    while (s.size() < size) {
      const std::size_t block_end = s.size() + chunk;
      // Blocks 3, 7, 11 and so on are binary.
      if (s.size() / chunk % 4 == 3) {
        while (s.size() < block_end) s.push_back(static_cast<char>(rng()));
      } else {
        while (s.size() < block_end) {
          s += words[rng() % 9];
          if (rng() % 5 == 0) s += std::to_string(rng() % 1000);
        }
        // The last word or number may overshoot the block, so it is cut at the boundary.
        s.resize(block_end);
      }
    }
    s.resize(size);
    return s;
  }();
  return data;
}

}  // namespace iostreams_bench
