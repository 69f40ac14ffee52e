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

namespace quarn {
namespace filesystem {
namespace detail {

// True when the application asked for the v3 path semantics.
constexpr bool path_v3_selected = QUARN_FILESYSTEM_VERSION == 3;

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
