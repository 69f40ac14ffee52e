// Definitions of basic_text_oarchive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_TEXT_OARCHIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_TEXT_OARCHIVE_IPP

#include <quarn/archive/basic_text_oarchive.hpp>

#include <cstdint>

namespace quarn {
namespace archive {

template <class Archive>
void basic_text_oarchive<Archive>::newtoken() {
  switch (delimiter_) {
    case none:
      delimiter_ = space;
      break;
    case end_of_line:
      delimiter_ = space;
      this->This()->put('\n');
      break;
    case space:
      this->This()->put(' ');
      break;
  }
}

template <class Archive>
void basic_text_oarchive<Archive>::init() {
  this->This()->save(QUARN_ARCHIVE_SIGNATURE());
  this->This()->end_preamble();
  this->This()->save(static_cast<std::uint16_t>(QUARN_ARCHIVE_VERSION()));
}

}  // namespace archive
}  // namespace quarn

#endif
