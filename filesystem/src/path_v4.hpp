// The v4 meaning of the path members that follow the application's choice of generation.
// This library always means v4, so its own code calls these and never those members: a member
// compiled here would otherwise depend on how the library, not the application, was built.
#ifndef QUARN_FILESYSTEM_SRC_PATH_V4_HPP
#define QUARN_FILESYSTEM_SRC_PATH_V4_HPP

#include <quarn/filesystem/path.hpp>

namespace quarn {
namespace filesystem {
namespace detail {

inline path filename_v4(const path& p) {
  return path(p.native().substr(p.size() - path_algorithms::find_filename_v4_size(p)));
}

// p / tail.
inline path joined_v4(path p, const path& tail) {
  path_algorithms::append_v4(p, tail.c_str(), tail.c_str() + tail.size());
  return p;
}

inline bool equal_v4(const path& a, const path& b) { return path_algorithms::compare_v4(a, b) == 0; }

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
