// What a file is: its kind and permission bits, plus the option sets of the operations.
#ifndef QUARN_FILESYSTEM_FILE_STATUS_HPP
#define QUARN_FILESYSTEM_FILE_STATUS_HPP

#include <quarn/detail/bitmask.hpp>
#include <quarn/filesystem/config.hpp>

#include <cstdint>

namespace quarn {
namespace filesystem {

enum class file_kind : int {
  status_failed = 0,  // the status could not be determined (or is not known yet)
  not_found = 1,
  regular = 2,
  directory = 3,
  symlink = 4,
  block_device = 5,
  character_device = 6,
  fifo = 7,
  socket = 8,
  unknown_kind = 10,
};

// The low 12 bits are the POSIX permission bits; the modifiers steer permissions().
enum perms : unsigned {
  no_perms = 0,
  owner_read = 0400,
  owner_write = 0200,
  owner_exe = 0100,
  owner_all = 0700,
  group_read = 040,
  group_write = 020,
  group_exe = 010,
  group_all = 070,
  others_read = 04,
  others_write = 02,
  others_exe = 01,
  others_all = 07,
  all_all = 0777,
  sticky_bit = 0x200,
  set_gid_on_exe = 0x400,
  set_uid_on_exe = 0x800,
  perms_mask = 0xFFF,
  perms_unknown = 0xFFFF,
  perms_add = 0x1000,
  perms_remove = 0x2000,
  perms_nofollow = 0x4000,
};

QUARN_BITMASK(perms)

enum copy_options : unsigned {
  copy_none = 0,
  copy_skip_existing = 1,
  copy_overwrite_existing = 2,
  copy_update_existing = 4,
  copy_sync_data = 8,
  copy_sync_all = 16,
  copy_ignore_attribute_errors = 32,
  copy_recursive = 0x100,
  copy_symlinks_as_links = 0x200,
  copy_skip_symlinks = 0x400,
  copy_directories_only = 0x800,
  copy_as_symlinks = 0x1000,
  copy_as_hard_links = 0x2000,
  copy_in_recursion = 0x4000,  // set by copy() itself for the entries of a directory it copies
};

QUARN_BITMASK(copy_options)

// The kind and permissions of a file. The default value means "not known".
class file_state {
 public:
  constexpr file_state() noexcept = default;
  constexpr explicit file_state(file_kind kind, perms permissions = perms_unknown) noexcept
      : kind_(kind), perms_(permissions) {}

  constexpr file_kind kind() const noexcept { return kind_; }
  constexpr file_kind type() const noexcept { return kind_; }
  constexpr perms permissions() const noexcept { return perms_; }
  void kind(file_kind kind) noexcept { kind_ = kind; }
  void permissions(perms permissions) noexcept { perms_ = permissions; }

  friend constexpr bool operator==(const file_state& a, const file_state& b) noexcept {
    return a.kind_ == b.kind_ && a.perms_ == b.perms_;
  }
  friend constexpr bool operator!=(const file_state& a, const file_state& b) noexcept {
    return !(a == b);
  }

 private:
  file_kind kind_ = file_kind::status_failed;
  perms perms_ = perms_unknown;
};

constexpr bool status_known(file_state s) noexcept { return s.kind() != file_kind::status_failed; }
constexpr bool exists(file_state s) noexcept {
  return status_known(s) && s.kind() != file_kind::not_found;
}
constexpr bool is_regular_file(file_state s) noexcept { return s.kind() == file_kind::regular; }
constexpr bool is_directory(file_state s) noexcept { return s.kind() == file_kind::directory; }
constexpr bool is_symlink(file_state s) noexcept { return s.kind() == file_kind::symlink; }
constexpr bool is_block_file(file_state s) noexcept { return s.kind() == file_kind::block_device; }
constexpr bool is_character_file(file_state s) noexcept {
  return s.kind() == file_kind::character_device;
}
constexpr bool is_fifo(file_state s) noexcept { return s.kind() == file_kind::fifo; }
constexpr bool is_socket(file_state s) noexcept { return s.kind() == file_kind::socket; }
// Exists, but is neither a regular file, a directory nor a symbolic link.
constexpr bool is_other(file_state s) noexcept {
  return exists(s) && !is_regular_file(s) && !is_directory(s) && !is_symlink(s);
}

// Sizes of a file system, in bytes.
struct space_figures {
  std::uintmax_t capacity;
  std::uintmax_t free;
  std::uintmax_t available;  // to unprivileged users
};

}  // namespace filesystem
}  // namespace quarn

#endif
