// Options of the pool resources. Zero asks for the default; a pool resource normalises both
// values when it is constructed (see options()).
#ifndef QUARN_CONTAINER_PMR_POOL_OPTIONS_HPP
#define QUARN_CONTAINER_PMR_POOL_OPTIONS_HPP

#include <cstddef>

namespace quarn {
namespace container {
namespace pmr {

struct pool_options {
  // Most blocks one chunk from upstream may hold: 1 to 31, else 32.
  std::size_t max_blocks_per_chunk = 0;
  // Blocks above this go straight to upstream: a power of two from 16 to 4096 (0 is 4096).
  std::size_t largest_required_pool_block = 0;
};

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
