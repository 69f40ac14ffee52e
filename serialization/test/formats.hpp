// The archive formats that every graph test runs over, and saving to and loading from them
// in memory.
#ifndef QUARN_SERIALIZATION_TEST_FORMATS_HPP
#define QUARN_SERIALIZATION_TEST_FORMATS_HPP

#include "archive_text.hpp"

#include <quarn/archive/binary_iarchive.hpp>
#include <quarn/archive/binary_oarchive.hpp>
#include <quarn/archive/polymorphic_binary_iarchive.hpp>
#include <quarn/archive/polymorphic_binary_oarchive.hpp>
#include <quarn/archive/polymorphic_text_iarchive.hpp>
#include <quarn/archive/polymorphic_text_oarchive.hpp>
#include <quarn/archive/polymorphic_text_wiarchive.hpp>
#include <quarn/archive/polymorphic_text_woarchive.hpp>
#include <quarn/archive/polymorphic_xml_iarchive.hpp>
#include <quarn/archive/polymorphic_xml_oarchive.hpp>
#include <quarn/archive/polymorphic_xml_wiarchive.hpp>
#include <quarn/archive/polymorphic_xml_woarchive.hpp>
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/archive/text_wiarchive.hpp>
#include <quarn/archive/text_woarchive.hpp>
#include <quarn/archive/xml_iarchive.hpp>
#include <quarn/archive/xml_oarchive.hpp>
#include <quarn/archive/xml_wiarchive.hpp>
#include <quarn/archive/xml_woarchive.hpp>
#include <quarn/serialization/nvp.hpp>

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <string>
#include <utility>

namespace quarn_test {

// Bundles the archive and stream types of a format into a struct, so that a test written once can
// run over the whole list in all_formats. save_as builds the format's output archive on a string
// stream and returns the characters; load_as and load_from_pipe_as build the input archive over
// such a string and fill the caller's variables. Values go through named, which gives them all the
// same name, so loading has to list them in the order in which they were saved.
struct text_format {
  using oarchive = quarn::archive::text_oarchive;
  using iarchive = quarn::archive::text_iarchive;
  using ostream = std::ostringstream;
  using istream = std::istringstream;
};

// String streams do no newline translation, so binary data passes through them unchanged without
// an open mode.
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

// With wide streams str() returns a std::wstring, so archive_string differs from that of the
// narrow formats and the two cannot be mixed up in a call.
struct wtext_format {
  using oarchive = quarn::archive::text_woarchive;
  using iarchive = quarn::archive::text_wiarchive;
  using ostream = std::wostringstream;
  using istream = std::wistringstream;
};

struct wxml_format {
  using oarchive = quarn::archive::xml_woarchive;
  using iarchive = quarn::archive::xml_wiarchive;
  using ostream = std::wostringstream;
  using istream = std::wistringstream;
};

// The same formats through the virtual interface, with which application code is compiled
// once for all of them.
struct polymorphic_text_format {
  using oarchive = quarn::archive::polymorphic_text_oarchive;
  using iarchive = quarn::archive::polymorphic_text_iarchive;
  using ostream = std::ostringstream;
  using istream = std::istringstream;
};

// The streams are the same as for binary_format; the difference lies in the archive classes alone.
struct polymorphic_binary_format {
  using oarchive = quarn::archive::polymorphic_binary_oarchive;
  using iarchive = quarn::archive::polymorphic_binary_iarchive;
  using ostream = std::ostringstream;
  using istream = std::istringstream;
};

struct polymorphic_xml_format {
  using oarchive = quarn::archive::polymorphic_xml_oarchive;
  using iarchive = quarn::archive::polymorphic_xml_iarchive;
  using ostream = std::ostringstream;
  using istream = std::istringstream;
};

struct polymorphic_wtext_format {
  using oarchive = quarn::archive::polymorphic_text_woarchive;
  using iarchive = quarn::archive::polymorphic_text_wiarchive;
  using ostream = std::wostringstream;
  using istream = std::wistringstream;
};

struct polymorphic_wxml_format {
  using oarchive = quarn::archive::polymorphic_xml_woarchive;
  using iarchive = quarn::archive::polymorphic_xml_wiarchive;
  using ostream = std::wostringstream;
  using istream = std::wistringstream;
};

using all_formats =
    ::testing::Types<text_format, binary_format, xml_format, wtext_format, wxml_format, polymorphic_text_format,
                     polymorphic_binary_format, polymorphic_xml_format, polymorphic_wtext_format,
                     polymorphic_wxml_format>;

// Passed to TYPED_TEST_SUITE, this puts a readable name into the test names, where GoogleTest
// would otherwise use the type's index.
struct format_names {
  // GoogleTest passes the index of the type in the list; it is not needed, as the type itself
  // decides.
  template <class Format>
  static std::string GetName(int) {
    if (std::is_same<Format, text_format>::value) return "text";
    if (std::is_same<Format, binary_format>::value) return "binary";
    if (std::is_same<Format, xml_format>::value) return "xml";
    if (std::is_same<Format, wtext_format>::value) return "wide_text";
    if (std::is_same<Format, polymorphic_text_format>::value) return "polymorphic_text";
    if (std::is_same<Format, polymorphic_binary_format>::value) return "polymorphic_binary";
    if (std::is_same<Format, polymorphic_xml_format>::value) return "polymorphic_xml";
    if (std::is_same<Format, polymorphic_wtext_format>::value) return "polymorphic_wide_text";
    if (std::is_same<Format, polymorphic_wxml_format>::value) return "polymorphic_wide_xml";
    // What remains from the list is wxml_format. A format added to all_formats needs its own line
    // above, or it would share this name.
    return "wide_xml";
  }
};

// Values are saved and loaded under names, which only XML archives show.
template <class T>
const auto named(T& value) {
  // T is deduced as const when save_as passes its values and as non-const when a load passes its
  // targets, so one function serves both directions.
  return quarn::serialization::make_nvp("value", value);
}

// What an archive of the format is held in: a string of the stream's characters.
template <class Format>
using archive_string = decltype(std::declval<typename Format::ostream&>().str());

// Format has to be given explicitly, while the value types are deduced from the arguments.
template <class Format, class... T>
archive_string<Format> save_as(const T&... values) {
  typename Format::ostream out;
  {
    // The inner block destroys the archive before the string is taken, so anything it writes on
    // destruction is included. The fold saves the values from left to right, and the casts to void
    // keep an overloaded comma operator from interfering.
    typename Format::oarchive oa(out);
    (static_cast<void>(oa << named(values)), ...);
  }
  return out.str();
}

// Format cannot be deduced from data, whose type is a decltype expression, so callers name it. An
// exception from the archive passes through to the caller, and values read before it may already
// have changed.
template <class Format, class... T>
void load_as(const archive_string<Format>& data, T&... values) {
  typename Format::istream in(data);
  // Declared after the stream, the archive is destroyed first and does not outlive what it reads
  // from.
  typename Format::iarchive ia(in);
  (static_cast<void>(ia >> named(values)), ...);
}

// Loads through a stream that cannot seek and holds 4096 characters at a time.
template <class Format, class... T>
void load_from_pipe_as(const archive_string<Format>& data, T&... values) {
  using char_type = typename Format::istream::char_type;
  // The buffer, the stream and the archive are declared in the order in which they depend on one
  // another. A std::basic_istream does not own its buffer, so the buffer has to outlive it.
  basic_pipe_like_buffer<char_type> buffer(data);
  std::basic_istream<char_type> in(&buffer);
  typename Format::iarchive ia(in);
  (static_cast<void>(ia >> named(values)), ...);
}

}  // namespace quarn_test

#endif
