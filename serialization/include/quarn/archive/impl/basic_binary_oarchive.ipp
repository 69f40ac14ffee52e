// Definitions of basic_binary_oarchive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_BINARY_OARCHIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_BINARY_OARCHIVE_IPP

#include <quarn/archive/basic_binary_oarchive.hpp>

#include <cstdint>

namespace quarn {
namespace archive {

template <class Archive>
void basic_binary_oarchive<Archive>::init() {
  this->This()->save(QUARN_ARCHIVE_SIGNATURE());
  this->This()->end_preamble();
  this->This()->save(static_cast<std::uint16_t>(QUARN_ARCHIVE_VERSION()));
}

}  // namespace archive
}  // namespace quarn

#endif
