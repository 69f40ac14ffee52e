// Saving to and loading from text archives in memory, for the tests.
#ifndef QUARN_SERIALIZATION_TEST_ARCHIVE_TEXT_HPP
#define QUARN_SERIALIZATION_TEST_ARCHIVE_TEXT_HPP

#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>

#include <sstream>
#include <string>

namespace quarn_test {

template <class... T>
std::string save_text_with(unsigned int flags, const T&... values) {
  std::ostringstream out;
  {
    quarn::archive::text_oarchive oa(out, flags);
    (static_cast<void>(oa << values), ...);
  }
  return out.str();
}

template <class... T>
std::string save_text(const T&... values) {
  return save_text_with(0u, values...);
}

template <class... T>
void load_text_with(const std::string& text, unsigned int flags, T&... values) {
  std::istringstream in(text);
  quarn::archive::text_iarchive ia(in, flags);
  (static_cast<void>(ia >> values), ...);
}

template <class... T>
void load_text(const std::string& text, T&... values) {
  load_text_with(text, 0u, values...);
}

}  // namespace quarn_test

#endif
