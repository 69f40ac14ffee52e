// The two strategies chosen from the kernel version when the library is loaded: how file data
// is copied, and where random bytes come from. Both return 0 or an errno value.
#ifndef QUARN_FILESYSTEM_SRC_PLATFORM_STRATEGIES_HPP
#define QUARN_FILESYSTEM_SRC_PLATFORM_STRATEGIES_HPP

#include <cstddef>
#include <cstdint>

namespace quarn {
namespace filesystem {
namespace detail {

// Copies size bytes (a hint: copying stops at the end of the source) from in to out;
// block_size is the target's preferred block size.
int copy_file_data(int in, int out, std::uintmax_t size, std::size_t block_size);

// Fills the buffer completely with random bytes from the kernel.
int fill_random(void* buffer, std::size_t size);

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
