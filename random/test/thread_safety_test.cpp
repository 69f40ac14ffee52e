// One random_device shared by several threads, and devices of their own beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <quarn/random/random_device.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qr = quarn::random;

namespace {

constexpr int thread_count = 4;

TEST(SharedRandomDevice, OneObjectAndOnePerThreadServeSeveralThreadsAtOnce) {
  qr::random_device shared;
  const int words = quarn_test::scaled(1000);
  std::mutex seen_lock;
  std::multiset<std::uint32_t> seen;
  quarn_test::run_together(thread_count, [&](int) {
    qr::random_device own;
    std::vector<std::uint32_t> drawn(static_cast<std::size_t>(words));
    // Even positions draw from the shared object and odd ones from the thread's own, so both kinds
    // of read overlap in time.
    for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i] = i % 2 == 0 ? shared() : own();
    // Locked only after drawing, so that the lock does not serialize the reads under test.
    const std::lock_guard<std::mutex> guard(seen_lock);
    seen.insert(drawn.begin(), drawn.end());
  });
  // 4000 words from 2^32 values: a repeat is rare; many would mean words handed out twice.
  const std::set<std::uint32_t> distinct(seen.begin(), seen.end());
  // Tolerates up to ten repeats; 4000 random words would give about 0.002 on average.
  EXPECT_GE(distinct.size() + 10, seen.size());
}

// On a device that returns short reads (a pipe), the bytes of concurrent calls interleave:
// every byte written reaches exactly one call.
TEST(SharedRandomDevice, ConcurrentCallsOnAPipeShareOutEveryByteOnce) {
  char pattern[] = "/tmp/quarn-random-threads-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string fifo = std::string(pattern) + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int words_per_thread = quarn_test::scaled(250);
  // Exactly what the readers consume: 4 threads of 250 words take 4000 bytes. With fewer, a reader
  // would meet the end of the pipe and throw.
  const std::size_t total = static_cast<std::size_t>(thread_count * words_per_thread) * 4;
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Three-byte chunks do not line up with four-byte words, so a call may need several reads and
    // other threads can take bytes in between.
    for (std::size_t sent = 0; sent < total; sent += 3) {
      unsigned char chunk[3];
      const std::size_t n = std::min<std::size_t>(3, total - sent);
      for (std::size_t i = 0; i < n; ++i) chunk[i] = static_cast<unsigned char>((sent + i) % 251);
      ASSERT_EQ(::write(fd, chunk, n), static_cast<ssize_t>(n));
    }
    ::close(fd);
  });
  std::array<int, 251> received{};
  std::mutex received_lock;
  {
    // Opening a fifo for reading blocks until a writer opens it, so the writer thread has to be
    // running already.
    qr::random_device rd(fifo);
    quarn_test::run_together(thread_count, [&](int) {
      std::array<int, 251> mine{};
      for (int word = 0; word < words_per_thread; ++word) {
        const std::uint32_t value = rd();
        unsigned char bytes[4];
        std::memcpy(bytes, &value, sizeof bytes);
        // A word may mix bytes from distant places in the stream, so its value can't be predicted;
        // only how often each byte value arrives is counted.
        for (const unsigned char b : bytes) ++mine[b];
      }
      const std::lock_guard<std::mutex> guard(received_lock);
      for (std::size_t i = 0; i < mine.size(); ++i) received[i] += mine[i];
    });
  }
  writer.join();
  std::array<int, 251> written{};
  // For 4000 bytes, 15 full cycles of 251 leave 235 over: values 0 to 234 occur 16 times, 235 to
  // 250 occur 15 times. A lost or doubled byte would change a count.
  for (std::size_t i = 0; i < total; ++i) ++written[i % 251];
  EXPECT_EQ(received, written);
  ::unlink(fifo.c_str());
  ::rmdir(pattern);
}

}  // namespace
