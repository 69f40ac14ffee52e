// Private access to the insides of paths and path iterators for the algorithms of this library.
#ifndef QUARN_FILESYSTEM_SRC_PATH_ACCESS_HPP
#define QUARN_FILESYSTEM_SRC_PATH_ACCESS_HPP

#include <quarn/filesystem/path.hpp>

#include <string_view>

namespace quarn {
namespace filesystem {
namespace detail {

// The two names a directory lists for itself and its parent.
inline bool is_dot_or_dot_dot(std::string_view name) noexcept { return name == "." || name == ".."; }

struct path_access {
  static std::string& str(path& p) noexcept { return p.pathname_; }
  static path& element(path_detail::path_iterator& it) noexcept { return it.element_; }
  static const path*& owner(path_detail::path_iterator& it) noexcept { return it.path_ptr_; }
  static std::size_t& pos(path_detail::path_iterator& it) noexcept { return it.pos_; }
  static const path* owner(const path_detail::path_iterator& it) noexcept { return it.path_ptr_; }
  static std::size_t pos(const path_detail::path_iterator& it) noexcept { return it.pos_; }
};

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
