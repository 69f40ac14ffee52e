// Small helpers over the POSIX file calls: descriptors that close themselves, and calls
// repeated when a signal interrupts them.
#ifndef QUARN_FILESYSTEM_SRC_POSIX_FILES_HPP
#define QUARN_FILESYSTEM_SRC_POSIX_FILES_HPP

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace quarn {
namespace filesystem {
namespace detail {

// Runs call until it does not fail with EINTR.
template <class Call>
auto retry_on_eintr(Call call) -> decltype(call()) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// Every descriptor this library opens is close-on-exec, so that none leaks into a program
// that another thread starts. The mode is always passed, which keeps fortified builds on the
// plain openat call.
inline int open_at(int dir_fd, const char* name, int flags, mode_t mode = 0) {
  return retry_on_eintr([&] { return ::openat(dir_fd, name, flags | O_CLOEXEC, mode); });
}

// Owns one descriptor; closes it on every path out of a scope.
class unique_fd {
 public:
  unique_fd() noexcept = default;
  explicit unique_fd(int fd) noexcept : fd_(fd) {}
  unique_fd(unique_fd&& other) noexcept : fd_(other.release()) {}
  unique_fd& operator=(unique_fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  unique_fd(const unique_fd&) = delete;
  unique_fd& operator=(const unique_fd&) = delete;
  ~unique_fd() { reset(); }

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  int release() noexcept { return std::exchange(fd_, -1); }
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and returns 0 or the errno of a failed close (EINTR and EINPROGRESS still
  // release the descriptor on Linux, so they do not count as failures).
  int close() noexcept {
    const int fd = release();
    if (fd < 0 || ::close(fd) == 0) return 0;
    return errno == EINTR || errno == EINPROGRESS ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
