// XML documents line by line (and a wide one byte for byte), the names and escapes the writer takes, and the reader's
// grammar: entities, character references, attribute order, tag checks, hostile headers.
#include "counted.hpp"
#include "formats.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/archive/xml_archive_exception.hpp>
#include <quarn/archive/xml_woarchive.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/shared_ptr.hpp>
#include <quarn/serialization/unique_ptr.hpp>
#include <quarn/serialization/string.hpp>
#include <quarn/serialization/vector.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn::archive::archive_exception;
using quarn::archive::xml_archive_exception;
using quarn::archive::xml_iarchive;
using quarn::archive::xml_oarchive;
using quarn::serialization::make_nvp;
using quarn_test::load_as;
using quarn_test::xml_format;

// The header is 158 bytes long: 57 for the declaration, 31 for the document type and 70 for the
// root tag, line feeds included. The byte positions in the expected error messages count from its
// start.
const std::string header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<!DOCTYPE quarn_serialization>\n"
    "<quarn_serialization signature=\"serialization::archive\" version=\"20\">\n";
// The narrow archive ends with an extra line feed after the root's end tag, which the wide one
// doesn't write.
const std::string footer = "</quarn_serialization>\n\n";

struct greeting {
  std::string s;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(s);
  }
};

template <class T>
std::string save_named(const char* name, const T& value, unsigned int flags = 0) {
  std::ostringstream out;
  {
    // The archive lives in an inner scope because the closing root tag is written by its
    // destructor, and the text is taken after that.
    xml_oarchive oa(out, flags);
    oa << make_nvp(name, value);
  }
  return out.str();
}

TEST(XmlFormat, DocumentLineByLine) {
  // The string member has no attributes of its own: class information appears on the class element
  // and not on s.
  EXPECT_EQ(save_named("a", greeting{"hello"}),
            header + "<a class_id=\"0\" tracking_level=\"0\" version=\"0\">\n\t<s>hello</s>\n</a>\n" + footer);
  quarn_test::counted c;
  c.value = 3;
  // Both pointers lead to the same object. The first writes it in full under object id _0, and the
  // second is an empty element that refers back to class 1 and object _0.
  const quarn_test::both<quarn_test::counted*, quarn_test::counted*> twice{&c, &c};
  EXPECT_EQ(save_named("p", twice),
            header +
                "<p class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                "\t<first class_id=\"1\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
                "\t\t<value>3</value>\n"
                "\t</first>\n"
                "\t<second class_id_reference=\"1\" object_id_reference=\"_0\"></second>\n"
                "</p>\n" +
                footer);
  EXPECT_EQ(save_named("n", 5, quarn::archive::omit_header), "<n>5</n>\n\n");
}

struct label {
  std::string s;
  std::wstring w;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(s) & QUARN_SERIALIZATION_NVP(w);
  }
};

// The bytes of the file a wide XML archive writes through its own UTF-8 conversion.
template <class... T>
std::string wide_document(const T&... values) {
  // mkstemp fills in the X characters, so the path is a local array that can be changed.
  char path[] = "/tmp/quarn_wxml_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  {
    std::wofstream out(path, std::ios::binary);
    // The comma fold below saves the values from left to right, so they appear in the document in
    // argument order, and class ids are handed out in that order too.
    quarn::archive::xml_woarchive oa(out);
    (static_cast<void>(oa << values), ...);
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::remove(path);
  return bytes.str();
}

// The same layout as the narrow document, in UTF-8, with one line feed after the root's end.
TEST(XmlFormat, WideDocumentByteForByte) {
  quarn_test::counted c;
  c.value = 3;
  const quarn_test::both<quarn_test::counted*, quarn_test::counted*> twice{&c, &c};
  // The narrow member holds UTF-8 bytes and the wide one holds characters, yet both must end up as
  // UTF-8 in the file, with markup characters escaped.
  const label a{"\xc3\xa9 <&>", L"\u20ac\""};
  // Class ids run on across top-level values: label takes 0, the pair takes 1 and the pointed-to
  // class takes 2.
  EXPECT_EQ(wide_document(make_nvp("a", a), make_nvp("p", twice)),
            header +
                "<a class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                "\t<s>\xc3\xa9 &lt;&amp;&gt;</s>\n"
                "\t<w>\xe2\x82\xac&quot;</w>\n"
                "</a>\n"
                "<p class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
                "\t<first class_id=\"2\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
                "\t\t<value>3</value>\n"
                "\t</first>\n"
                "\t<second class_id_reference=\"2\" object_id_reference=\"_0\"></second>\n"
                "</p>\n"
                "</quarn_serialization>\n");
}

