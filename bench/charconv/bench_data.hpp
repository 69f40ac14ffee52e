// The inputs shared by the parsing and formatting benchmarks, made once from a fixed seed.
#ifndef QUARN_BENCH_CHARCONV_BENCH_DATA_HPP
#define QUARN_BENCH_CHARCONV_BENCH_DATA_HPP

#include <string>
#include <vector>

namespace bench_data {

constexpr int count = 10000;

// Texts: uniform values in [0, 1) with 17 (double) or 9 (float) digits, integers, and the
// shortest texts of random bit patterns.
const std::vector<std::string>& uniform_texts(bool single);
const std::vector<std::string>& integer_texts(bool single);
const std::vector<std::string>& shortest_texts(bool single);

// Finite values from random bit patterns.
const std::vector<double>& random_doubles();
const std::vector<float>& random_floats();

}  // namespace bench_data

#endif
