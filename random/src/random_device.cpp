/*
 * Draws 32-bit words from a descriptor that the constructor opens and the destructor closes.
 * Failed opens and reads throw an exception built from errno, while a failed close goes to one
 * process-wide atomic handler. Each draw keeps its progress in locals, so concurrent calls on one
 * object share just the descriptor.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <quarn/random/random_device.hpp>
#include <quarn/throw_exception.hpp>

namespace quarn {
namespace random {

struct random_device::impl {
  std::string path;
  int fd = -1;
};

namespace {

void ignore_close_error(const system::system_error&) noexcept {}

std::atomic<close_error_handler> close_handler{&ignore_close_error};

system::system_error device_error(int value, const char* what, const std::string& path) {
  return system::system_error(
      value, system::system_category(),
      "quarn::random_device: " + std::string(what) + " random-number pseudo-device " + path);
}

[[noreturn]] void fail(const char* what, const std::string& path) {
  // Saved first, because composing the message allocates and may change errno.
  const int value = errno;
  throw_wrapped(device_error(value, what, path));
}

}  // namespace

close_error_handler set_close_error_handler(close_error_handler handler) noexcept {
  // Null is replaced here, so the destructor can call the stored pointer unchecked.
  return close_handler.exchange(handler ? handler : &ignore_close_error);
}

random_device::random_device() : random_device("/dev/urandom") {}

random_device::random_device(const std::string& token) {
  auto state = std::make_unique<impl>();
  state->path = token;
  // Close-on-exec: the descriptor must not leak into programs this process starts.
  state->fd = ::open(state->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (state->fd < 0) fail("cannot open", state->path);
  // Released only once the open has succeeded: if fail throws, the unique_ptr still frees the
  // state.
  impl_ = state.release();
}

random_device::~random_device() {
  if (::close(impl_->fd) != 0) {
    const int value = errno;
    try {
      close_handler.load()(device_error(value, "could not close", impl_->path));
    } catch (...) {
      // Composing the report can only fail for want of memory; the close has failed either way.
    }
  }
  delete impl_;
}

double random_device::entropy() const noexcept { return 10.0; }

random_device::result_type random_device::operator()() {
  unsigned char buffer[sizeof(result_type)];
  std::size_t got = 0;
  // A read may return fewer bytes than asked. With three bytes left, the first read takes them,
  // the next returns 0 and the call throws, losing those three.
  while (got < sizeof buffer) {
    const ssize_t n = ::read(impl_->fd, buffer + got, sizeof buffer - got);
    if (n < 0) fail("error while reading", impl_->path);
    if (n == 0) {
      // End of input does not set errno; zero keeps a stale code out of the error.
      errno = 0;
      fail("EOF while reading", impl_->path);
    }
    got += static_cast<std::size_t>(n);
  }
  result_type word;
  std::memcpy(&word, buffer, sizeof word);
  return word;
}

}  // namespace random
}  // namespace quarn
