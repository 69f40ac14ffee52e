/*
 * These tests open real files, pipes and devices in a temporary directory and check what the
 * descriptor devices do to them, through the devices' own calls and through plain system calls.
 * Expected failures are run inside failure_text, which turns the exception into its message for a
 * prefix comparison. The two pipe tests at the end run a second thread and a repeating timer
 * signal, so the order of handler, thread, timer and clean-up matters there.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <quarn/iostreams/device/file_descriptor.hpp>
#include <string>
#include <thread>

#include "test_support.hpp"

namespace io = quarn::iostreams;
using iostreams_test::read_file;
using iostreams_test::temp_dir;
using iostreams_test::write_file;
using std::ios_base;

namespace {

// Runs f and gives back the message of the stream failure it throws. Another exception type passes
// through and fails the test, and a call that throws nothing yields a text that matches none of
// the expected prefixes.
template <class F>
std::string failure_text(F f) {
  try {
    f();
  } catch (const std::ios_base::failure& e) {
    EXPECT_EQ(e.code(), std::make_error_code(std::io_errc::stream));
    return e.what();
  }
  return "no exception";
}

// std::ios_base::failure appends the code's text to the message in some libraries.
bool starts_with(const std::string& s, const std::string& prefix) {
  // The count is clamped to the length of s, so a string shorter than the prefix compares unequal
  // instead of throwing.
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

struct mode_case {
  ios_base::openmode mode;
  // When true the file holds "abcdef" before the open, so the result shows whether the old bytes
  // were dropped, overwritten or kept.
  bool file_exists;
  const char* expected_content;  // after writing "XY"; null: the open fails
};

TEST(FileDescriptor, OpenModesDecideCreationTruncationAndAppending) {
  // Opening "abcdef" for in and out without trunc overwrites from the start and gives "XYcdef";
  // adding ate or app moves the write to the end and gives "abcdefXY". Without trunc or app, in
  // and out together do not create a missing file.
  const mode_case cases[] = {
      {ios_base::out, true, "XY"},
      {ios_base::out | ios_base::trunc, true, "XY"},
      {ios_base::app, true, "abcdefXY"},
      {ios_base::out | ios_base::app, false, "XY"},
      {ios_base::in | ios_base::out, true, "XYcdef"},
      {ios_base::in | ios_base::out, false, nullptr},
      {ios_base::in | ios_base::out | ios_base::trunc, false, "XY"},
      {ios_base::in | ios_base::app, true, "abcdefXY"},
      {ios_base::out | ios_base::ate | ios_base::in, true, "abcdefXY"},
  };
  for (const mode_case& c : cases) {
    // A new directory per case keeps a file made by one mode from existing for the next.
    temp_dir dir;
    const std::string path = dir.file("f");
    if (c.file_exists) write_file(path, "abcdef");
    SCOPED_TRACE(static_cast<int>(c.mode));
    if (c.expected_content == nullptr) {
      EXPECT_TRUE(starts_with(failure_text([&] { io::file_descriptor fd(path, c.mode); }),
                              "failed opening file: No such file or directory"));
      continue;
    }
    io::file_descriptor fd(path, c.mode);
    EXPECT_EQ(fd.write("XY", 2), 2);
    fd.close();
    EXPECT_EQ(read_file(path), c.expected_content);
  }
}

TEST(FileDescriptor, BadModesAreRefusedBeforeAnyFileIsTouched) {
  temp_dir dir;
  const std::string path = dir.file("f");
  write_file(path, "keep");
  // Two of these modes contain trunc without being valid, so the "keep" check below would catch an
  // open that truncated first and judged the mode afterwards.
  for (ios_base::openmode mode :
       {ios_base::in | ios_base::trunc, ios_base::out | ios_base::trunc | ios_base::app,
        ios_base::binary, ios_base::trunc}) {
    EXPECT_TRUE(starts_with(failure_text([&] { io::file_descriptor fd(path, mode); }), "bad open mode"));
  }
  EXPECT_EQ(read_file(path), "keep");
  // The one-directional devices have their own check with its own text: a sink refuses in, a
  // source refuses out and trunc.
  EXPECT_TRUE(starts_with(failure_text([&] { io::file_descriptor_sink s(path, ios_base::in); }),
                          "invalid mode"));
  EXPECT_TRUE(starts_with(failure_text([&] { io::file_descriptor_source s(path, ios_base::out); }),
                          "invalid mode"));
  EXPECT_TRUE(starts_with(failure_text([&] { io::file_descriptor_source s(path, ios_base::trunc); }),
                          "invalid mode"));
  EXPECT_EQ(read_file(path), "keep");
}

TEST(FileDescriptor, ReadReturnsMinusOneAtEndOfFileAndIgnoresStaleErrno) {
  temp_dir dir;
  write_file(dir.file("f"), "abc");
  io::file_descriptor_source in(dir.file("f"));
  char buffer[8];
  errno = EIO;  // left over from something else: not a failure of this read
  // The buffer is larger than the file, so a short count of 3 is a normal result, and the end
  // shows only on the next call, as -1 and not 0.
  EXPECT_EQ(in.read(buffer, sizeof buffer), 3);
  errno = EIO;
  EXPECT_EQ(in.read(buffer, sizeof buffer), -1);
  EXPECT_EQ(in.seek(1, ios_base::beg), std::streampos(1));
  EXPECT_EQ(in.read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 'b');
  EXPECT_EQ(in.seek(0, ios_base::end), std::streampos(3));
  // The position is 3 here, so moving back by 10 would land at -7, which the system refuses.
  EXPECT_TRUE(starts_with(failure_text([&] { in.seek(-10, ios_base::cur); }), "failed seeking: "));
}

TEST(FileDescriptor, ReadAndWriteErrorsCarryTheSystemText) {
  temp_dir dir;
  write_file(dir.file("f"), "abc");
  io::file_descriptor_source in(dir.file("f"));
  char c;
  // The sink borrows a descriptor that was opened for reading, so its write must fail. It never
  // closes the handle, which leaves the source as the one owner.
  io::file_descriptor_sink out(in.handle(), io::never_close_handle);
  EXPECT_TRUE(starts_with(failure_text([&] { out.write("x", 1); }), "failed writing: Bad file descriptor"));
  // A directory can be opened for reading, so the error comes from the read and not from the
  // constructor.
  io::file_descriptor_source dir_source(dir.file(""));
  EXPECT_TRUE(starts_with(failure_text([&] { dir_source.read(&c, 1); }),
                          "failed reading: Is a directory"));
}

TEST(FileDescriptor, AdoptedDescriptorsAreClosedOnlyAsTheirFlagsSay) {
  // The first column is checked on a descriptor that is closed explicitly, the second on one whose
  // object just goes out of scope.
  struct flags_case {
    io::file_descriptor_flags flags;
    bool open_after_close;
    bool open_after_destruction;
  };
  const flags_case cases[] = {
      {io::never_close_handle, true, true},
      {io::close_when_destroyed, true, false},
      {io::close_when_closed, false, true},
      {io::close_handle, false, false},
  };
  for (const flags_case& c : cases) {
    SCOPED_TRACE(c.flags);
    int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int second = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
      io::file_descriptor fd(first, c.flags);
      // Closing the copy must also make fd report closed, because the two share their state, even
      // when the flags leave the system descriptor open.
      io::file_descriptor copy = fd;
      copy.close();
      EXPECT_FALSE(fd.is_open());
      // F_GETFD fails with -1 on a closed descriptor and changes nothing on an open one, so it
      // serves as a probe.
      EXPECT_EQ(::fcntl(first, F_GETFD) != -1, c.open_after_close);
      io::file_descriptor keeper(second, c.flags);
    }
    EXPECT_EQ(::fcntl(second, F_GETFD) != -1, c.open_after_destruction);
    // Some rows leave descriptors open by design; they are released here so that they don't pile
    // up over the loop.
    if (::fcntl(first, F_GETFD) != -1) ::close(first);
    if (::fcntl(second, F_GETFD) != -1) ::close(second);
  }
}

TEST(FileDescriptor, CopiesShareOneDescriptor) {
  temp_dir dir;
  io::file_descriptor a(dir.file("f"), ios_base::out);
  io::file_descriptor b = a;
  EXPECT_EQ(a.handle(), b.handle());
  // The two objects use one file position, so the second write lands after the first instead of
  // over it.
  b.write("12", 2);
  a.write("34", 2);
  a.close();
  EXPECT_FALSE(b.is_open());
  EXPECT_EQ(read_file(dir.file("f")), "1234");
}

TEST(FileDescriptor, OpenedDescriptorsAreCloseOnExec) {
  temp_dir dir;
  io::file_descriptor fd(dir.file("f"), ios_base::out);
  EXPECT_NE(::fcntl(fd.handle(), F_GETFD) & FD_CLOEXEC, 0);
}

namespace {

// The body is empty, but a handler has to be installed: the default action of SIGALRM ends the
// process, and an ignored signal would not interrupt a blocked call.
void on_alarm(int) {}

}  // namespace

// A signal interrupts a blocked pipe write after part of the data went through: the write
// goes on with the rest, and the reader gets every byte once, in order.
TEST(FileDescriptor, WriteToAPipeDeliversEverythingDespiteInterruptions) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // One mebibyte is far more than a pipe usually holds, so the writer has to block many times.
  const std::string data = iostreams_test::random_data(1 << 20);

  struct sigaction action {};
  action.sa_handler = on_alarm;  // no SA_RESTART: blocked calls return early
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);

  std::string received;
  std::thread reader([&] {
    // A timer signal goes to the process, and a thread that doesn't block it may receive it.
    // Blocking it here steers it to the main thread, whose write is the one to be interrupted.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    // At most 4096 bytes leave the pipe per 200 microseconds, so the transfer takes at least 256
    // rounds, or about 51 ms, and the 1 ms timer fires many times during it.
    char buffer[4096];
    for (;;) {
      ::usleep(200);
      const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  itimerval timer{{0, 1000}, {0, 1000}};
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  {
    // The sink owns the write end and closes it when the block ends. Without that the reader would
    // never see end of file and the join would hang.
    io::file_descriptor_sink out(pipe_fds[1], io::close_handle);
    EXPECT_EQ(out.write(data.data(), static_cast<std::streamsize>(data.size())),
              static_cast<std::streamsize>(data.size()));
  }
  // A zero value disarms the timer. This must come before the old handler is restored, or a late
  // signal could end the process.
  itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  reader.join();
  ::sigaction(SIGALRM, &previous, nullptr);
  ::close(pipe_fds[0]);
  EXPECT_TRUE(received == data);
}

// A signal interrupts a read blocked on an empty pipe: the read waits on and returns the data.
TEST(FileDescriptor, AnInterruptedReadIsRepeated) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  struct sigaction action {};
  action.sa_handler = on_alarm;  // no SA_RESTART
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
  std::thread writer([&] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    ::usleep(50000);
    // The data comes after 50 ms while the timer fires every 2 ms, so the blocked read meets
    // roughly 25 signals first.
    EXPECT_EQ(::write(pipe_fds[1], "late", 4), 4);
  });
  itimerval timer{{0, 2000}, {0, 2000}};
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  char buffer[8];
  std::streamsize got = 0;
  {
    io::file_descriptor_source in(pipe_fds[0], io::close_handle);
    EXPECT_NO_THROW(got = in.read(buffer, sizeof buffer));
  }
  itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  writer.join();
  ::sigaction(SIGALRM, &previous, nullptr);
  ::close(pipe_fds[1]);
  // The clamp turns a result of -1 into an empty string; converted directly to size_t it would
  // become a huge length.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<std::streamsize>(got, 0))), "late");
}
