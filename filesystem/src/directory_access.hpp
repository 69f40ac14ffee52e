// Private access to the states behind directory entries and iterators.
#ifndef QUARN_FILESYSTEM_SRC_DIRECTORY_ACCESS_HPP
#define QUARN_FILESYSTEM_SRC_DIRECTORY_ACCESS_HPP

#include <quarn/filesystem/directory.hpp>

#include <dirent.h>

namespace quarn {
namespace filesystem {
namespace detail {

struct directory_entry_access {
  static file_state& status(directory_entry& e) noexcept { return e.status_; }
  static file_state& symlink_status(directory_entry& e) noexcept { return e.symlink_status_; }
  static dir_itr_imp*& imp(directory_iterator& it) noexcept { return it.imp_; }
  static recursive_state*& imp(recursive_directory_iterator& it) noexcept { return it.imp_; }
  static DIR* stream(const directory_iterator& it) noexcept {
    return static_cast<DIR*>(it.imp_->handle);
  }
  static directory_entry& entry(directory_iterator& it) noexcept { return it.imp_->dir_entry; }
};

// Makes it the end iterator, releasing the state it held.
inline void make_end(directory_iterator& it) noexcept { it = directory_iterator(); }
inline void make_end(recursive_directory_iterator& it) noexcept { it = recursive_directory_iterator(); }

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
