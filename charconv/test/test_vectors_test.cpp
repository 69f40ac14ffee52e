// The public parse-number-fxx vectors (data/parse-number-fxx, see its README): every string
// parses to the expected binary32 and binary64 bits, and to the binary128 bits where long
// double is binary128.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <quarn/charconv/from_chars.hpp>
#include <string>

namespace {

const char* const vector_files[] = {
    "exhaustive-float16.txt", "freetype-2-7.txt",    "google-wuffs.txt",
    "lemire-fast-float.txt",  "more-test-cases.txt", "tencent-rapidjson.txt",
};

// Reads at most 16 digits, as many as 64 bits hold, so a binary128 field has to be fetched as two
// halves.
std::uint64_t hex_field(const std::string& line, std::size_t first, std::size_t count) {
  return std::stoull(line.substr(first, count), nullptr, 16);
}

template <class T>
T parse_all(const std::string& text) {
  T value{};
  // Out of range is accepted because the caller compares the bits either way: on overflow or
  // underflow the expected value must still be stored.
  const auto r = quarn::charconv::from_chars_erange(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(r.ec == std::errc() || r.ec == std::errc::result_out_of_range) << text;
  EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
  return value;
}

// Bits must be as wide as T, since the copy takes sizeof bits bytes from value.
template <class Bits, class T>
Bits bits_of(T value) {
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

class TestVectors : public testing::TestWithParam<const char*> {};

TEST_P(TestVectors, EveryLineParsesToTheExpectedBits) {
  std::ifstream in(std::string(QUARN_CHARCONV_TEST_DATA) + "/parse-number-fxx/" + GetParam());
  ASSERT_TRUE(in) << GetParam();
  constexpr bool binary128 = std::numeric_limits<long double>::digits == 113;
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    // Counted from 0, the hexadecimal fields read here fill columns 5 to 12, 14 to 29 and 31 to
    // 62, and the number runs from column 64 to the end of the line.
    const std::string text = line.substr(64);
    SCOPED_TRACE(line);
    EXPECT_EQ(bits_of<std::uint32_t>(parse_all<float>(text)), hex_field(line, 5, 8));
    EXPECT_EQ(bits_of<std::uint64_t>(parse_all<double>(text)), hex_field(line, 14, 16));
    if (binary128) {
      const long double wide = parse_all<long double>(text);
      std::uint64_t words[2];
      std::memcpy(words, &wide, sizeof words);
      // The file writes the high half first, while little-endian memory keeps it in the second
      // word.
      EXPECT_EQ(words[1], hex_field(line, 31, 16));
      EXPECT_EQ(words[0], hex_field(line, 47, 16));
    }
    // One bad line ends the loop, so a broad failure does not report every line after it.
    if (HasFailure()) break;
  }
  // Without this check an empty file would pass.
  EXPECT_GT(lines, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, TestVectors, testing::ValuesIn(vector_files));

}  // namespace
