/*
 * Files of known content are mapped, changed through the mapping and read back by ordinary means,
 * to tell what reached the file from what stayed in memory. The fixture supplies a fresh
 * directory, one path and the page size, from which the valid offsets are computed. The later
 * tests cover refused parameters, the error flag that outlives a failed open, resizing, and
 * ownership of the descriptor when its number is zero.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <quarn/iostreams/device/mapped_file.hpp>
#include <string>

#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::read_file;
using iostreams_test::temp_dir;
using iostreams_test::write_file;

namespace {

template <class F>
std::string failure_text(F f) {
  // Only stream failures are turned into text; an exception of another type escapes and fails the
  // test.
  try {
    f();
  } catch (const std::ios_base::failure& e) {
    EXPECT_EQ(e.code(), std::make_error_code(std::io_errc::stream));
    return e.what();
  }
  return "no exception";
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

class MappedFile : public ::testing::Test {
 protected:
  // Must stay above path, since members are initialized in the order they are declared and path is
  // built from the directory.
  temp_dir dir;
  const std::string path = dir.file("data");
  const std::size_t page = static_cast<std::size_t>(io::mapped_file_source::alignment());
};

}  // namespace

TEST_F(MappedFile, AlignmentIsThePageSize) {
  EXPECT_EQ(io::mapped_file_source::alignment(), ::sysconf(_SC_PAGESIZE));
}

TEST_F(MappedFile, ReadOnlyMapsTheWholeFileByDefault) {
  write_file(path, "mapped contents");
  io::mapped_file_params params(path);
  io::mapped_file_source map(params);
  ASSERT_TRUE(map.is_open());
  // Neither flags nor mode was set in the parameters, and that combination means read only.
  EXPECT_EQ(map.flags(), io::mapped_file_source::read_only);
  EXPECT_EQ(std::string(map.begin(), map.end()), "mapped contents");
  io::mapped_file_source copy = map;
  // Copies share one mapping, so closing the copy closes the original too.
  copy.close();
  EXPECT_FALSE(map.is_open());
  // The conversion to bool reports the absence of an error, not an open file, so it stays true
  // after a close.
  EXPECT_TRUE(static_cast<bool>(map));
}

TEST_F(MappedFile, ReadWriteChangesTheFilePrivateCopyDoesNot) {
  write_file(path, "0123456789");
  {
    // The inner block ends the mapping before the file is read back.
    io::mapped_file map(path, io::mapped_file::read_write);
    map.data()[0] = 'A';
  }
  EXPECT_EQ(read_file(path), "A123456789");
  {
    io::mapped_file map(path, io::mapped_file::private_copy);
    // The change shows through this mapping but goes to a private page, so the file keeps its '1'
    // at that position.
    map.data()[1] = 'B';
    EXPECT_EQ(std::string(map.const_begin(), map.const_end()), "AB23456789");
  }
  EXPECT_EQ(read_file(path), "A123456789");
  io::mapped_file read_only(path, io::mapped_file::read_only);
  // A read-only mapping gives no writable pointer: data() is null and callers must use
  // const_data().
  EXPECT_EQ(read_only.data(), nullptr);
  EXPECT_NE(read_only.const_data(), nullptr);
}

TEST_F(MappedFile, CreateSizeMakesTheFileAndModeOutMapsItWritable) {
  io::mapped_file_params params(path);
  // Only mode is set and flags are left alone, as setting both is refused; out is translated to
  // read_write.
  params.mode = std::ios_base::out;
  params.create_size = 3 * static_cast<io::stream_offset>(page);
  io::mapped_file_sink sink(params);
  EXPECT_EQ(sink.flags(), io::mapped_file::read_write);
  ASSERT_EQ(sink.size(), 3 * page);
  std::memset(sink.data(), 'z', sink.size());
  sink.close();
  EXPECT_EQ(read_file(path), std::string(3 * page, 'z'));
}

TEST_F(MappedFile, OffsetsAtPageBoundariesMapTheRestOfTheFile) {
  // The file is two full pages and four bytes long, so an offset of two pages leaves exactly
  // "tail".
  std::string contents(2 * page, 'a');
  contents += "tail";
  write_file(path, contents);
  io::mapped_file_source tail(path, io::mapped_file_source::max_length,
                              2 * static_cast<io::stream_offset>(page));
  // Only what the file holds past the offset is mapped: touching more would be SIGBUS.
  EXPECT_EQ(std::string(tail.begin(), tail.end()), "tail");
  io::mapped_file_source middle(path, 2, static_cast<io::stream_offset>(page));
  EXPECT_EQ(std::string(middle.begin(), middle.end()), "aa");
  // A length beyond the end is cut to what is there: 100 pages are asked for and 4 bytes are
  // mapped.
  io::mapped_file_source longer(path, 100 * page, 2 * static_cast<io::stream_offset>(page));
  EXPECT_EQ(longer.size(), 4u);
}

TEST_F(MappedFile, ParameterErrorsHaveTheirTexts) {
  write_file(path, std::string(page + 10, 'x'));
  struct error_case {
    const char* name;
    // A plain function pointer, so the lambdas can't capture and get the page size as an argument.
    void (*prepare)(io::mapped_file_params&, std::size_t page);
    const char* text;
  };
  const error_case cases[] = {
      {"mode and flags", [](io::mapped_file_params& p, std::size_t) {
         p.flags = io::mapped_file::read_only;
         p.mode = std::ios_base::in;
       }, "at most one of 'mode' and 'flags' may be specified"},
      {"flags", [](io::mapped_file_params& p, std::size_t) { p.flags = 3; }, "invalid flags"},
      {"offset", [](io::mapped_file_params& p, std::size_t) { p.offset = -1; }, "invalid offset"},
      {"size", [](io::mapped_file_params& p, std::size_t) {
         p.flags = io::mapped_file::read_write;
         p.create_size = -1;
       }, "invalid new file size"},
      {"unaligned", [](io::mapped_file_params& p, std::size_t) { p.offset = 1; },
       "failed mapping file: Invalid argument"},
      {"past the end", [](io::mapped_file_params& p, std::size_t page_size) {
         // The file holds one page and 10 bytes. This offset is aligned but lies past the end, so
         // it reaches a different check from the unaligned case.
         p.offset = 2 * static_cast<io::stream_offset>(page_size);
       }, "offset beyond end of file: Invalid argument"},
      {"missing", [](io::mapped_file_params& p, std::size_t) { p.path = "/nonexistent/file"; },
       "failed opening file: No such file or directory"},
      {"wide", [](io::mapped_file_params& p, std::size_t) { p.path = std::wstring(L"wide"); },
       "wide path not supported here: Invalid argument"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from parameters that would open, so that a case fails just for what prepare changes.
    io::mapped_file_params params(path);
    c.prepare(params, page);
    io::mapped_file_source map;
    EXPECT_TRUE(starts_with(failure_text([&] { map.open(params); }), c.text));
    EXPECT_FALSE(map.is_open());
  }
  // A second open on a mapping that is already open is refused even for the same path.
  io::mapped_file_source map(path);
  EXPECT_TRUE(starts_with(failure_text([&] { map.open(path); }), "file already open"));
}

TEST_F(MappedFile, AFailedOpenSetsTheErrorFlagAndACloseClearsIt) {
  io::mapped_file_source map;
  EXPECT_THROW(map.open("/nonexistent/file"), std::ios_base::failure);
  EXPECT_TRUE(!map);
  write_file(path, "x");
  map.open(path);
  EXPECT_TRUE(!map);  // a successful open leaves it
  // Closing is what resets the error state, so an object reused after a failed open reports an
  // error until then.
  map.close();
  EXPECT_FALSE(!map);
}

TEST_F(MappedFile, ResizeGrowsAndShrinksAReadWriteMapping) {
  write_file(path, std::string(page, 'a'));
  io::mapped_file map(path, io::mapped_file::read_write);
  map.resize(2 * static_cast<io::stream_offset>(page));
  ASSERT_EQ(map.size(), 2 * page);
  // Touches the last byte of the grown mapping, which would fault if the file had not been
  // extended with it. Shrinking to 10 then cuts this byte off again.
  map.data()[2 * page - 1] = 'b';
  map.resize(10);
  EXPECT_EQ(map.size(), 10u);
  map.close();
  EXPECT_EQ(read_file(path), std::string(10, 'a'));

  write_file(path, std::string(2 * page, 'a'));
  io::mapped_file with_offset(path, io::mapped_file::read_write, io::mapped_file::max_length,
                              static_cast<io::stream_offset>(page));
  // The argument is the new size of the file, not of the mapping: three pages less the one-page
  // offset leaves two mapped.
  with_offset.resize(3 * static_cast<io::stream_offset>(page));
  // The mapping starts at the offset, so it covers the file from there to the new end.
  ASSERT_EQ(with_offset.size(), 2 * page);
  with_offset.data()[with_offset.size() - 1] = 'c';
  // A size equal to the offset is refused as well, since nothing would be left to map.
  EXPECT_TRUE(starts_with(failure_text([&] { with_offset.resize(static_cast<io::stream_offset>(page)); }),
                          "can't resize below mapped offset"));
}

TEST_F(MappedFile, ResizeRefusals) {
  write_file(path, "abc");
  io::mapped_file closed;
  EXPECT_TRUE(starts_with(failure_text([&] { closed.resize(10); }), "file is closed"));
  // Resizing needs an open read_write mapping; the other states are refused with separate texts.
  io::mapped_file priv(path, io::mapped_file::private_copy);
  EXPECT_TRUE(starts_with(failure_text([&] { priv.resize(10); }), "can't resize private mapped file"));
  io::mapped_file ro(path, io::mapped_file::read_only);
  EXPECT_TRUE(starts_with(failure_text([&] { ro.resize(10); }), "can't resize readonly mapped file"));
}

// Descriptor 0 is a valid descriptor: a mapping that got it must close it, and nothing else may
// close it by mistake.
TEST_F(MappedFile, AMappingHoldingDescriptorZeroClosesIt) {
  write_file(path, "zero");
  // Standard input is parked on another number so that 0 becomes free. The system hands out the
  // lowest free descriptor, so the next open gets 0.
  const int saved_stdin = ::dup(0);
  ASSERT_NE(saved_stdin, -1);
  ::close(0);
  {
    io::mapped_file_source map(path);
    EXPECT_EQ(::fcntl(0, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);  // the mapping's descriptor
    EXPECT_EQ(std::string(map.begin(), map.end()), "zero");
    map.close();
    EXPECT_EQ(::fcntl(0, F_GETFD), -1);
  }
  // Standard input must be back on 0 before the next block, whose destructors are the ones under
  // test.
  ASSERT_EQ(::dup2(saved_stdin, 0), 0);
  ::close(saved_stdin);
  {
    // Neither object ever gets a descriptor. If 0 were taken to mean "none" or were the initial
    // value, destroying them could close standard input.
    io::mapped_file_source unopened;
    io::mapped_file_source failed;
    EXPECT_THROW(failed.open("/nonexistent/file"), std::ios_base::failure);
  }
  EXPECT_NE(::fcntl(0, F_GETFD), -1);  // stdin survives states that never held a descriptor
}
