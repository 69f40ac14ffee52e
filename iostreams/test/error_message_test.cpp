// What each failure says. Every exception keeps its type, the stream error code and its fixed
// text first; after it come the cause (the system's text and number, or the codec's own
// description and result code) and the object (the file or the descriptor). Damaged input is
// made with the codecs' command-line tools.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <quarn/iostreams.hpp>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "codecs.hpp"
#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::read_file;
using iostreams_test::run;
using iostreams_test::temp_dir;
using iostreams_test::write_file;

namespace {

// The system's text and number for an errno value, as failures show them.
std::string system_cause(int error) {
  // For ENOENT on Linux this gives "No such file or directory [system:2]".
  return std::string(std::strerror(error)) + " [system:" + std::to_string(error) + "]";
}

std::string quoted(const std::string& name) { return '"' + name + '"'; }

// Runs the action and returns the text of the E it throws; a note when it throws something
// else or nothing. Every failure of the library carries the stream error code.
template <class E>
std::string text_of(const std::function<void()>& action) {
  // The handler for E has to come first: the exception types used here derive from std::exception,
  // so the general handler would otherwise take them all.
  try {
    action();
  } catch (const E& e) {
    EXPECT_EQ(e.code(), std::make_error_code(std::io_errc::stream));
    return e.what();
  } catch (const std::exception& e) {
    // The note is returned as if it were the message, so the comparison in check fails and prints
    // what was really thrown.
    return std::string("other exception ") + typeid(e).name() + ": " + e.what();
  }
  return "no exception";
}

// The text is computed while a table is being built, so all the failing actions of a test have
// already run when check looks at the first row.
struct message_case {
  const char* name;
  std::string text;
  // The text starts with the fixed part and contains every one of the others.
  std::string starts_with;
  // Left empty where starts_with already spells out the complete expected message.
  std::vector<std::string> contains;
};

void check(const std::vector<message_case>& cases) {
  for (const message_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& text = c.text;
    // compare gives a non-zero result when the text is shorter than the prefix, so a short or
    // empty message fails here without an exception.
    EXPECT_EQ(text.compare(0, c.starts_with.size(), c.starts_with), 0) << text;
    for (const std::string& part : c.contains)
      EXPECT_NE(text.find(part), std::string::npos) << "no \"" << part << "\" in: " << text;
  }
}

// The reference points into the static table of codecs() and stays valid for the whole run.
const iostreams_test::codec& codec_named(const std::string& name) {
  for (const iostreams_test::codec& c : iostreams_test::codecs())
    if (name == c.name) return c;
  // decompression_error calls this inside the guarded action, so a misspelled name shows up as an
  // "other exception" text in its row.
  throw std::logic_error("no codec " + name);
}

// The text of the codec error that decompressing data with the named codec throws.
template <class E>
std::string decompression_error(const char* codec, const std::string& data) {
  // E must be the codec's own exception type. Any other type comes back as a note and fails the
  // row.
  return text_of<E>([&] { iostreams_test::decompress(codec_named(codec), data); });
}

// What zlib itself says about gzip data whose deflate stream it cannot inflate, or "" when it
// inflates it (only the trailer's checks may fail then): the oracle for our message.
std::string zlib_message_for_gzip(const std::string& data) {
  z_stream s{};
  // 15 is the largest window size as a power of two, and adding 16 makes zlib expect a gzip header
  // and trailer around the data.
  inflateInit2(&s, 15 + 16);
  // One MiB is ample room for the fixture's plain text, so a single inflate call can run through
  // to the trailer.
  std::string out(1 << 20, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(&out[0]);
  s.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&s, Z_NO_FLUSH);
  // A wrong CRC or length also gives Z_DATA_ERROR, though the deflate data was readable. Those two
  // messages are excluded so that only damage to the data itself counts as broken.
  const bool broken = result == Z_DATA_ERROR && s.msg != nullptr &&
                      std::string(s.msg) != "incorrect data check" &&
                      std::string(s.msg) != "incorrect length check";
  const std::string message = broken ? s.msg : "";
  inflateEnd(&s);
  return message;
}

// Gives each test its own temporary folder with a text file named "plain" in it, which the
// command-line tools and the codecs then compress.
class ErrorMessages : public ::testing::Test {
 protected:
  // dir is a member, so it is already constructed when this body runs, although it is declared
  // last.
  ErrorMessages() { write_file(dir.file("plain"), iostreams_test::text_data(60000)); }

