// Compiled by CTest, once per case: case 0 uses a std::pmr resource the right way and compiles;
// every other case passes one where a quarn resource belongs and must stop the compilation with
// the hint that names the bridge, at the line of the misuse.
// error: this takes a quarn::container::pmr::memory_resource*: wrap a std::pmr::memory_resource in quarn::container::pmr::resource_from_std
#include <cstddef>
#include <memory_resource>
#include <quarn/container/pmr/containers.hpp>
#include <quarn/container/pmr/monotonic_buffer_resource.hpp>
#include <quarn/container/pmr/std_interop.hpp>
#include <quarn/container/pmr/synchronized_pool_resource.hpp>
#include <quarn/container/pmr/unsynchronized_pool_resource.hpp>

namespace pmr = quarn::container::pmr;

void use(std::pmr::memory_resource& std_resource) {
  char buffer[64];
  (void)buffer;
#if QUARN_MISUSE_CASE == 0
  pmr::resource_from_std bridge(&std_resource);
  pmr::vector<int> v(&bridge);
  pmr::monotonic_buffer_resource arena(buffer, sizeof buffer, &bridge);
  pmr::unsynchronized_pool_resource pools({8, 1024}, &bridge);
  pmr::set_default_resource(pmr::set_default_resource(&bridge));
#elif QUARN_MISUSE_CASE == 1
  pmr::vector<int> v(&std_resource);  // the error points here
#elif QUARN_MISUSE_CASE == 2
  pmr::polymorphic_allocator<int> allocator(&std_resource);  // the error points here
#elif QUARN_MISUSE_CASE == 3
  pmr::monotonic_buffer_resource arena(&std_resource);  // the error points here
#elif QUARN_MISUSE_CASE == 4
  pmr::monotonic_buffer_resource arena(std::size_t{1024}, &std_resource);  // the error points here
#elif QUARN_MISUSE_CASE == 5
  pmr::monotonic_buffer_resource arena(buffer, sizeof buffer, &std_resource);  // the error points here
#elif QUARN_MISUSE_CASE == 6
  pmr::unsynchronized_pool_resource pools({8, 1024}, &std_resource);  // the error points here
#elif QUARN_MISUSE_CASE == 7
  pmr::synchronized_pool_resource pools(&std_resource);  // the error points here
#elif QUARN_MISUSE_CASE == 8
  pmr::set_default_resource(&std_resource);  // the error points here
#endif
}
