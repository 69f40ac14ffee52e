// The archive formats that every graph test runs over, and saving to and loading from them
// in memory.
#ifndef QUARN_SERIALIZATION_TEST_FORMATS_HPP
#define QUARN_SERIALIZATION_TEST_FORMATS_HPP

#include "archive_text.hpp"

#include <quarn/archive/binary_iarchive.hpp>
#include <quarn/archive/binary_oarchive.hpp>
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/archive/xml_iarchive.hpp>
#include <quarn/archive/xml_oarchive.hpp>
#include <quarn/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <string>

namespace quarn_test {

struct text_format {
  using oarchive = quarn::archive::text_oarchive;
  using iarchive = quarn::archive::text_iarchive;
  using ostream = std::ostringstream;
  using istream = std::istringstream;
};

struct binary_format {
  using oarchive = quarn::archive::binary_oarchive;
  using iarchive = quarn::archive::binary_iarchive;
  using ostream = std::ostringstream;
  using istream = std::istringstream;
};

struct xml_format {
  using oarchive = quarn::archive::xml_oarchive;
  using iarchive = quarn::archive::xml_iarchive;
  using ostream = std::ostringstream;
  using istream = std::istringstream;
};

using all_formats = ::testing::Types<text_format, binary_format, xml_format>;

struct format_names {
  template <class Format>
  static std::string GetName(int) {
    if (std::is_same<Format, text_format>::value) return "text";
    if (std::is_same<Format, binary_format>::value) return "binary";
    return "xml";
  }
};

// Values are saved and loaded under names, which only XML archives show.
template <class T>
const auto named(T& value) {
  return quarn::serialization::make_nvp("value", value);
}

template <class Format, class... T>
std::string save_as(const T&... values) {
  typename Format::ostream out;
  {
    typename Format::oarchive oa(out);
    (static_cast<void>(oa << named(values)), ...);
  }
  return out.str();
}

template <class Format, class... T>
void load_as(const std::string& data, T&... values) {
  typename Format::istream in(data);
  typename Format::iarchive ia(in);
  (static_cast<void>(ia >> named(values)), ...);
}

// Loads through a stream that cannot seek and holds 4096 bytes at a time.
template <class Format, class... T>
void load_from_pipe_as(const std::string& data, T&... values) {
  pipe_like_buffer buffer(data);
  std::istream in(&buffer);
  typename Format::iarchive ia(in);
  (static_cast<void>(ia >> named(values)), ...);
}

}  // namespace quarn_test

#endif