  // The output of a shell command run in the test's folder, e.g. a tool's compressed file.
  std::string made_by(const std::string& command) {
    // The redirection happens after the cd, so "made" lands in the test's folder. Each call
    // overwrites it, which is why the bytes are returned and not the path. The check is non-fatal
    // because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_EQ(run("cd '" + dir.file("") + "' && " + command + " > made"), 0) << command;
    return read_file(dir.file("made"));
  }

  // Works on a copy and leaves the caller's data intact. XOR with a non-zero mask changes the byte
  // whatever its value: 'p', 0x70, becomes 0x25. The position must lie inside the data.
  static std::string flipped(std::string data, std::size_t at) {
    data[at] = static_cast<char>(data[at] ^ 0x55);
    return data;
  }

  temp_dir dir;
};

TEST_F(ErrorMessages, SystemFailuresNameTheCauseTheCodeAndTheFile) {
  const std::string missing = dir.file("missing.txt");
  const std::string in_missing_folder = dir.file("no/such/folder/out.txt");
  const std::string page_file = dir.file("page");
  // Two alignment units long, so the mapping rows can fail for one reason at a time: offset 1 lies
  // inside the file but is not aligned, while four units is aligned but lies past the end.
  write_file(page_file,
             std::string(2 * static_cast<std::size_t>(io::mapped_file_source::alignment()), 'p'));
  const std::vector<message_case> cases = {
      {"descriptor source, missing file",
       text_of<std::ios_base::failure>([&] { io::file_descriptor_source in(missing); }),
       "failed opening file: ",
       {system_cause(ENOENT), quoted(missing)}},
      {"descriptor sink, missing folder",
       text_of<std::ios_base::failure>([&] { io::file_descriptor_sink out(in_missing_folder); }),
       "failed opening file: ",
       {system_cause(ENOENT), quoted(in_missing_folder)}},
      {"file source, missing file",
       text_of<std::ios_base::failure>([&] { io::file_source in(missing); }),
       "failed opening file: ",
       {system_cause(ENOENT), quoted(missing)}},
      {"file sink, missing folder",
       text_of<std::ios_base::failure>([&] { io::file_sink out(in_missing_folder); }),
       "failed opening file: ",
       {system_cause(ENOENT), quoted(in_missing_folder)}},
      {"file sink, full device",
       text_of<std::ios_base::failure>([&] {
         // /dev/full can be opened normally and then refuses every write with ENOSPC, so the row
         // reaches the write error without filling a disk.
         io::file_sink out("/dev/full");
         // At 65536 bytes the block is too big for a smaller buffer to hold back, so the error
         // appears in write and not only on closing.
         const std::string block(1 << 16, 'x');
         out.write(block.data(), static_cast<std::streamsize>(block.size()));
       }),
       "failed writing: ",
       {system_cause(ENOSPC), quoted("/dev/full")}},
      {"descriptor sink, full device",
       text_of<std::ios_base::failure>([&] {
         // This sink is expected to name its descriptor and not the path, unlike the file sink
         // above.
         io::file_descriptor_sink out("/dev/full");
         out.write("x", 1);
       }),
       "failed writing: ",
       {system_cause(ENOSPC), "descriptor "}},
      {"descriptor source, a folder",
       text_of<std::ios_base::failure>([&] {
         // Linux lets a folder be opened for reading, so the failure comes from the first read, as
         // EISDIR, and the text must say reading and not opening.
         io::file_descriptor_source in(dir.file(""));
         char c;
         in.read(&c, 1);
       }),
       "failed reading: ",
       {system_cause(EISDIR), "descriptor "}},
      {"mapping, missing file",
       text_of<std::ios_base::failure>([&] { io::mapped_file_source map(missing); }),
       "failed opening file: ",
       {system_cause(ENOENT), quoted(missing)}},
      {"mapping, unaligned offset",
       text_of<std::ios_base::failure>([&] { io::mapped_file_source map(page_file, 10, 1); }),
       "failed mapping file: ",
       {system_cause(EINVAL), quoted(page_file)}},
      {"mapping, offset past the end",
       text_of<std::ios_base::failure>([&] {
         io::mapped_file_source map(page_file, 10, 4 * io::mapped_file_source::alignment());
       }),
       "offset beyond end of file: ",
       {system_cause(EINVAL), quoted(page_file)}},
  };
  check(cases);
}

TEST_F(ErrorMessages, CodecErrorsGiveTheCodecsOwnReason) {
  const std::string gzip = made_by("gzip -c plain");
  const std::string bzip2 = made_by("bzip2 -c plain");
  const std::string xz = made_by("xz -c plain");
  const std::string zstd = made_by("zstd -q -c plain");
  // Raw zlib data has no command-line tool in the table, so the library's own compressor makes
  // this input.
  const std::string zlib =
      iostreams_test::compress(codec_named("zlib"), read_file(dir.file("plain")));
  const std::string plain = read_file(dir.file("plain"));
  // A byte whose change breaks the deflate data itself, not only the trailer's checks.
  std::string gzip_corrupt = flipped(gzip, gzip.size() / 3);
  // A changed byte may still decode to wrong text and fail only the CRC check. The search moves on
  // until zlib itself rejects the data, and each attempt starts from the intact bytes so that
  // exactly one byte is damaged.
  for (std::size_t at = gzip.size() / 3; zlib_message_for_gzip(gzip_corrupt).empty();)
    gzip_corrupt = flipped(gzip, ++at);
  const std::string zstd_corrupt = flipped(zstd, zstd.size() / 2);
  // What zstd reports depends on what the changed byte hits, so a first run records the name and
  // code that the table then expects. If nothing is thrown, the parentheses keep this value from
  // matching text_of's "no exception", and the row fails.
  std::string zstd_reason = "(no exception)";
  try {
    iostreams_test::decompress(codec_named("zstd"), zstd_corrupt);
  } catch (const io::zstd_error& e) {
    zstd_reason = std::string(ZSTD_getErrorName(e.error())) +
                  " [zstd:" + std::to_string(ZSTD_getErrorCode(e.error())) + "]";
  }
  // The same wording is expected from every codec when its data stops too early.
  const std::string truncated = "unexpected end of compressed data";
  // The cuts follow the gzip layout. The fixed header has 10 bytes, so 5 bytes end inside it. The
  // trailer has 8, the CRC-32 and then the length, so dropping 3 bytes cuts the length, and
  // changing the byte 8 from the end damages the CRC. A cut in the middle is met by zlib, which is
  // why that row carries a zlib code while the header and trailer rows carry gzip codes.
  const std::vector<message_case> cases = {
      {"gzip cut in the header",
       decompression_error<io::gzip_error>("gzip", gzip.substr(0, 5)),
       "gzip error: ",
       {truncated, "[gzip:4]"}},
      {"gzip cut in the data",
       decompression_error<io::gzip_error>("gzip", gzip.substr(0, gzip.size() / 2)),
       "gzip error: ",
       {truncated, "[zlib:-5]"}},
      {"gzip cut in the trailer",
       decompression_error<io::gzip_error>("gzip", gzip.substr(0, gzip.size() - 3)),
       "gzip error: ",
       {truncated, "[gzip:5]"}},
      {"gzip with damaged data",
       decompression_error<io::gzip_error>("gzip", gzip_corrupt),
       "gzip error: ",
       {zlib_message_for_gzip(gzip_corrupt), "[zlib:-3]"}},
      {"gzip with a wrong CRC",
       decompression_error<io::gzip_error>("gzip", flipped(gzip, gzip.size() - 8)),
       "gzip error: ",
       {"CRC-32", "[gzip:2]"}},
      {"not gzip",
       decompression_error<io::gzip_error>("gzip", plain),
       "gzip error: ",
       {"not in gzip format", "[gzip:4]"}},
      {"zlib cut short",
       decompression_error<io::zlib_error>("zlib", zlib.substr(0, zlib.size() / 2)),
       "zlib error: ",
       {truncated, "[zlib:-5]"}},
      {"zlib with a wrong header",
       decompression_error<io::zlib_error>("zlib", plain),
       "zlib error: ",
       {"incorrect header check", "[zlib:-3]"}},
      {"bzip2 cut short",
       decompression_error<io::bzip2_error>("bzip2", bzip2.substr(0, bzip2.size() / 2)),
       "bzip2 error: ",
       {truncated, "BZ_UNEXPECTED_EOF", "[bzip2:-7]"}},
      {"bzip2 with damaged data",
       decompression_error<io::bzip2_error>("bzip2", flipped(bzip2, bzip2.size() / 2)),
       "bzip2 error: ",
       {"BZ_DATA_ERROR", "[bzip2:-4]"}},
      {"not bzip2",
       decompression_error<io::bzip2_error>("bzip2", plain),
       "bzip2 error: ",
       {"BZ_DATA_ERROR_MAGIC", "[bzip2:-5]"}},
      {"xz cut short",
       decompression_error<io::lzma_error>("xz", xz.substr(0, xz.size() / 2)),
       "lzma error: ",
       {truncated, "[lzma:10]"}},
      {"xz with damaged data",
       decompression_error<io::lzma_error>("xz", flipped(xz, xz.size() / 2)),
       "lzma error: ",
       {"compressed data is corrupt", "[lzma:9]"}},
      {"not xz",
       decompression_error<io::lzma_error>("xz", plain),
       "lzma error: ",
       {"not in the xz format", "[lzma:7]"}},
      {"zstd cut short",
       decompression_error<io::zstd_error>("zstd", zstd.substr(0, zstd.size() / 2)),
       ZSTD_getErrorName(static_cast<std::size_t>(-ZSTD_error_srcSize_wrong)),
       {truncated, "[zstd:" + std::to_string(ZSTD_error_srcSize_wrong) + "]"}},
      {"zstd with damaged data",
       decompression_error<io::zstd_error>("zstd", zstd_corrupt),
       "",
       {zstd_reason}},
  };
  check(cases);
}

// Each row puts one parameter out of range and keeps the others valid, so the message has to
// single out the right one. A bad gzip level is reported as a zlib_error, because the parameter
// belongs to zlib. The thread range starts at 1 although 0 is accepted, since 0 stands for the
// processor count.
TEST_F(ErrorMessages, BadParametersNameTheParameterAndItsRange) {
  // The filters start their codec when they are made.
  const std::vector<message_case> cases = {
      {"gzip level",
       text_of<io::zlib_error>([] { io::gzip_compressor filter(io::gzip_params(42)); }),
       "zlib error: invalid parameter: level 42, allowed -1 to 9 [zlib:-2]",
       {}},
      {"zlib window",
       text_of<io::zlib_error>([] { io::zlib_compressor filter(io::zlib_params(6, 8, 20)); }),
       "zlib error: invalid parameter: window_log 20, allowed 8 to 15 [zlib:-2]",
       {}},
      {"zlib memory level",
       text_of<io::zlib_error>([] { io::zlib_compressor filter(io::zlib_params(6, 8, 15, 0)); }),
       "zlib error: invalid parameter: memory_level 0, allowed 1 to 9 [zlib:-2]",
       {}},
      {"zlib strategy",
       text_of<io::zlib_error>([] { io::zlib_compressor filter(io::zlib_params(6, 8, 15, 8, 7)); }),
       "zlib error: invalid parameter: strategy 7, allowed 0 to 4 [zlib:-2]",
       {}},
      {"zlib method",
       text_of<io::zlib_error>([] { io::zlib_compressor filter(io::zlib_params(6, 7)); }),
       "zlib error: invalid parameter: method 7, allowed 8 to 8 [zlib:-2]",
       {}},
      {"inflate window",
       text_of<io::zlib_error>([] { io::zlib_decompressor filter(io::zlib_params(-1, 8, 3)); }),
       "zlib error: invalid parameter: window_log 3, allowed 8 to 15 [zlib:-2]",
       {}},
      {"bzip2 block size",
       text_of<io::bzip2_error>([] { io::bzip2_compressor filter(io::bzip2_params(10)); }),
       "bzip2 error: invalid parameter: block_size_100k 10, allowed 1 to 9 [bzip2:-2]",
       {}},
      {"bzip2 work threshold",
       text_of<io::bzip2_error>([] { io::bzip2_compressor filter(io::bzip2_params(9, 300)); }),
       "bzip2 error: invalid parameter: work_threshold 300, allowed 0 to 250 [bzip2:-2]",
       {}},
      {"xz level",
       text_of<io::lzma_error>([] { io::lzma_compressor filter(io::lzma_params(42)); }),
       "lzma error: invalid parameter: level 42, allowed 0 to 9 [lzma:8]",
       {}},
      {"xz threads",
       text_of<io::lzma_error>([] { io::lzma_compressor filter(io::lzma_params(6, 100000)); }),
       "lzma error: invalid parameter: threads 100000, allowed 1 to 16384 [lzma:8]",
       {}},
  };
  check(cases);
}

// Code-only errors, as the cores' checks build them, still say what the code means.
TEST_F(ErrorMessages, ResultCodesAloneAreDescribed) {
  // No codec runs here, so the text can come only from the result code. That is why zlib gives a
  // general "data error", where a failed decompression above gives a precise reason such as
  // "incorrect header check".
  const std::vector<message_case> cases = {
      {"zlib",
       std::string(io::zlib_error(io::zlib::data_error).what()),
       "zlib error: data error [zlib:-3]",
       {}},
      {"bzip2",
       std::string(io::bzip2_error(io::bzip2::sequence_error).what()),
       "bzip2 error: BZ_SEQUENCE_ERROR",
       {"[bzip2:-1]"}},
      {"lzma",
       std::string(io::lzma_error(io::lzma::prog_error).what()),
       "lzma error: ",
       {"[lzma:11]"}},
      {"gzip",
       std::string(io::gzip_error(io::gzip::bad_method).what()),
       "gzip error: ",
       {"deflate", "[gzip:6]"}},
  };
  check(cases);
}

TEST_F(ErrorMessages, AnEmptyFileMapsAsAnEmptyMapping) {
  const std::string empty = dir.file("empty");
  // mmap refuses a length of zero with EINVAL, so an empty file cannot simply be passed on to it.
  write_file(empty, "");
  io::mapped_file_source map(empty);
  EXPECT_TRUE(map.is_open());
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.begin(), map.end());
  EXPECT_TRUE(static_cast<bool>(map));
  map.close();
  EXPECT_FALSE(map.is_open());
  // The conversion to bool does not follow is_open: it is still true after close.
  EXPECT_TRUE(static_cast<bool>(map));

