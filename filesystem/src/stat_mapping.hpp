// From the system's stat record to a file_state.
#ifndef QUARN_FILESYSTEM_SRC_STAT_MAPPING_HPP
#define QUARN_FILESYSTEM_SRC_STAT_MAPPING_HPP

#include <quarn/filesystem/file_status.hpp>

#include <cerrno>
#include <sys/stat.h>

namespace quarn {
namespace filesystem {
namespace detail {

inline file_state state_from_mode(mode_t mode) noexcept {
  const perms bits = static_cast<perms>(mode & perms_mask);
  if (S_ISREG(mode)) return file_state(file_kind::regular, bits);
  if (S_ISDIR(mode)) return file_state(file_kind::directory, bits);
  if (S_ISLNK(mode)) return file_state(file_kind::symlink, bits);
  if (S_ISFIFO(mode)) return file_state(file_kind::fifo, bits);
  if (S_ISCHR(mode)) return file_state(file_kind::character_device, bits);
  if (S_ISBLK(mode)) return file_state(file_kind::block_device, bits);
  if (S_ISSOCK(mode)) return file_state(file_kind::socket, bits);
  return file_state(file_kind::unknown_kind, perms_unknown);
}

// A lookup that fails because the path does not lead to anything.
inline bool is_not_found_error(int value) noexcept { return value == ENOENT || value == ENOTDIR; }

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