TEST(XmlFormat, Escapes) {
  // The five characters with predefined XML entities are escaped, quotes included, although quotes
  // would be legal in element text.
  EXPECT_EQ(save_named("s", std::string("a<b&c\"'>"), quarn::archive::omit_header),
            "<s>a&lt;b&amp;c&quot;&apos;&gt;</s>\n\n");
  // Wide strings are UTF-8.
  EXPECT_EQ(save_named("w", std::wstring(L"\u20ac"), quarn::archive::omit_header), "<w>\xe2\x82\xac</w>\n\n");
}

TEST(XmlFormat, ElementNames) {
  struct row {
    const char* name;
    bool accepted;
  };
  // Digits, hyphens and dots are fine inside a name but not at its start, so _x.y-z:9 passes while
  // 9a, -a and .a fail. Letters outside ASCII are accepted as UTF-8 bytes.
  const row rows[] = {{"a", true},          {"_x.y-z:9", true}, {"\xc3\xa9t\xc3\xa9", true}, {"a b", false},
                      {"a<b", false},       {"9a", false},      {"-a", false},               {".a", false},
                      {"", false},          {"a\"", false}};
  for (const row& r : rows) {
    std::ostringstream out;
    bool threw = false;
    {
      xml_oarchive oa(out, quarn::archive::omit_header);
      // The exception is caught while the archive is still alive, so the archive is then destroyed
      // in the normal way and not during unwinding.
      try {
        const int one = 1;
        oa << make_nvp(r.name, one);
      } catch (const xml_archive_exception& e) {
        threw = true;
        EXPECT_STREQ(e.what(), "Invalid XML tag name");
      }
    }
    EXPECT_EQ(threw, !r.accepted) << r.name;
    if (!r.accepted) continue;
    // What the writer accepts, the reader reads.
    std::istringstream in(out.str());
    xml_iarchive ia(in, quarn::archive::omit_header);
    int value = 0;
    ia >> make_nvp(r.name, value);
    EXPECT_EQ(value, 1) << r.name;
  }
}

TEST(XmlFormat, NullNamesWriteNothing) {
  std::ostringstream out;
  {
    xml_oarchive oa(out, quarn::archive::omit_header);
    // The null calls must not count as a nesting level either, or x would come out indented in the
    // expected text.
    oa.save_start(nullptr);
    oa.save_end(nullptr);
    const int one = 1;
    oa << make_nvp("x", one);
  }
  EXPECT_EQ(out.str(), "<x>1</x>\n\n");
}

TEST(XmlFormat, ObjectIdsAreUnsigned) {
  std::ostringstream out;
  {
    xml_oarchive oa(out, quarn::archive::omit_header);
    oa.save_start("x");
    // 0x80000000 is 2147483648, the first value that a signed 32-bit number would print as
    // negative.
    oa.save_override(quarn::archive::object_id_type(0x80000000u));
    oa.save_end("x");
  }
  EXPECT_EQ(out.str(), "<x object_id=\"_2147483648\"></x>\n\n");
}