  // A writable empty mapping grows with its file.
  io::mapped_file grown(empty, io::mapped_file::read_write);
  EXPECT_EQ(grown.size(), 0u);
  // The file has to grow before anything is copied, because an empty mapping has no byte to write
  // to. data() is asked for only after the resize, when the five bytes exist.
  grown.resize(5);
  std::memcpy(grown.data(), "grown", 5);
  grown.close();
  EXPECT_EQ(read_file(empty), "grown");

  // Mapping from the end of a file is empty too; the offset must still be aligned.
  const std::string page_file = dir.file("page");
  const auto page = static_cast<std::size_t>(io::mapped_file_source::alignment());
  // Exactly one alignment unit long, so the offset used next is aligned and equal to the file's
  // size, which leaves zero bytes to map.
  write_file(page_file, std::string(page, 'p'));
  io::mapped_file_source at_end(page_file, io::mapped_file_source::max_length,
                                static_cast<io::stream_offset>(page));
  EXPECT_EQ(at_end.size(), 0u);
  const std::string one_byte = dir.file("one");
  write_file(one_byte, "1");
  // Offset 1 is also the end of this one-byte file, but it is not aligned, so it must fail and not
  // count as an empty mapping. Matching from position 0 also fixes the order of the parts: fixed
  // text, cause, then file name.
  EXPECT_EQ(text_of<std::ios_base::failure>([&] {
              io::mapped_file_source misaligned(one_byte, 1, 1);
            }).rfind("failed mapping file: " + system_cause(EINVAL) + ": " + quoted(one_byte), 0),
            0u);
}

