// Unpredictable 32-bit words read from the kernel's random device.
//
//   quarn::random::random_device rd;               // reads /dev/urandom
//   std::uint32_t seed = rd();
//   std::mt19937 engine(rd());                      // usable as a seed source
//
// Failures throw quarn::wrapexcept<quarn::system::system_error> with a system-category code.
#ifndef QUARN_RANDOM_RANDOM_DEVICE_HPP
#define QUARN_RANDOM_RANDOM_DEVICE_HPP

#include <cstdint>
#include <limits>
#include <quarn/random/visibility.hpp>
#include <quarn/system/system_error.hpp>
#include <string>

namespace quarn {
namespace random {

class QUARN_RANDOM_DECL random_device {
 public:
  using result_type = std::uint32_t;

  static constexpr result_type min() noexcept { return 0; }
  static constexpr result_type max() noexcept { return std::numeric_limits<result_type>::max(); }

  // Opens "/dev/urandom".
  random_device();
  // Opens the file named by token, e.g. "/dev/random".
  explicit random_device(const std::string& token);
  // Closes the device. A failed close cannot be thrown from here: it goes to the close-error
  // handler (see set_close_error_handler).
  ~random_device();

  random_device(const random_device&) = delete;
  random_device& operator=(const random_device&) = delete;

  // Always 10.0.
  double entropy() const noexcept;

  // The next four bytes of the device, in the machine's byte order. Interrupted reads are
  // reported, not retried.
  result_type operator()();

  // Fills [first, last) with words from the device.
  template <class Iterator>
  void generate(Iterator first, Iterator last) {
    for (; first != last; ++first) *first = (*this)();
  }

 private:
  struct impl;
  impl* impl_;
};

// Receives the failure of close() in ~random_device, with the error that would have been
// thrown ("quarn::random_device: could not close random-number pseudo-device <path>: ...").
// The handler must not throw. The default handler ignores the failure.
using close_error_handler = void (*)(const system::system_error& error) noexcept;

// Installs handler (null restores the default) and returns the previous one. Thread-safe.
QUARN_RANDOM_DECL close_error_handler set_close_error_handler(close_error_handler handler) noexcept;

}  // namespace random
}  // namespace quarn

#endif
