#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <quarn/random/random_device.hpp>
#include <quarn/throw_exception.hpp>
#include <set>
#include <string>
#include <thread>

namespace qr = quarn::random;
namespace qs = quarn::system;

namespace {

// A scratch directory, removed with its files at the end of the test.
class scratch_dir {
 public:
  scratch_dir() {
    char pattern[] = "/tmp/quarn-random-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~scratch_dir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The descriptor this process has open on path, or -1.
int descriptor_of(const std::string& path) {
  for (int fd = 0; fd < 1024; ++fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path) return fd;
  }
  return -1;
}

std::string expected_text(const char* what, const std::string& path, int value) {
  return "quarn::random_device: " + std::string(what) + " random-number pseudo-device " + path +
         ": " + std::strerror(value) + " [system:" + std::to_string(value) + "]";
}

template <class F>
std::string error_of(F&& f, int expected_value) {
  try {
    f();
  } catch (const quarn::wrapexcept<qs::system_error>& e) {
    EXPECT_EQ(e.code(), qs::error_code(expected_value, qs::system_category()));
    return e.what();
  }
  ADD_FAILURE() << "did not throw";
  return {};
}

// A device that repeated itself, returned zeros or stuck bits would fail these checks; a real
// one fails them with a probability far below 2^-100.
TEST(RandomDevice, DrawsWordsFromUrandom) {
  static_assert(qr::random_device::max() == 0xFFFFFFFFu, "32-bit words");
  qr::random_device rd;
  EXPECT_EQ(rd.entropy(), 10.0);
  std::uint32_t called[128];
  for (std::uint32_t& word : called) word = rd();
  std::uint32_t generated[128] = {};
  rd.generate(std::begin(generated), std::end(generated));
  for (const auto* words : {called, generated}) {
    SCOPED_TRACE(words == called ? "operator()" : "generate");
    const std::set<std::uint32_t> distinct(words, words + 128);
    EXPECT_GT(distinct.size(), 120u);
    std::uint32_t any_set = 0, all_set = 0xFFFFFFFFu;
    for (int i = 0; i < 128; ++i) {
      any_set |= words[i];
      all_set &= words[i];
    }
    // Every bit position is 1 in some word and 0 in another.
    EXPECT_EQ(any_set, 0xFFFFFFFFu);
    EXPECT_EQ(all_set, 0u);
  }
  // The two ways of drawing continue one stream rather than starting it over.
  EXPECT_FALSE(std::equal(std::begin(called), std::end(called), std::begin(generated)));
}

TEST(RandomDevice, MissingDeviceThrowsAtConstruction) {
  const std::string path = "/nonexistent/quarn-device";
  EXPECT_EQ(error_of([&] { qr::random_device rd(path); }, ENOENT),
            expected_text("cannot open", path, ENOENT));
}

TEST(RandomDevice, ReturnsTheBytesInMachineOrderAndReportsEof) {
  scratch_dir dir;
  const std::string path = dir.file("seven-bytes");
  std::ofstream(path, std::ios::binary) << "\x01\x02\x03\x04\x05\x06\x07";
  qr::random_device rd(path);
  EXPECT_EQ(rd.entropy(), 10.0);
  std::uint32_t expected;
  std::memcpy(&expected, "\x01\x02\x03\x04", 4);
  EXPECT_EQ(rd(), expected);
  // Three bytes remain: not enough for a word.
  EXPECT_EQ(error_of([&] { rd(); }, 0), expected_text("EOF while reading", path, 0));
}

TEST(RandomDevice, ReadFailureIsReported) {
  scratch_dir dir;
  const std::string path = dir.file("");  // a directory opens for reading but cannot be read
  qr::random_device rd(path);
  EXPECT_EQ(error_of([&] { rd(); }, EISDIR), expected_text("error while reading", path, EISDIR));
}

TEST(RandomDevice, AssemblesOneBytePerRead) {
  scratch_dir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    for (unsigned char byte : {0xA1, 0xB2, 0xC3, 0xD4}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_EQ(::write(fd, &byte, 1), 1);
    }
    ::close(fd);
  });
  qr::random_device rd(fifo);
  std::uint32_t expected;
  std::memcpy(&expected, "\xA1\xB2\xC3\xD4", 4);
  EXPECT_EQ(rd(), expected);
  writer.join();
}

void on_signal(int) {}

TEST(RandomDevice, InterruptedReadIsReportedNotRetried) {
  scratch_dir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct sigaction action {};
  action.sa_handler = on_signal;  // no SA_RESTART: the blocked read returns EINTR
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  const int writer_fd = ::open(fifo.c_str(), O_RDWR);  // keeps the fifo open, never writes
  std::atomic<bool> done{false};
  std::string text;
  std::thread reader([&] {
    qr::random_device rd(fifo);
    text = error_of([&] { rd(); }, EINTR);
    done = true;
  });
  const pthread_t handle = reader.native_handle();
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done) ::pthread_kill(handle, SIGUSR1);
  }
  reader.join();
  ::close(writer_fd);
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(text, expected_text("error while reading", fifo, EINTR));
}

TEST(RandomDevice, DescriptorIsCloseOnExecAndClosedAtDestruction) {
  scratch_dir dir;
  const std::string path = dir.file("device");
  std::ofstream(path) << "0123456789";
  {
    qr::random_device rd(path);
    const int fd = descriptor_of(path);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  }
  EXPECT_EQ(descriptor_of(path), -1);
}

std::string last_close_error;
void record_close_error(const qs::system_error& e) noexcept { last_close_error = e.what(); }

TEST(RandomDevice, FailedCloseGoesToTheHandlerNotOutOfTheDestructor) {
  scratch_dir dir;
  const std::string path = dir.file("device");
  std::ofstream(path) << "0123456789";
  const qr::close_error_handler previous = qr::set_close_error_handler(&record_close_error);
  {
    qr::random_device rd(path);
    // Close the descriptor behind the object's back, so that its own close fails with EBADF.
    ASSERT_EQ(::close(descriptor_of(path)), 0);
  }
  EXPECT_EQ(last_close_error, expected_text("could not close", path, EBADF));
  EXPECT_EQ(qr::set_close_error_handler(previous), &record_close_error);
  {
    // With the default handler the failure is dropped quietly.
    qr::random_device rd(path);
    ASSERT_EQ(::close(descriptor_of(path)), 0);
    last_close_error.clear();
  }
  EXPECT_TRUE(last_close_error.empty());
}

}  // namespace