// Which ways of reading a filtering_istream let the codec's exception reach the caller.
TEST_F(ErrorMessages, ReadingIdiomsAndTheCodecsError) {
  std::string damaged = made_by("gzip -c plain");
  // Half of the file keeps the header and the first part of the data, so decompression starts
  // normally and fails only at the cut.
  damaged.resize(damaged.size() / 2);
  // The stream is filled in place because streams cannot be copied. The decompressor goes in first
  // and the source last, and damaged is declared outside the blocks so that its bytes outlive
  // every stream reading them.
  const auto damaged_stream = [&](io::filtering_istream& in) {
    in.push(io::gzip_decompressor());
    in.push(io::array_source(damaged.data(), damaged.size()));
  };
  {
    // copy() reports it whatever the stream's exception mask.
    io::filtering_istream in;
    damaged_stream(in);
    std::string out;
    EXPECT_THROW(io::copy(in, io::back_inserter(out)), io::gzip_error);
  }
  {
    // getline and read pass it on once badbit is in the exception mask.
    io::filtering_istream in;
    damaged_stream(in);
    in.exceptions(std::ios_base::badbit);
    std::string line;
    // The whole loop is the tested statement, since lines before the cut may still be read and any
    // later getline may be the one that throws.
    EXPECT_THROW(while (std::getline(in, line)){}, io::gzip_error);
  }
  {
    // Without the mask the stream only goes bad.
    io::filtering_istream in;
    damaged_stream(in);
    std::string line;
    // The loop ends just as it would at a normal end of data; only bad() afterwards tells the two
    // apart.
    while (std::getline(in, line)) {
    }
    EXPECT_TRUE(in.bad());
  }
  {
    // out << in.rdbuf() catches it and sets failbit on out, unless out's mask has failbit.
    io::filtering_istream in;
    damaged_stream(in);
    std::ostringstream out;
    out << in.rdbuf();
    EXPECT_TRUE(out.fail());
    // The failure was on the reading side, so out itself is not marked bad.
    EXPECT_FALSE(out.bad());
    // A second stream is needed because the first has already run into the damage.
    io::filtering_istream again;
    damaged_stream(again);
    std::ostringstream strict;
    strict.exceptions(std::ios_base::failbit);
    // With failbit in the mask the operator rethrows the exception it caught, so the caller sees
    // gzip_error itself and not a general stream failure.
    EXPECT_THROW(strict << again.rdbuf(), io::gzip_error);
  }
  {
    // istreambuf_iterator reads the buffer directly: nothing catches it.
    io::filtering_istream in;
    damaged_stream(in);
    // The iterators work on the stream buffer, so the stream's exception mask, left at its default
    // here, plays no part.
    EXPECT_THROW(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                 io::gzip_error);
  }
}

}  // namespace
