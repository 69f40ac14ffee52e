// The messages a user reads when an archive cannot be loaded or saved: each keeps its code
// and its fixed text, and says what was being read and where (the offset counts the
// stream's characters from where the archive began), or which class is missing and how to
// register it.
#include "formats.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/xml_archive_exception.hpp>
#include <quarn/serialization/base_object.hpp>
#include <quarn/serialization/export.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/version.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using quarn::archive::archive_exception;
using quarn::serialization::make_nvp;
using namespace std::string_view_literals;

// Checks the code and the exact text of the exceptions that failed loads and saves end in. The
// rows of load_cases drive the loading test: run picks the format, builds the input, mostly by
// cutting or changing a freshly saved record, and load_document reads it, while expect_failure
// compares what is thrown. Offsets and search texts in the rows depend on how record and widget
// are saved, so a change to their members, initial values, names or versions means reworking the
// table. Further tests cover streams without a buffer, a binary stream marked as failed, and
// saving unregistered classes through a base pointer.
struct gadget {
  // The virtual destructor makes gadget polymorphic, so the dynamic type of an object can be found
  // through a gadget pointer, and deleting through that pointer is well defined.
  virtual ~gadget() = default;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

// The object behind record::part in the saved document. It is reached only through a gadget
// pointer there, so the archive has to name its class.
struct widget : gadget {
  int size = 5;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(gadget) & QUARN_SERIALIZATION_NVP(size);
  }
};

// Exported, but no gadget: an archive that names it where a gadget belongs is refused.
struct stranger {
  virtual ~stranger() = default;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

// The document every loading case starts from: a record of version 1 holding a number, a
// string and a pointer to an exported class.
struct record {
  // The initial values are part of the document: rows search for texts such as " 7 2 ab", which is
  // this count, the length of the string and the string.
  int count = 7;
  std::string name = "ab";
  // Not owned by record. While saving it points to a local widget; after a load the object is
  // freed through the archive, in load_document.
  gadget* part = nullptr;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(count) & QUARN_SERIALIZATION_NVP(name) & QUARN_SERIALIZATION_NVP(part);
  }
};

}  // namespace

// The macro argument is the name stored in the archive, which is why text rows search for "6
// widget", the length of the name and the name. Replacing it by "8 stranger" gives a name that is
// known but belongs to another hierarchy.
QUARN_CLASS_EXPORT(widget)
QUARN_CLASS_EXPORT(stranger)
QUARN_CLASS_VERSION(record, 1)

