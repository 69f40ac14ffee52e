// Wide file streams through each codecvt facet: what is written reads back, and the bytes on
// disk are what iconv makes of the text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <quarn/locale/util.hpp>
#include <sstream>
#include <string>

#include "test_support.hpp"

namespace util = quarn::locale::util;
using quarn::locale::char_facet_t;

namespace {

// Owns one file on disk for the length of a scope: the constructor creates it empty under a fresh
// name and the destructor removes it. Copying is deleted because two owners would both remove the
// same path.
class temp_file {
 public:
  temp_file() {
    // mkstemp replaces the trailing X characters in place, so this has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/quarn_locale_codecvt_XXXXXX";
    const int fd = mkstemp(name);
    // The streams open the file by path later, so the descriptor is closed at once and just the
    // name is kept.
    if (fd >= 0) close(fd);
    path_ = name;
  }
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  ~temp_file() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct RoundTrip {
  const char* name;
  // Captureless lambdas convert to this pointer, so the locale is built when the test calls it,
  // not while the table is initialised.
  std::locale (*make)();
  const char* charset;  // iconv's name of what the facet writes
  std::wstring text;
};

std::wstring repeated(const std::wstring& piece, int times) {
  std::wstring all;
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

// Mixes characters of one, two, three and four UTF-8 bytes, so small buffers cut sequences of
// different lengths.
const std::wstring multilingual = L"Gr\u00FC\u00DFe \u20AC \u041F\u0440\u0438\u0432\u0435\u0442 "
                                  L"\u65E5\u672C\u8A9E \U0001F600\n";

// Must stay below multilingual: globals of one source file are initialised in order, and these
// entries copy that string.
const RoundTrip round_trips[] = {
    {"utf8", [] { return util::create_utf8_codecvt(std::locale::classic(), char_facet_t::wide); },
     "UTF-8", repeated(multilingual, 100)},
    {"generic utf8",
     [] {
       return util::create_codecvt(std::locale::classic(), util::create_utf8_converter(),
                                   char_facet_t::wide);
     },
     "UTF-8", repeated(multilingual, 100)},
    {"simple koi8-r",
     [] { return util::create_simple_codecvt(std::locale::classic(), "KOI8-R", char_facet_t::wide); },
     "KOI8-R", repeated(L"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!\n", 150)},
    {"simple iso-8859-15",
     [] {
       return util::create_simple_codecvt(std::locale::classic(), "ISO-8859-15", char_facet_t::wide);
     },
     "ISO-8859-15", repeated(L"Gr\u00FC\u00DFe 5 \u20AC \u0153\n", 150)},
    {"generic euc-jp",
     [] {
       return util::create_codecvt(std::locale::classic(),
                                   quarn::locale::create_iconv_converter("EUC-JP"),
                                   char_facet_t::wide);
     },
     "EUC-JP", repeated(L"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 abc\n", 100)},
};

TEST(CodecvtStreams, WideFilesRoundTripThroughEachFacet) {
  for (const RoundTrip& r : round_trips) {
    // Small stream buffers make characters straddle the buffer ends on both sides.
    for (const std::size_t buffer_size : {std::size_t(0), std::size_t(3), std::size_t(7), std::size_t(4096)}) {
      SCOPED_TRACE(std::string(r.name) + ", buffer " + std::to_string(buffer_size));
      const temp_file file;
      const std::locale loc = r.make();
      // The extra element keeps data() usable for size 0. The vector is declared before the
      // stream, so it outlives the stream that writes into it.
      std::vector<wchar_t> out_buffer(buffer_size + 1);
      {
        std::wofstream out;
        // The buffer is handed over before open(), since libstdc++ ignores it on an open file.
        // Size 0 keeps the stream's default buffer.
        if (buffer_size != 0) out.rdbuf()->pubsetbuf(out_buffer.data(), static_cast<std::streamsize>(buffer_size));
        out.imbue(loc);
        out.open(file.path());
        out << r.text;
        // Closing converts and writes what is still buffered, so a late conversion error shows in
        // fail() just after it.
        out.close();
        ASSERT_FALSE(out.fail());
      }
      // The expected bytes go from wide text to UTF-8 and then through iconv, a path that does not
      // use the facet under test.
      const auto expected = locale_test::iconv_oracle(
          r.charset, "UTF-8", quarn::locale::conv::utf_to_utf<char>(r.text));
      ASSERT_TRUE(expected);
      EXPECT_EQ(read_bytes(file.path()), *expected);

      std::vector<wchar_t> in_buffer(buffer_size + 1);
      std::wifstream in;
      if (buffer_size != 0) in.rdbuf()->pubsetbuf(in_buffer.data(), static_cast<std::streamsize>(buffer_size));
      in.imbue(loc);
      in.open(file.path());
      // The extra parentheses around the first argument stop the line from being parsed as a
      // function declaration.
      const std::wstring back((std::istreambuf_iterator<wchar_t>(in)), std::istreambuf_iterator<wchar_t>());
      EXPECT_TRUE(back == r.text);
    }
  }
}

TEST(CodecvtStreams, IllFormedFileStopsReading) {
  const temp_file file;
  {
    std::ofstream raw(file.path(), std::ios::binary);
    // C3 A9 is a complete character, while FF cannot occur in UTF-8.
    raw << "ok \xC3\xA9 \xFF then more";
  }
  std::wifstream in;
  in.imbue(util::create_utf8_codecvt(std::locale::classic(), char_facet_t::wide));
  in.open(file.path());
  std::wstring word;
  std::wstring all;
  while (in >> word) all += word;
  EXPECT_EQ(all.substr(0, 3), L"ok\u00E9");
  EXPECT_EQ(all.find(L"then"), std::wstring::npos);
}

TEST(CodecvtStreams, UnrepresentableCharacterFailsTheWrite) {
  const temp_file file;
  std::wofstream out;
  out.imbue(util::create_simple_codecvt(std::locale::classic(), "KOI8-R", char_facet_t::wide));
  out.open(file.path());
  out << L"\u041F \u00E9";
  out.flush();
  EXPECT_TRUE(out.bad());
}

}  // namespace
