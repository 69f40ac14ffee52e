// Every one of the 2^32 float bit patterns: the shortest text reads back to the same bits, no
// text with one digit less reads back, and the text equals the nearest rounding to its length
// (exact digits from the precision form, the same digits printf gives), except where that
// rounding falls outside the value's interval. Built with QUARN_EXHAUSTIVE_TESTS only.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <quarn/charconv/from_chars.hpp>
#include <quarn/charconv/to_chars.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using quarn::charconv::chars_format;

float float_from_bits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool reads_back(const char* first, const char* last, float value) {
  float back = 0;
  const auto r = quarn::charconv::from_chars(first, last, back);
  return r.ec == std::errc() && r.ptr == last && std::memcmp(&back, &value, sizeof back) == 0;
}

int significant_digits(const char* first, const char* last) {
  int count = 0;
  for (const char* p = first; p != last && *p != 'e'; ++p) count += *p >= '0' && *p <= '9';
  return count;
}

// Returns a description of the first failure, or an empty string.
std::string check(std::uint32_t bits) {
  const float value = float_from_bits(bits);
  if (!std::isfinite(value)) return {};
  char text[64];
  const auto shortest =
      quarn::charconv::to_chars(text, text + sizeof text, value, chars_format::scientific);
  if (shortest.ec != std::errc()) return "to_chars failed";
  if (!reads_back(text, shortest.ptr, value))
    return "does not read back: " + std::string(text, shortest.ptr);
  if (value == 0) return {};
  const int digits = significant_digits(text, shortest.ptr);

  char nearest[64];
  const auto same_length = quarn::charconv::to_chars(nearest, nearest + sizeof nearest, value,
                                                     chars_format::scientific, digits - 1);
  const bool nearest_reads_back = reads_back(nearest, same_length.ptr, value);
  if (nearest_reads_back &&
      std::string(text, shortest.ptr) != std::string(nearest, same_length.ptr))
    return "not the nearest: " + std::string(text, shortest.ptr) + " vs " +
           std::string(nearest, same_length.ptr);
  if (!nearest_reads_back && (bits & 0x7FFFFF) != 0)
    return "nearest fails outside the asymmetric case: " + std::string(text, shortest.ptr);

  if (digits > 1) {
    char shorter[64];
    const auto r = quarn::charconv::to_chars(shorter, shorter + sizeof shorter, value,
                                             chars_format::scientific, digits - 2);
    if (reads_back(shorter, r.ptr, value))
      return "a shorter text reads back: " + std::string(shorter, r.ptr);
  }
  return {};
}

TEST(ExhaustiveFloat, EveryValueRoundTripsShortest) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> failures{0};
  std::vector<std::string> first_failure(threads);
  std::vector<std::thread> workers;
  constexpr std::uint64_t total = std::uint64_t(1) << 32;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (std::uint64_t bits = t; bits < total; bits += threads) {
        const std::string failure = check(static_cast<std::uint32_t>(bits));
        if (!failure.empty() && failures.fetch_add(1) < 20) first_failure[t] += failure + "\n";
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const std::string& failure : first_failure) EXPECT_TRUE(failure.empty()) << failure;
  EXPECT_EQ(failures.load(), 0u);
}

}  // namespace
