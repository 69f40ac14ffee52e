// The wide archives: the raw bytes of a wide text archive, narrow strings in it, wide XML
// documents in UTF-8, names outside ASCII, and the conversion facets.
#include "formats.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/codecvt_null.hpp>
#include <quarn/archive/detail/utf8_codecvt_facet.hpp>
#include <quarn/archive/iterators/dataflow_exception.hpp>
#include <quarn/archive/text_wiarchive.hpp>
#include <quarn/archive/text_woarchive.hpp>
#include <quarn/archive/xml_wiarchive.hpp>
#include <quarn/archive/xml_woarchive.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/string.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

namespace {

using quarn::archive::archive_exception;
using quarn::archive::iterators::dataflow_exception;
using quarn::serialization::make_nvp;

// The bytes a wide file stream writes through the archive's facet.
template <class Archive, class T>
std::string file_bytes(const T& value, unsigned int flags = 0) {
  // mkstemp replaces the six X characters in place, so the path must be a writable array and not a
  // string literal.
  char path[] = "/tmp/quarn_wide_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  // Only the unique name is needed, as the wide stream opens the file again by its path.
  close(fd);
  {
    // The archive is declared after the stream and so destroyed first. The file is then closed and
    // complete before it is read back.
    std::wofstream out(path, std::ios::binary);
    Archive oa(out, flags);
    oa << make_nvp("v", value);
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::remove(path);
  return bytes.str();
}

std::string units(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t c : text) {
    // Each character becomes the bytes of a 32-bit number in the machine's own order, so '7' is 37
    // 00 00 00 on a little-endian machine.
    const auto value = static_cast<std::uint32_t>(c);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  return bytes;
}

TEST(WideFormat, TextArchiveStoresFourBytesACharacter) {
  EXPECT_EQ(file_bytes<quarn::archive::text_woarchive>(7), units(L"22 serialization::archive 20 7\n"));
  // The length counts characters, not bytes: the euro sign is 1 although it takes four bytes in
  // the file.
  EXPECT_EQ(file_bytes<quarn::archive::text_woarchive>(std::wstring(L"\u20ac")),
            units(L"22 serialization::archive 20 1 \u20ac\n"));
}

TEST(WideFormat, XmlArchiveIsUtf8) {
  const std::string document = file_bytes<quarn::archive::xml_woarchive>(std::wstring(L"a\u20ac<"));
  EXPECT_NE(document.find("<v>a\xe2\x82\xac&lt;</v>"), std::string::npos) << document;
  // The closing root tag is 22 characters long, and the line feed makes 23.
  EXPECT_EQ(document.substr(document.size() - 23), "</quarn_serialization>\n");
  // A narrow string is UTF-8 and comes back as the same bytes.
  const std::string narrow = file_bytes<quarn::archive::xml_woarchive>(std::string("\xc3\xa9"));
  EXPECT_NE(narrow.find("<v>\xc3\xa9</v>"), std::string::npos) << narrow;
}

TEST(WideFormat, NarrowStringsInTextArchives) {
  std::wostringstream out;
  {
    quarn::archive::text_woarchive oa(out);
    oa << std::string("plain");
  }
  std::wistringstream in(out.str());
  quarn::archive::text_wiarchive ia(in);
  // Five letters and the terminating NUL fill the array exactly.
  char room[6];
  ia.load(room);
  EXPECT_STREQ(room, "plain");
  // A character with no narrow form is a conversion error, not a NUL.
  std::wistringstream odd(L"22 serialization::archive 20 1 \u20ac");
  quarn::archive::text_wiarchive odd_ia(odd);
  std::string s;
  EXPECT_THROW(odd_ia >> s, dataflow_exception);
}

TEST(WideFormat, XmlReaderTakesNamesOfXml) {
  // Greek and CJK letters and a combining mark are name characters of XML 1.0.
  const std::wstring name = L"\u03b1\u4e00\u0301";
  std::wistringstream in(L"<?xml version=\"1.0\"?><!DOCTYPE quarn_serialization>"
                         L"<quarn_serialization signature=\"serialization::archive\" version=\"20\">"
                         L"<" + name + L">5</" + name + L"></quarn_serialization>");
  // The stream already holds characters in memory, so the archive is told not to install its byte
  // conversion.
  quarn::archive::xml_wiarchive ia(in, quarn::archive::omit_codecvt);
  int value = 0;
  // The name is passed in UTF-8, and these are the bytes of the same three characters, so the
  // reader has to convert before it compares tags.
  ia >> make_nvp("\xce\xb1\xe4\xb8\x80\xcc\x81", value);
  EXPECT_EQ(value, 5);
}

TEST(WideFormat, XmlCStringsAreUtf8) {
  std::wistringstream in(L"<s>\u00e9</s>");
  quarn::archive::xml_wiarchive ia(in, quarn::archive::omit_header | quarn::archive::omit_codecvt);
  // One accented letter takes two bytes in UTF-8, and the third is for the NUL.
  char room[3];
  ia.load_start("s");
  ia.load(room);
  EXPECT_STREQ(room, "\xc3\xa9");
}

TEST(WideFormat, ValuesWithoutUtf8FormAreRefused) {
  std::wostringstream out;
  quarn::archive::xml_woarchive oa(out, quarn::archive::omit_header | quarn::archive::omit_codecvt);
  // The value lies far above 0x10FFFF, the last code point of Unicode, so no UTF-8 sequence stands
  // for it.
  const std::wstring huge(1, static_cast<wchar_t>(0x80000000u));
  EXPECT_THROW(oa << make_nvp("w", huge), dataflow_exception);
}

TEST(WideFormat, CodecvtNullWide) {
  // A nonzero reference count keeps a locale from deleting the facet, which here is a local
  // object.
  const quarn::archive::codecvt_null<wchar_t> facet(1);
  std::mbstate_t state{};
  const wchar_t text[] = L"AB";
  char bytes[9];
  const wchar_t* from_next = nullptr;
  char* to_next = nullptr;
  EXPECT_EQ(facet.out(state, text, text + 2, from_next, bytes, bytes + 8, to_next), std::codecvt_base::ok);
  EXPECT_EQ(std::string(bytes, to_next), std::string("A\0\0\0B\0\0\0", 8));
  // Seven bytes have room for one whole character. The facet stops there without splitting the
  // second, and from_next points to that one.
  EXPECT_EQ(facet.out(state, text, text + 2, from_next, bytes, bytes + 7, to_next), std::codecvt_base::partial);
  EXPECT_EQ(from_next, text + 1);
  wchar_t back[2];
  const char* in_next = nullptr;
  wchar_t* back_next = nullptr;
  // The first six bytes are A and half of B. A is delivered, and partial tells the caller that
  // more input is needed.
  EXPECT_EQ(facet.in(state, bytes, bytes + 6, in_next, back, back + 2, back_next), std::codecvt_base::partial);
  EXPECT_EQ(back[0], L'A');
  // A positive encoding() promises a fixed width, here four bytes for each wide character, which
  // agrees with max_length().
  EXPECT_EQ(facet.encoding(), 4);
  EXPECT_FALSE(facet.always_noconv());
  EXPECT_EQ(facet.max_length(), 4);
}

}  // namespace
