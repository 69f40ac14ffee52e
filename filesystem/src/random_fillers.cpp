// Random bytes for unique_path: the getrandom call where the kernel has it (3.17 and later),
// else the random device files.
#include "platform_strategies.hpp"
#include "posix_files.hpp"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

using random_filler = int (*)(void*, std::size_t);

int fill_from_device(void* buffer, std::size_t size) {
  unique_fd device(open_at(AT_FDCWD, "/dev/urandom", O_RDONLY));
  if (!device.valid()) device.reset(open_at(AT_FDCWD, "/dev/random", O_RDONLY));
  // This errno comes from the second open, the last one tried.
  if (!device.valid()) return errno;
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t n = retry_on_eintr([&] { return ::read(device.get(), bytes, size); });
    if (n < 0) return errno;
    // End of file would make no progress and loop forever, so it becomes an error.
    if (n == 0) return EIO;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Starts out as the device reader, so fill_random works even before choose_random_filler has run.
// Relaxed order is enough throughout: the pointer publishes no other data.
std::atomic<random_filler> current_filler{&fill_from_device};

int fill_from_getrandom(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n = retry_on_eintr([&] { return ::getrandom(bytes + filled, size - filled, 0); });
    if (n < 0) {
      // The kernel lacks the call despite the choice made earlier. Storing the device reader sends
      // later calls straight there, and this request is served from its beginning, as nothing has
      // been written yet.
      if (errno == ENOSYS && filled == 0) {
        current_filler.store(&fill_from_device, std::memory_order_relaxed);
        return fill_from_device(buffer, size);
      }
      return errno;
    }
    // getrandom may return fewer bytes than asked; the next round continues after them.
    filled += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void choose_random_filler(bool has_getrandom) {
  // False leaves the current filler in place rather than resetting it.
  if (has_getrandom) current_filler.store(&fill_from_getrandom, std::memory_order_relaxed);
}

int fill_random(void* buffer, std::size_t size) {
  return current_filler.load(std::memory_order_relaxed)(buffer, size);
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
