// The message tables of archive_exception and dataflow_exception, and the bounded buffer.
#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using quarn::archive::archive_exception;
using quarn::archive::iterators::dataflow_exception;

// Checks the text that exceptions build from a code and up to two optional strings, and that long
// strings are cut to fit. Tables pair codes with expected messages, and a loop constructs an
// exception per row and compares what() with the text. A class derived from archive_exception
// calls append from its constructor and keeps the returned positions, which the test then reads.
struct message_case {
  int code;
  const char* e1;
  const char* e2;
  const char* message;
};

// A null e1 or e2 means that the text is absent, and a code can have a row for both cases: 10
// gives "?<-?" without names and "derived<-base" with them. Code 14 is given a text that must not
// show up in its message.
constexpr message_case message_cases[] = {
    {0, nullptr, nullptr, "uninitialized exception"},
    {1, nullptr, nullptr, "unknown derived exception"},
    {2, nullptr, nullptr, "unregistered class"},
    {2, "widget", nullptr, "unregistered class - widget"},
    {3, nullptr, nullptr, "invalid signature"},
    {4, nullptr, nullptr, "unsupported version"},
    {5, nullptr, nullptr, "pointer conflict"},
    {6, "size of int", nullptr, "incompatible native format - size of int"},
    {6, nullptr, nullptr, "incompatible native format"},
    {7, nullptr, nullptr, "array size too short"},
    {8, nullptr, nullptr, "input stream error"},
    {8, "one", "two", "input stream error-one-two"},
    {9, nullptr, nullptr, "class name too long"},
    {10, nullptr, nullptr, "unregistered void cast ?<-?"},
    {10, "derived", "base", "unregistered void cast derived<-base"},
    {11, nullptr, nullptr, "class version <unknown class>"},
    {11, "widget", nullptr, "class version widget"},
    {12, nullptr, nullptr, "code instantiated in more than one module"},
    {12, "widget", nullptr, "code instantiated in more than one module - widget"},
    {13, nullptr, nullptr, "output stream error"},
    {13, "disk full", nullptr, "output stream error-disk full"},
    {14, "ignored", nullptr, "programming error"},
    {15, nullptr, nullptr, "programming error"},
};

TEST(ArchiveException, MessageTable) {
  for (const message_case& c : message_cases) {
    SCOPED_TRACE(c.message);
    const archive_exception e(static_cast<archive_exception::exception_code>(c.code), c.e1, c.e2);
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(static_cast<int>(e.code), c.code);
    // The copy has to carry the finished message, not just the code.
    const archive_exception copy(e);
    EXPECT_STREQ(copy.what(), c.message);
  }
}

// The message is cut to 127 characters and the terminator is the buffer's last byte.
TEST(ArchiveException, LongTextsStayInTheBuffer) {
  const std::string long_name(300, 'x');
  const archive_exception e(archive_exception::ex_unregistered_void_cast, long_name.c_str(), long_name.c_str());
  EXPECT_EQ(std::strlen(e.what()), 127u);
  // The prefix takes 23 characters, so 104 of the first name fit (23 + 104 = 127) and "<-" and the
  // second name are dropped.
  EXPECT_EQ(std::string(e.what()), "unregistered void cast " + std::string(104, 'x'));
  const archive_exception unregistered = archive_exception::unregistered_class(
      long_name.c_str(), archive_exception::missing_registration::to_save);
  EXPECT_EQ(std::string(unregistered.what()), "unregistered class - " + std::string(106, 'x'));
  // class_name() is cut on its own, without the 21-character prefix, so it keeps 127 characters
  // where the message keeps 106.
  EXPECT_EQ(std::string(unregistered.class_name()), std::string(127, 'x'));
}

class appending_exception : public archive_exception {
 public:
  appending_exception() {
    const unsigned int end = append(0, "abc");
    // Appending goes on from the position returned for "abc". After those 3 characters, 124 of the
    // 200 fit before position 127.
    at_end = append(end, std::string(200, 'y').c_str());
    // A start position beyond the buffer must yield the end position, 127, again.
    past_end = append(500, "z");
  }
  unsigned int at_end = 0;
  unsigned int past_end = 0;
};

TEST(ArchiveException, AppendNeverWritesPastTheLastByte) {
  const appending_exception e;
  EXPECT_EQ(e.at_end, 127u);
  EXPECT_EQ(e.past_end, 127u);
  EXPECT_EQ(std::strlen(e.what()), 127u);
}

TEST(DataflowException, MessageTable) {
  const std::pair<int, const char*> cases[] = {
      {0, "attempt to encode a value > 6 bits"},
      {1, "attempt to decode a value not in base64 char set"},
      {2, "invalid xml escape_sequence"},
      {3, "cannot invoke iterator comparison now"},
      {4, "invalid multbyte/wide char conversion"},
      {5, "unknown exception code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    // The temporary exception lives until the comparison is done, so the pointer from what() is
    // still valid there.
    EXPECT_STREQ(dataflow_exception(c.first).what(), c.second);
  }
}

}  // namespace