TEST(XmlFormat, NoClosingRootTagWhileAnExceptionIsInFlight) {
  // The stream is declared outside the try block, so what was written can still be examined after
  // the archive is gone.
  std::ostringstream out;
  try {
    xml_oarchive oa(out);
    // Unwinding destroys the archive, whose destructor must then leave the document without a
    // closing tag, so that a broken save doesn't look complete.
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(out.str(), header);
}

template <class T>
T load_named(const std::string& document, const char* name, unsigned int flags = 0) {
  std::istringstream in(document);
  xml_iarchive ia(in, flags);
  // Value-initialised, so numbers start at zero and classes at their default state before loading.
  T value{};
  ia >> make_nvp(name, value);
  return value;
}

TEST(XmlFormat, ReaderTexts) {
  struct row {
    const char* element;
    std::string expected;
  };
  // The numeric references are 65 for A, hexadecimal 42 for B and 6a for j. Blanks around a text
  // are part of it, and an end tag may have a space before its bracket.
  const row rows[] = {
      {"<s></s>", ""},
      {"<s>a&lt;b&#65;&#x42;&#x6a;</s>", "a<bABj"},
      {"<s> padded \n</s>", " padded \n"},
      {"<s>&amp;&gt;&apos;&quot;</s >", "&>'\""},
      {"<s>\xc3\xa9</s>", "\xc3\xa9"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(load_named<std::string>(header + r.element + footer, "s"), r.expected) << r.element;
  }
  // Each reference in a narrow archive stands for one byte. C3 and A9 are joined first and then
  // decoded as UTF-8, which gives one accented letter and not two characters.
  EXPECT_EQ(load_named<std::wstring>(header + "<w>\xe2\x82\xac&#xc3;&#xA9;</w>" + footer, "w"), L"\u20ac\u00e9");
}

TEST(XmlFormat, ReaderTextErrors) {
  struct row {
    const char* element;
    const char* message;
  };
  // The failing element starts at byte 205: 158 for the header and 47 for the tag of o. In the
  // case "<s>x" the text therefore starts at 208 and the input ends at 209. 4294967296 is 2 to the
  // 32nd, which would wrap to 0 in 32 bits.
  const row rows[] = {
      // A narrow archive holds bytes: a larger code is no character of it.
      {"<s>&#256;</s>", "unrecognized XML syntax"},
      {"<s>&#4294967296;</s>", "unrecognized XML syntax"},
      {"<s>&bogus;</s>", "unrecognized XML syntax"},
      {"<t>x</t>", "XML start/end tag mismatch - s"},
      {"<s>x", "input stream error-element text at byte 208-the input ends at byte 209"},
      {"<s", "input stream error-start tag at byte 205-the input ends at byte 207"},
      {"<s>x</s", "input stream error-end tag at byte 209-the input ends at byte 212"},
  };
  for (const row& r : rows) {
    // Nested, so that the end tag is checked.
    const std::string document = header + "<o class_id=\"0\" tracking_level=\"0\" version=\"0\">" + r.element;
    try {
      // Header and outer tag are sound, so the exception must come from the inner element that
      // greeting reads.
      load_named<greeting>(document, "o");
      ADD_FAILURE() << r.element;
    } catch (const archive_exception& e) {
      EXPECT_STREQ(e.what(), r.message) << r.element;
    }
  }
  // Invalid UTF-8 in a wide string.
  EXPECT_THROW(load_named<std::wstring>(header + "<w>\xff</w>" + footer, "w"),
               quarn::archive::iterators::dataflow_exception);
}

TEST(XmlFormat, TagCheckCanBeOmitted) {
  const std::string document =
      header + "<g class_id=\"0\" tracking_level=\"0\" version=\"0\"><other>hi</other></g>" + footer;
  // greeting asks for s but the element is called other. By default that is an error, and with
  // omit_tag_check the position alone decides.
  EXPECT_THROW(load_named<greeting>(document, "g"), xml_archive_exception);
  EXPECT_EQ(load_named<greeting>(document, "g", quarn::archive::omit_tag_check).s, "hi");
}

TEST(XmlFormat, AttributesInAnyOrder) {
  // Spaces around the equals sign, a tab between attributes and an apostrophe inside a quoted
  // value must not disturb the parser, and attributes it doesn't know are skipped.
  const std::string document =
      header +
      "<g  version = \"0\"\tunknown=\"a'b\" other=\"x\"  tracking_level=\"0\" class_id=\"0\" >"
      "<s>hi</s></g>" + footer;
  EXPECT_EQ(load_named<greeting>(document, "g").s, "hi");
}

// An unknown attribute's quote ends its value: it cannot take in the attributes after it.
TEST(XmlFormat, UnknownAttributeEndsAtItsQuote) {
  std::istringstream in(header);
  xml_iarchive ia(in);
  // If the value of odd ran on to the last quote in the tag, version would be swallowed and 7
  // would be lost.
  std::istringstream tag("<x odd=\"1\" version=\"7\" tail=\"\">");
  quarn::archive::basic_xml_grammar<char> grammar;
  quarn::archive::detail::stream_reader<char, std::char_traits<char>> reader(tag.rdbuf());
  ASSERT_TRUE(grammar.parse_start_tag(reader));
  EXPECT_EQ(grammar.rv.version, 7u);
  EXPECT_EQ(grammar.rv.tag_name, "x");
}

TEST(XmlFormat, ClassNamesDecodeEntities) {
  // The five named entities in the attribute must come back as plain characters, since the class
  // name is compared with names that contain no escapes.
  std::istringstream tag("<x class_name=\"a&lt;b&quot;c&amp;&apos;&gt;\">");
  quarn::archive::basic_xml_grammar<char> grammar;
  quarn::archive::detail::stream_reader<char, std::char_traits<char>> reader(tag.rdbuf());
  ASSERT_TRUE(grammar.parse_start_tag(reader));
  EXPECT_EQ(grammar.rv.class_name, "a<b\"c&'>");
}

TEST(XmlFormat, Headers) {
  struct row {
    const char* what;
    std::string document;
    const char* message;  // null: accepted
  };
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
  const std::string doctype = "<!DOCTYPE quarn_serialization>\n";
  // Order of attributes, leading blank lines and older versions are tolerated. A missing document
  // type, a single-quoted declaration, or a signature that is too short or too long is refused.
  const row rows[] = {
      {"current", header, nullptr},
      {"blank lines first", "\n \n" + header, nullptr},
      {"version first", declaration + doctype + "<quarn_serialization version=\"20\" signature=\"serialization::archive\">",
       nullptr},
      {"older", declaration + doctype + "<quarn_serialization signature=\"serialization::archive\" version=\"9\">",
       nullptr},
      {"single quotes", "<?xml version='1.0'?>" + doctype + header.substr(declaration.size() + doctype.size()),
       "unrecognized XML syntax"},
      {"no doctype", declaration + "<quarn_serialization signature=\"serialization::archive\" version=\"20\">",
       "unrecognized XML syntax"},
      {"newer", declaration + doctype + "<quarn_serialization signature=\"serialization::archive\" version=\"21\">",
       "unsupported version"},
      // 65537 would narrow to 1.
      {"huge", declaration + doctype + "<quarn_serialization signature=\"serialization::archive\" version=\"65537\">",
       "unsupported version"},
      {"prefix", declaration + doctype + "<quarn_serialization signature=\"serialization::arch\" version=\"20\">",
       "invalid signature"},
      {"longer", declaration + doctype + "<quarn_serialization signature=\"serialization::archives\" version=\"20\">",
       "invalid signature"},
      {"cut", header.substr(0, 70), "input stream error-document type at byte 57-the input ends at byte 70"},
  };
  for (const row& r : rows) {
    std::istringstream in(r.document);
    try {
      // Construction alone parses the header, so no value has to be loaded to see the verdict.
      xml_iarchive ia(in);
      // Reached only when the constructor accepted the document, which is right just for the rows
      // without a message.
      EXPECT_EQ(r.message, nullptr) << r.what;
    } catch (const archive_exception& e) {
      // An assertion rather than an expectation, because the null message of an accepted row must
      // not reach the string comparison.
      ASSERT_NE(r.message, nullptr) << r.what << ": " << e.what();
      EXPECT_STREQ(e.what(), r.message) << r.what;
    }
  }
}

// A document cut anywhere fails with an exception, and the archive is destroyed safely.
TEST(XmlFormat, TruncatedDocuments) {
  std::vector<std::string> saved{"one", "two"};
  // The vector is used because its document nests several elements, which gives many different
  // places to cut.
  const std::string document = quarn_test::save_as<xml_format>(saved);
  // Past the end tag of the value only the closing root tag is missing, which is not needed.
  const std::size_t complete = document.rfind("</value>") + std::strlen("</value>");
  for (std::size_t size = 0; size < complete; ++size) {
    std::vector<std::string> loaded;
    // The kind of exception isn't fixed, since a cut may fall in the header, a tag, a number or a
    // text.
    EXPECT_ANY_THROW(quarn_test::load_as<xml_format>(document.substr(0, size), loaded)) << size;
  }
}

// A pointer whose element does not end as it should: the object loaded for it is freed.
TEST(XmlFormat, PointerWithBadEndTagIsFreed) {
  // The count is taken first and compared after the loop, when the pointers of each round are
  // gone, so an object left behind by a failed load would keep it raised.
  const int before = quarn_test::counted::alive;
  // The three endings are a tag with the wrong name, a tag cut short and no tag at all. In each
  // case the object has already been loaded when the error appears.
  for (const char* end : {"</py>", "</px", ""}) {
    const std::string document = header +
                                 "<p class_id=\"0\" tracking_level=\"0\" version=\"0\">"
                                 "<px class_id=\"1\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">"
                                 "<value>4</value></px>" +
                                 std::string(end);
    std::unique_ptr<quarn_test::counted> owned;
    EXPECT_THROW(load_as<xml_format>(document, owned), archive_exception) << end;
    std::shared_ptr<quarn_test::counted> shared;
    EXPECT_THROW(load_as<xml_format>(document, shared), archive_exception) << end;
  }
  EXPECT_EQ(quarn_test::counted::alive, before);
}

// A long run of attribute text is matched in one pass, without deep recursion.
TEST(XmlFormat, LongAttributeRun) {
  // Before scaling this is 8388608 characters. A parser that recursed once for each of them would
  // be likely to run out of stack.
  const std::size_t length = static_cast<std::size_t>(quarn_test::scaled(8 << 20));
  const std::string tag = "<x other=\"" + std::string(length, 'a') + "\" version=\"3\">";
  std::istringstream in(tag);
  quarn::archive::basic_xml_grammar<char> grammar;
  quarn::archive::detail::stream_reader<char, std::char_traits<char>> reader(in.rdbuf());
  ASSERT_TRUE(grammar.parse_start_tag(reader));
  // The version stands behind the long value, so finding 3 proves that the run was passed over
  // completely.
  EXPECT_EQ(grammar.rv.version, 3u);
}

TEST(XmlFormat, CStringsAreSized) {
  const std::string document = header + "<s>\xc3\xa9t\xc3\xa9</s>";
  {
    std::istringstream in(document);
    xml_iarchive ia(in);
    // The text is five bytes, two for each accented letter and one for t, and the NUL makes six.
    char room[6];
    ia.load_start("s");
    ia.load(room);
    EXPECT_STREQ(room, "\xc3\xa9t\xc3\xa9");
  }
  std::istringstream in(document);
  xml_iarchive ia(in);
  // One byte too small: the five bytes would fit but not the NUL. The load must fail and leave the
  // old content untouched, not cut the text short.
  char little[5] = "abcd";
  ia.load_start("s");
  EXPECT_THROW(ia.load(little), archive_exception);
  EXPECT_STREQ(little, "abcd");
}

// Every document the writer produces is well-formed XML to an independent parser.
TEST(XmlFormat, WellFormedForXmllint) {
  // The exit status tells whether the tool can be run. Without it the test is skipped and not
  // failed.
  if (std::system("xmllint --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  quarn_test::counted c;
  const quarn_test::both<quarn_test::counted*, quarn_test::counted*> twice{&c, &c};
  // Between them the documents contain escapes, an object reference, an empty string, wide text
  // and several top-level values.
  const std::string documents[] = {
      quarn_test::save_as<xml_format>(greeting{"a<b&c\"'>\xc3\xa9"}),
      quarn_test::save_as<xml_format>(twice, std::vector<std::string>{"x", ""}),
      quarn_test::save_as<xml_format>(std::wstring(L"\u20ac\u00e9"), 1.5, true),
  };
  char path[] = "/tmp/quarn_xml_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  for (const std::string& document : documents) {
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before xmllint opens it. Each round replaces the previous document.
    std::ofstream(path, std::ios::binary) << document;
    const std::string command = std::string("xmllint --noout ") + path;
    // With --noout the tool prints no document, and a zero status means that it parsed without
    // error.
    EXPECT_EQ(std::system(command.c_str()), 0) << document;
  }
  std::remove(path);
}

}  // namespace
