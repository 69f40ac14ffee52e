/*
 * Stores a std::complex as two named values, real before imag, and loading reads them back in the
 * same order.
 */
#ifndef QUARN_SERIALIZATION_COMPLEX_HPP
#define QUARN_SERIALIZATION_COMPLEX_HPP

#include <quarn/serialization/nvp.hpp>

#include <complex>

namespace quarn {
namespace serialization {

template <class Archive, class T>
void save(Archive& ar, const std::complex<T>& c, const unsigned int) {
  const T real = c.real();
  const T imag = c.imag();
  ar << make_nvp("real", real) << make_nvp("imag", imag);
}

template <class Archive, class T>
void load(Archive& ar, std::complex<T>& c, const unsigned int) {
  T real{};
  T imag{};
  ar >> make_nvp("real", real) >> make_nvp("imag", imag);
  // Assigned only after both reads, so a throw from either leaves c as it was.
  c = std::complex<T>(real, imag);
}

}  // namespace serialization
}  // namespace quarn

#endif