namespace {

// Returns the string type of the format's own stream, which is wide for the wide formats, hence
// the deduced return type.
template <class Format>
auto saved_document() {
  widget w;
  record r;
  r.part = &w;
  typename Format::ostream out;
  {
    // Destroyed before out.str() is called, so that the XML formats have written their closing
    // root tag by then.
    typename Format::oarchive oa(out);
    oa << make_nvp("record", r);
  }
  return out.str();
}

template <class Format, class Stream>
void load_document(Stream& in) {
  // Errors in the header are thrown here, outside the try block: no object has been loaded yet, so
  // there is nothing to free.
  typename Format::iarchive ia(in);
  record r;
  try {
    ia >> make_nvp("record", r);
  } catch (...) {
    // A part loaded before the failure is the program's, as after a successful load.
    ia.delete_created_pointers();
    // Rethrows the same exception object, so an xml_archive_exception keeps its type and its
    // message on the way to expect_failure.
    throw;
  }
  // Has to run while the archive still exists, since the archive is what knows the objects it
  // created.
  ia.delete_created_pointers();
}

enum class format { text, binary, xml, wide_text, wide_xml };

// How a case makes its input from the saved document: `a` and `b` are ASCII.
enum class input {
  replaced,      // the document with its first `a` replaced by `b`
  cut,           // the document up to its first `a`
  given,         // `a` itself
  missing_file,  // a file that does not exist, opened as the format opens its files
};

// One row of the table. a is unused for a missing file, and b is used only by replaced; the other
// rows leave it empty.
struct load_case {
  const char* name;
  format form;
  input source;
  // A view carries its length, so binary rows can search for texts with zero bytes in them,
  // written as sv literals.
  std::string_view a;
  std::string_view b;
  archive_exception::exception_code code;
  const char* message;
};

constexpr auto stream_error = archive_exception::ex_input_stream_error;
constexpr auto unregistered = archive_exception::ex_unregistered_class;
constexpr auto newer_class = archive_exception::ex_unsupported_class_version;
constexpr auto xml_error = archive_exception::ex_unknown_derived;  // xml_archive_exception

// Offsets count from 0. In the text document 28 header characters and " 0 1" put the 7 at 33, the
// string length at 35 and "ab" at 37; a cut before the b leaves 38 characters. In the binary
// document 40 header bytes and 5 of class info put the int at 45, and the 8-byte length after it
// puts the string at 57. In XML the tag <count> starts at 212 and is seven characters long, so its
// value is at 219.
constexpr load_case load_cases[] = {
    // Text.
    {"text: missing file", format::text, input::missing_file, {}, {}, stream_error,
     "input stream error-text archive header at byte 0-the stream has failed (file not open?)"},
    {"text: empty", format::text, input::given, "", {}, stream_error,
     "input stream error-text archive header at byte 0-the input is empty"},
    {"text: garbage", format::text, input::given, "hello world\n", {}, stream_error,
     "input stream error-text archive header at byte 0-found \"hello\", not a number"},
    {"text: a binary archive", format::text, input::given, "\x16\x00\x00\x00\x00\x00\x00\x00serialization"sv, {},
     stream_error, "input stream error-text archive header at byte 0-found \"\\x16\\x00\", not a number"},
    {"text: an XML archive", format::text, input::given, "<?xml version=\"1.0\"?>", {}, stream_error,
     "input stream error-text archive header at byte 0-found \"<?xml\", not a number"},
    {"text: cut in a string", format::text, input::cut, "b 2 6 widget", {}, stream_error,
     "input stream error-string at byte 37-the input ends at byte 38"},
    {"text: cut before a number", format::text, input::cut, "2 ab", {}, stream_error,
     "input stream error-string length at byte 35-the input ends there"},
    {"text: a letter for a number", format::text, input::replaced, " 7 2 ab", " x 2 ab", stream_error,
     "input stream error-int at byte 33-found \"x\", not a number"},
    {"text: a number out of range", format::text, input::replaced, " 7 2 ab", " 99999999999 2 ab", stream_error,
     "input stream error-int at byte 33-found \"99999999999\", out of range"},
    {"text: a run longer than any number", format::text, input::replaced, " 7 2 ab",
     " 1111111111111111111111111111111111111111111111111111111111111111111111 2 ab", stream_error,
     "input stream error-int at byte 33-found \"1111111111111111\"..., not a number"},
    {"text: a newer class version", format::text, input::replaced, "0 1 7", "0 3 7", newer_class,
     "class version (anonymous namespace)::record: 3 in the archive, newer than 1"},
    {"text: an unregistered class", format::text, input::replaced, "6 widget", "7 nowhere", unregistered,
     "unregistered class - nowhere: no class is exported under this name (QUARN_CLASS_EXPORT)"},
    {"text: a class of another hierarchy", format::text, input::replaced, "6 widget", "8 stranger",
     archive_exception::ex_unregistered_void_cast,
     "unregistered void cast (anonymous namespace)::stranger<-(anonymous namespace)::gadget"},
    // Binary.
    {"binary: missing file", format::binary, input::missing_file, {}, {}, stream_error,
     "input stream error-binary archive header at byte 0-the stream has failed (file not open?)"},
    {"binary: empty", format::binary, input::given, "", {}, stream_error,
     "input stream error-binary archive header at byte 0-the input is empty"},
    {"binary: garbage", format::binary, input::given, "hello world, this is not an archive", {},
     archive_exception::ex_invalid_signature, "invalid signature"},
    {"binary: a text archive", format::binary, input::given, "22 serialization::archive 20 0 1 7 2 ab", {},
     archive_exception::ex_invalid_signature, "invalid signature"},
    {"binary: cut in the header", format::binary, input::cut, "\x14\x00\x04\x08"sv, {}, stream_error,
     "input stream error-archive version at byte 30-the input ends there"},
    {"binary: cut in a number", format::binary, input::cut, "\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00" "ab"sv,
     {}, stream_error, "input stream error-int at byte 45-the input ends at byte 47"},
    {"binary: cut in a string", format::binary, input::cut, "b\x02\x00\x06"sv, {}, stream_error,
     "input stream error-string at byte 57-the input ends at byte 58"},
    {"binary: a newer class version", format::binary, input::replaced, "\x00\x01\x00\x00\x00\x07"sv,
     "\x00\x03\x00\x00\x00\x07"sv, newer_class,
     "class version (anonymous namespace)::record: 3 in the archive, newer than 1"},
    {"binary: an unregistered class", format::binary, input::replaced,
     "\x06\x00\x00\x00\x00\x00\x00\x00widget"sv, "\x07\x00\x00\x00\x00\x00\x00\x00nowhere"sv, unregistered,
     "unregistered class - nowhere: no class is exported under this name (QUARN_CLASS_EXPORT)"},
    // XML.
    {"xml: missing file", format::xml, input::missing_file, {}, {}, stream_error,
     "input stream error-XML declaration at byte 0-the stream has failed (file not open?)"},
    {"xml: empty", format::xml, input::given, "", {}, stream_error,
     "input stream error-XML declaration at byte 0-the input is empty"},
    {"xml: garbage", format::xml, input::given, "hello <world>", {}, xml_error, "unrecognized XML syntax"},
    {"xml: a text archive", format::xml, input::given, "22 serialization::archive 20 0 1 7 2 ab\n", {},
     stream_error, "input stream error-XML declaration at byte 0-the input ends at byte 40"},
    {"xml: cut before an end tag", format::xml, input::cut, "</record>", {}, stream_error,
     "input stream error-end tag at byte 438-the input ends there"},
    {"xml: a broken start tag", format::xml, input::replaced, "<count>", "<count x>", stream_error,
     "input stream error-start tag <count> at byte 212-found \"<count x>\""},
    {"xml: another end tag", format::xml, input::replaced, "</count>", "</cuont>", xml_error,
     "XML start/end tag mismatch - count"},
    {"xml: a letter for a number", format::xml, input::replaced, "<count>7", "<count>x", stream_error,
     "input stream error-int at byte 219-found \"x\", not a number"},
    {"xml: a newer class version", format::xml, input::replaced, "version=\"1\"", "version=\"3\"", newer_class,
     "class version (anonymous namespace)::record: 3 in the archive, newer than 1"},
    {"xml: an unregistered class", format::xml, input::replaced, "\"widget\"", "\"nowhere\"", unregistered,
     "unregistered class - nowhere: no class is exported under this name (QUARN_CLASS_EXPORT)"},
    // Wide text and XML count characters, not bytes, and show what they found as code points.
    {"wide text: missing file", format::wide_text, input::missing_file, {}, {}, stream_error,
     "input stream error-text archive header at character 0-the stream has failed (file not open?)"},
    {"wide text: empty", format::wide_text, input::given, "", {}, stream_error,
     "input stream error-text archive header at character 0-the input is empty"},
    {"wide text: cut in a string", format::wide_text, input::cut, "b 2 6 widget", {}, stream_error,
     "input stream error-string at character 37-the input ends at character 38"},
    {"wide text: a letter for a number", format::wide_text, input::replaced, " 7 2 ab", " \xe9 2 ab",
     stream_error, "input stream error-int at character 33-found \"\\u00e9\", not a number"},
    {"wide xml: empty", format::wide_xml, input::given, "", {}, stream_error,
     "input stream error-XML declaration at character 0-the input is empty"},
    {"wide xml: a broken start tag", format::wide_xml, input::replaced, "<count>", "<count x>", stream_error,
     "input stream error-start tag <count> at character 212-found \"<count x>\""},
    {"wide xml: a letter for a number", format::wide_xml, input::replaced, "<count>7", "<count>x", stream_error,
     "input stream error-int at character 219-found \"x\", not a number"},
};

template <class Char>
std::basic_string<Char> widened(std::string_view s) {
  // Bytes become the code points of the same value, so "\xe9" is U+00E9.
  std::basic_string<Char> wide;
  // Going through unsigned char prevents sign extension: where char is signed, '\xe9' is negative
  // and would widen to a huge value instead of 0xE9.
  for (const char c : s) wide.push_back(static_cast<Char>(static_cast<unsigned char>(c)));
  return wide;
}

template <class Format>
void run(const load_case& c) {
  using char_type = typename Format::istream::char_type;
  using string_type = std::basic_string<char_type>;
  if (c.source == input::missing_file) {
    // The stream is passed on although opening it failed, because that failed state is what these
    // cases are about.
    std::basic_ifstream<char_type> file("/nonexistent/quarn/archive", std::ios::binary);
    load_document<Format>(file);
    return;
  }
  string_type text = widened<char_type>(c.a);
  if (c.source != input::given) {
    text = saved_document<Format>();
    // Finds the first occurrence only, so the text of a row has to be long enough not to match
    // earlier in the document.
    const std::size_t at = text.find(widened<char_type>(c.a));
    // Stops here when the text is missing. Going on with npos would make resize or replace throw a
    // standard exception that expect_failure does not catch.
    ASSERT_NE(at, string_type::npos) << "the document does not hold the text to change";
    if (c.source == input::cut) {
      text.resize(at);
    } else {
      // The length of a also holds for the wide text, because widened turns each byte into exactly
      // one character.
      text.replace(at, c.a.size(), widened<char_type>(c.b));
    }
  }
  typename Format::istream in(text);
  load_document<Format>(in);
}

// Turns the format known at run time into a template argument. A new enumerator needs a case here,
// or its rows would load nothing and fail with "no exception".
void run(const load_case& c) {
  switch (c.form) {
    case format::text:
      return run<quarn_test::text_format>(c);
    case format::binary:
      return run<quarn_test::binary_format>(c);
    case format::xml:
      return run<quarn_test::xml_format>(c);
    case format::wide_text:
      return run<quarn_test::wtext_format>(c);
    case format::wide_xml:
      return run<quarn_test::wxml_format>(c);
  }
}

// Runs the action and requires an archive_exception with this code and message. Catching by
// reference also takes xml_archive_exception and keeps its own message; an exception of another
// type escapes and fails the test.
template <class Action>
void expect_failure(Action action, archive_exception::exception_code code, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no exception";
  } catch (const archive_exception& e) {
    EXPECT_EQ(e.code, code);
    // One side is a std::string, so this compares the characters and not two pointers.
    EXPECT_EQ(e.what(), message);
  }
}

