// Facets report a value they cannot write through the stream they write to.
#ifndef QUARN_LOCALE_SRC_FORMATTING_STREAM_FAILURE_HPP
#define QUARN_LOCALE_SRC_FORMATTING_STREAM_FAILURE_HPP

#include <ios>

namespace quarn {
namespace locale {
namespace util {

// Sets failbit on `ios` when it is a stream of CharType.
template <class CharType>
void set_failbit(std::ios_base& ios) {
  if (auto* stream = dynamic_cast<std::basic_ios<CharType>*>(&ios))
    stream->setstate(std::ios_base::failbit);
}

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
