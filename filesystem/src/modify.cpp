// Single-entry changes: removing, renaming and resizing; and free space.
#include <quarn/filesystem/operations.hpp>

#include "error_handling.hpp"
#include "stat_mapping.hpp"

#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/statfs.h>
#include <unistd.h>

namespace quarn {
namespace filesystem {
namespace detail {

bool remove(const path& p, error_code* ec) {
  constexpr const char* what = "quarn::filesystem::remove";
  clear_error(ec);
  error_code local;
  const file_state state = symlink_status(p, &local);
  if (state.kind() == file_kind::not_found) return false;
  if (state.kind() == file_kind::status_failed) {
    emit_error(local, p, ec, what);
    return false;
  }
  const int flags = state.kind() == file_kind::directory ? AT_REMOVEDIR : 0;
  if (::unlinkat(AT_FDCWD, p.c_str(), flags) == 0) return true;
  if (!is_not_found_error(errno)) emit_error(errno, p, ec, what);
  return false;
}

void rename(const path& from, const path& to, error_code* ec) {
  clear_error(ec);
  if (::rename(from.c_str(), to.c_str()) != 0)
    emit_error(errno, from, to, ec, "quarn::filesystem::rename");
}

void resize_file(const path& p, std::uintmax_t size, error_code* ec) {
  constexpr const char* what = "quarn::filesystem::resize_file";
  clear_error(ec);
  if (size > static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max())) {
    emit_error(EFBIG, p, ec, what);
    return;
  }
  if (::truncate(p.c_str(), static_cast<off_t>(size)) != 0) emit_error(errno, p, ec, what);
}

space_figures space(const path& p, error_code* ec) {
  clear_error(ec);
  struct statfs info;
  if (::statfs(p.c_str(), &info) != 0) {
    emit_error(errno, p, ec, "quarn::filesystem::space");
    const auto all_ones = static_cast<std::uintmax_t>(-1);
    return {all_ones, all_ones, all_ones};
  }
  const auto block = static_cast<std::uintmax_t>(info.f_bsize);
  return {block * info.f_blocks, block * info.f_bfree, block * info.f_bavail};
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