TEST(ErrorMessage, LoadingSaysWhatWasReadAndWhere) {
  for (const load_case& c : load_cases) {
    // Adds the name of the row to a failure, since all rows share the same checks.
    SCOPED_TRACE(c.name);
    expect_failure([&] { run(c); }, c.code, c.message);
  }
}

// A stream built on a null buffer starts out in the bad state. The text archive reports it like a
// file that was not opened, while the binary archive has a message of its own for the absent
// buffer.
TEST(ErrorMessage, StreamWithoutBuffer) {
  std::istream text_stream(nullptr);
  expect_failure([&] { load_document<quarn_test::text_format>(text_stream); }, stream_error,
                 "input stream error-text archive header at byte 0-the stream has failed (file not open?)");
  std::istream binary_stream(nullptr);
  expect_failure([&] { load_document<quarn_test::binary_format>(binary_stream); }, stream_error,
                 "input stream error-the stream has no buffer");
}

// A binary archive reads the stream's buffer: a stream marked failed whose buffer holds an
// archive loads it; only a failed stream with nothing to read is taken for a file not opened.
TEST(ErrorMessage, FailedBinaryStreamWithAnArchiveInItsBufferLoads) {
  std::istringstream in(saved_document<quarn_test::binary_format>());
  // Formatted extraction would fail at once in this state, so a successful load shows that the
  // data came straight from the buffer.
  in.setstate(std::ios::failbit);
  EXPECT_NO_THROW(load_document<quarn_test::binary_format>(in));
}

