// Copying file data: read/write, sendfile or copy_file_range, chosen once from the kernel
// version at load time and demoted (process-wide) when the kernel turns a call down.
#include "platform_strategies.hpp"
#include "posix_files.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/sendfile.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

using data_copier = int (*)(int, int, std::uintmax_t, std::size_t);

constexpr std::size_t min_buffer = 8192;
constexpr std::size_t max_buffer = 262144;
// The most that one sendfile or copy_file_range call moves on Linux.
constexpr std::uintmax_t max_chunk = 0x7FFFF000;

int write_all(int out, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = retry_on_eintr([&] { return ::write(out, data, size); });
    if (n < 0) return errno;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int copy_with_buffer(int in, int out, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = retry_on_eintr([&] { return ::read(in, buffer, size); });
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (const int error = write_all(out, buffer, static_cast<std::size_t>(n))) return error;
  }
}

std::size_t round_up_to_power_of_two(std::size_t n) {
  std::size_t power = 1;
  while (power < n) power <<= 1;
  return power;
}

int copy_read_write(int in, int out, std::uintmax_t size, std::size_t block_size) {
  // Large enough for the whole file when it is small, so that one read sees the end.
  const std::uintmax_t wanted = std::max<std::uintmax_t>(block_size, std::min<std::uintmax_t>(size, max_buffer) + 1);
  const std::size_t buffer_size =
      round_up_to_power_of_two(static_cast<std::size_t>(std::clamp<std::uintmax_t>(wanted, min_buffer, max_buffer)));
  ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[buffer_size]);
  if (buffer) return copy_with_buffer(in, out, buffer.get(), buffer_size);
  char fallback[min_buffer];
  return copy_with_buffer(in, out, fallback, sizeof fallback);
}

// File systems whose reported sizes are not their content.
bool is_pseudo_file_system(int fd) {
  struct statfs info;
  if (::fstatfs(fd, &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x9FA0:      // proc
    case 0x62656572:  // sysfs
    case 0x62656570:  // configfs
    case 0x74726163:  // tracefs
    case 0x64626720:  // debugfs
    case 0x73636673:  // securityfs
    case 0x27E0EB:    // cgroup
    case 0x63677270:  // cgroup2
      return true;
    default:
      return false;
  }
}

// Files up to this size are not preallocated: for them the extra call (a journal transaction
// on many file systems) costs more than the fragmentation it could prevent.
constexpr std::uintmax_t min_preallocated_size = 1 << 20;

int preallocate(int out, std::uintmax_t size) {
  if (size < min_preallocated_size) return 0;
  const int rc = retry_on_eintr(
      [&] { return ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)); });
  if (rc == 0 || errno == EOPNOTSUPP || errno == ENOSYS) return 0;
  return errno;
}

std::atomic<data_copier> current_copier{&copy_read_write};

// Moves data in kernel-sized chunks with transfer(in, out, chunk) until size bytes or the end
// of the source; returns 0 or the errno of the failing call, with the bytes moved in copied.
template <class Transfer>
int transfer_chunks(int in, int out, std::uintmax_t size, std::uintmax_t& copied, Transfer transfer) {
  while (copied < size) {
    const auto chunk = static_cast<std::size_t>(std::min(size - copied, max_chunk));
    const ssize_t n = retry_on_eintr([&] { return transfer(in, out, chunk); });
    if (n < 0) return errno;
    if (n == 0) break;
    copied += static_cast<std::uintmax_t>(n);
  }
  return 0;
}

// Below this size one read and one write move the data with less setup than the kernel's
// in-place transfers.
constexpr std::uintmax_t min_transfer_size = 64 * 1024;

bool use_read_write(int in, std::uintmax_t size) {
  return size < min_transfer_size || is_pseudo_file_system(in);
}

int copy_sendfile(int in, int out, std::uintmax_t size, std::size_t block_size) {
  if (use_read_write(in, size)) return copy_read_write(in, out, size, block_size);
  if (const int error = preallocate(out, size)) return error;
  std::uintmax_t copied = 0;
  const int error = transfer_chunks(in, out, size, copied, [](int from, int to, std::size_t n) {
    return ::sendfile(to, from, nullptr, n);
  });
  if (error == 0 || copied > 0) return error;
  if (error == ENOSYS) {
    current_copier.store(&copy_read_write, std::memory_order_relaxed);
    return copy_read_write(in, out, size, block_size);
  }
  if (error == EINVAL) return copy_read_write(in, out, size, block_size);
  return error;
}

int copy_copy_file_range(int in, int out, std::uintmax_t size, std::size_t block_size) {
  if (use_read_write(in, size)) return copy_read_write(in, out, size, block_size);
  if (const int error = preallocate(out, size)) return error;
  std::uintmax_t copied = 0;
  const int error = transfer_chunks(in, out, size, copied, [](int from, int to, std::size_t n) {
    return static_cast<ssize_t>(::syscall(__NR_copy_file_range, from, nullptr, to, nullptr, n, 0u));
  });
  if (error == 0 || copied > 0) return error;
  switch (error) {
    case EINVAL:
    case EOPNOTSUPP:
      return copy_read_write(in, out, size, block_size);
    case ENOSYS:
      current_copier.store(&copy_sendfile, std::memory_order_relaxed);
      return copy_sendfile(in, out, size, block_size);
    case EXDEV:
      return copy_sendfile(in, out, size, block_size);
    default:
      return error;
  }
}

struct kernel_version {
  unsigned major = 0, minor = 0, patch = 0;
  bool at_least(unsigned a, unsigned b, unsigned c) const {
    if (major != a) return major > a;
    if (minor != b) return minor > b;
    return patch >= c;
  }
};

}  // namespace

int copy_file_data(int in, int out, std::uintmax_t size, std::size_t block_size) {
  return current_copier.load(std::memory_order_relaxed)(in, out, size, block_size);
}

// Defined with the random fillers; called from the same load-time choice.
void choose_random_filler(bool has_getrandom);

namespace {

// Runs when the library is loaded.
const struct strategy_choice {
  strategy_choice() {
    struct utsname system;
    kernel_version version;
    if (::uname(&system) != 0 ||
        std::sscanf(system.release, "%u.%u.%u", &version.major, &version.minor, &version.patch) != 3)
      return;
    if (version.at_least(4, 5, 0))
      current_copier.store(&copy_copy_file_range, std::memory_order_relaxed);
    else if (version.at_least(2, 6, 33))
      current_copier.store(&copy_sendfile, std::memory_order_relaxed);
    choose_random_filler(version.at_least(3, 17, 0));
  }
} strategy_choice_at_load;

}  // namespace

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
