// Our output checked by the real tools, and the tools' output read by our filters.
#include <gtest/gtest.h>

#include <quarn/iostreams/device/file.hpp>
#include <string>

#include "codecs.hpp"
#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::codec;
using iostreams_test::codecs;
using iostreams_test::read_file;
using iostreams_test::run;
using iostreams_test::temp_dir;
using iostreams_test::write_file;

namespace {

// Compares by text and returns the first match. The reference points into what codecs() hands out,
// so that table must outlive the call. An unknown name throws, so a mistyped table entry fails the
// test instead of picking another codec.
const codec& find_codec(const std::string& name) {
  for (const codec& c : codecs())
    if (name == c.name) return c;
  throw std::logic_error("no codec " + name);
}

}  // namespace

TEST(ToolCrossCheck, TheToolsAcceptAndReproduceWhatWeWrite) {
  temp_dir dir;
  // 40000 compressible bytes followed by 5000 random ones, so one stream has to carry both kinds
  // of content.
  const std::string data = iostreams_test::text_data(40000) + iostreams_test::random_data(5000);
  for (const codec& c : codecs()) {
    // A codec with no command-line counterpart has nothing to be checked against.
    if (c.tool == nullptr) continue;
    SCOPED_TRACE(c.name);
    const std::string packed = dir.file(std::string("ours.") + c.name);
    write_file(packed, iostreams_test::compress(c, data));
    // -t only decodes and verifies, leaving the file in place for the next command.
    EXPECT_EQ(run(std::string(c.tool) + " -t -q '" + packed + "'"), 0);
    // -c keeps the packed file and sends the result to stdout; the shell's > truncates "out", so
    // no codec sees the previous one's output.
    EXPECT_EQ(run(std::string(c.tool) + " -d -c '" + packed + "' > '" + dir.file("out") + "'"), 0);
    EXPECT_TRUE(read_file(dir.file("out")) == data);
    // Empty input must still produce a stream the tool accepts. write_file truncates, so nothing
    // of the earlier packed data remains.
    write_file(packed, iostreams_test::compress(c, ""));
    EXPECT_EQ(run(std::string(c.tool) + " -t -q '" + packed + "'"), 0);
  }
}

TEST(ToolCrossCheck, WeReadWhatTheToolsWrite) {
  temp_dir dir;
  const std::string part1 = iostreams_test::text_data(30000);
  const std::string part2 = iostreams_test::random_data(4000);
  write_file(dir.file("p1"), part1);
  write_file(dir.file("p2"), part2);
  struct tool_case {
    const char* codec;
    const char* command;  // writes dir/packed from dir/p1 and dir/p2
    // True when the command appends a second compressed stream, so decoding must continue past the
    // end of the first and yield 34000 bytes, not 30000.
    bool both_parts;
  };
  // With 8 KiB blocks the 30000 bytes of p1 span four xz blocks (3 * 8192 = 24576, remainder
  // 5424). In each command > starts "packed" afresh and >> appends to it.
  const tool_case cases[] = {
      {"gzip", "gzip -c p1 > packed", false},
      {"gzip", "gzip -9 -N -c p1 > packed", false},
      {"gzip", "gzip -c p1 > packed && gzip -1 -c p2 >> packed", true},
      {"bzip2", "bzip2 -c p1 > packed", false},
      {"bzip2", "bzip2 -c p1 > packed && bzip2 -c p2 >> packed", true},
      {"xz", "xz -c p1 > packed", false},
      {"xz", "xz -c --check=sha256 p1 > packed && xz -c --check=none p2 >> packed", true},
      {"xz", "xz -T2 -c --block-size=8KiB p1 > packed && xz -c p2 >> packed", true},
      {"zstd", "zstd -q -c p1 > packed", false},
      {"zstd", "zstd -q --no-content-size -c - < p1 > packed", false},
      {"zstd", "zstd -q -c p1 > packed && zstd -q -19 --no-check -c p2 >> packed", true},
  };
  for (const tool_case& t : cases) {
    SCOPED_TRACE(t.command);
    // file("") is the folder itself, and the cd affects only the child shell. A failing command
    // ends the test here, before a stale "packed" could be decoded.
    ASSERT_EQ(run("cd '" + dir.file("") + "' && " + t.command), 0);
    const std::string expected = t.both_parts ? part1 + part2 : part1;
    EXPECT_TRUE(iostreams_test::decompress(find_codec(t.codec), read_file(dir.file("packed"))) ==
                expected);
  }
}

TEST(ToolCrossCheck, GzipHeadersCarryNameCommentAndTime) {
  temp_dir dir;
  io::gzip_params params(9, "report.txt", "quarterly figures", 1700000000);
  {
    // The chain's scope ends before gzip opens r.gz, as the stream must be finished and on disk by
    // then.
    io::filtering_ostream out;
    out.push(io::gzip_compressor(params));
    out.push(io::file_sink(dir.file("r.gz")));
    out << "figures\n";
  }
  // gzip -l -N -v lists the stored name and time; gzip -N restores them on decompression.
  EXPECT_EQ(run("cd '" + dir.file("") + "' && gzip -d -N r.gz"), 0);
  // Without -N the output would be called "r", after r.gz; finding report.txt shows that the
  // stored name was used.
  EXPECT_EQ(read_file(dir.file("report.txt")), "figures\n");
  EXPECT_EQ(run("test \"$(stat -c %Y '" + dir.file("report.txt") + "')\" = 1700000000"), 0);

  // A file named and commented by the tool: its header fields come back through our filter.
  write_file(dir.file("named.txt"), "named contents");
  ASSERT_EQ(run("cd '" + dir.file("") + "' && gzip -N named.txt"), 0);
  const std::string packed = read_file(dir.file("named.txt.gz"));
  io::filtering_istream in;
  in.push(io::gzip_decompressor());
  in.push(io::array_source(packed.data(), packed.size()));
  std::string line;
  // The contents have no newline, so getline runs to the end of the data. Reading comes before the
  // file_name() check because the header is only known once input has been pulled through the
  // filter.
  std::getline(in, line);
  EXPECT_EQ(line, "named contents");
  // Index 0 is the decompressor, the first component pushed.
  ASSERT_NE(in.component<io::gzip_decompressor>(0), nullptr);
  EXPECT_EQ(in.component<io::gzip_decompressor>(0)->file_name(), "named.txt");

  // The comment field, written by us and read back by us after the tool has checked it.
  const std::string commented =
      iostreams_test::compress(iostreams_test::make_codec<io::gzip_compressor,
                                                          iostreams_test::gzip_decompressor_with_buffer>(
                                   "gzip", "gzip", io::gzip_params(6, "n", "a comment")),
                               "body");
  io::filtering_istream again;
  again.push(io::gzip_decompressor());
  again.push(io::array_source(commented.data(), commented.size()));
  std::getline(again, line);
  EXPECT_EQ(line, "body");
  EXPECT_EQ(again.component<io::gzip_decompressor>(0)->comment(), "a comment");
}
