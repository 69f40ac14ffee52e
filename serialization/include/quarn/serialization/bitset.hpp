// std::bitset, stored as its string of '0' and '1', most significant bit first.
#ifndef QUARN_SERIALIZATION_BITSET_HPP
#define QUARN_SERIALIZATION_BITSET_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/nvp.hpp>

#include <bitset>
#include <cstddef>
#include <string>

namespace quarn {
namespace serialization {

template <class Archive, std::size_t N>
void save(Archive& ar, const std::bitset<N>& b, const unsigned int) {
  const std::string bits = b.to_string();
  ar << make_nvp("bits", bits);
}

template <class Archive, std::size_t N>
void load(Archive& ar, std::bitset<N>& b, const unsigned int) {
  std::string bits;
  ar >> make_nvp("bits", bits);
  // The constructor below would accept a wrong length: with N = 4, "101" becomes 0101 and "10110"
  // loses its last digit. Both are refused here, as is any character other than 0 or 1, before b
  // is touched.
  if (bits.size() != N || bits.find_first_not_of("01") != std::string::npos) {
    throw archive::archive_exception(archive::archive_exception::ex_input_stream_error, "invalid bitset");
  }
  b = std::bitset<N>(bits);
}

}  // namespace serialization
}  // namespace quarn

#endif
