// Build settings of the filesystem library as seen by an application.
//
// QUARN_FILESYSTEM_VERSION selects the path semantics that the member functions of `path` use:
// 4 (the default) or 3. Define it the same way for every translation unit of a program, e.g.
// with -DQUARN_FILESYSTEM_VERSION=3. The library exports both generations of the algorithms
// (the `_v3` and `_v4` functions of detail::path_algorithms), so the choice needs no rebuild of
// the library.
#ifndef QUARN_FILESYSTEM_CONFIG_HPP
#define QUARN_FILESYSTEM_CONFIG_HPP

#include <quarn/filesystem/visibility.hpp>

#ifndef QUARN_FILESYSTEM_VERSION
#  define QUARN_FILESYSTEM_VERSION 4
#endif

#if QUARN_FILESYSTEM_VERSION != 3 && QUARN_FILESYSTEM_VERSION != 4
#  error "QUARN_FILESYSTEM_VERSION must be 3 or 4"
#endif

// Marks the inline functions whose meaning depends on QUARN_FILESYSTEM_VERSION: the generation
// becomes part of their mangled names, so translation units built with different choices
// never share (and the linker never merges) one definition of them. The library's own sources
// call the `_v4` algorithms directly and use none of them.
#if QUARN_FILESYSTEM_VERSION == 3
#  define QUARN_FILESYSTEM_GENERATION_DEPENDENT [[gnu::abi_tag("fs_v3")]]
#else
#  define QUARN_FILESYSTEM_GENERATION_DEPENDENT [[gnu::abi_tag("fs_v4")]]
#endif

namespace quarn {
namespace filesystem {
namespace detail {

// True when the application asked for the v3 path semantics.
constexpr bool path_v3_selected = QUARN_FILESYSTEM_VERSION == 3;

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
