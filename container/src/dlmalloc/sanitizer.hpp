// Under AddressSanitizer the heap poisons the bodies of free chunks and of the top space, so
// that a read or write through a dangling pointer is reported as it would be for malloc. The
// words the heap itself uses (chunk headers and free-list links) stay addressable.
#ifndef QUARN_CONTAINER_SRC_DLMALLOC_SANITIZER_HPP
#define QUARN_CONTAINER_SRC_DLMALLOC_SANITIZER_HPP

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_CONTAINER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_CONTAINER_ASAN 1
#endif
#endif

#ifdef QUARN_CONTAINER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace quarn {
namespace container {
namespace dlmalloc_detail {

#ifdef QUARN_CONTAINER_ASAN
inline void expose(const void* p, std::size_t n) noexcept { ASAN_UNPOISON_MEMORY_REGION(p, n); }
inline void conceal(const void* p, std::size_t n) noexcept { ASAN_POISON_MEMORY_REGION(p, n); }
#else
inline void expose(const void*, std::size_t) noexcept {}
inline void conceal(const void*, std::size_t) noexcept {}
#endif

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn

#endif