// Polymorphic, never exported nor registered.
struct hidden_gadget : gadget {
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & quarn::serialization::base_object<gadget>(*this);
  }
};

// Saved through a pointer to itself, which needs no export key and makes its serializers, and
// then through a pointer to its base, which does.
struct keyless_gadget : gadget {
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & quarn::serialization::base_object<gadget>(*this);
  }
};

TEST(ErrorMessage, SavingAnUnregisteredClassSaysHowToRegisterIt) {
  const hidden_gadget hidden;
  // The static type is gadget and the dynamic type is hidden_gadget, so the saved data would have
  // to name a class that has no registered name.
  const gadget* through_base = &hidden;
  expect_failure([&] { quarn_test::save_text(through_base); }, unregistered,
                 "unregistered class - (anonymous namespace)::hidden_gadget: "
                 "export it (QUARN_CLASS_EXPORT) or register_type it before saving");
  const keyless_gadget keyless;
  const keyless_gadget* itself = &keyless;
  // Must succeed, as an exception would escape and fail the test. The save through the base below
  // then shows that having saved the class once does not replace registering it.
  quarn_test::save_text(itself);
  const gadget* keyless_through_base = &keyless;
  expect_failure([&] { quarn_test::save_text(keyless_through_base); }, unregistered,
                 "unregistered class - (anonymous namespace)::keyless_gadget: "
                 "export it (QUARN_CLASS_EXPORT) or register_type it before saving");
}

}  // namespace
