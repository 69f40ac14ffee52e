// Single-entry changes: removing, renaming and resizing; and free space.
#include <quarn/filesystem/operations.hpp>

#include "error_sink.hpp"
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
  const error_sink<bool> sink("quarn::filesystem::remove", p, ec);
  error_code local;
  // The query reports into a local code, so a missing file neither throws nor reaches the caller's
  // code. It does not follow links, so a symlink to a directory is unlinked as a link.
  const file_state state = symlink_status(p, &local);
  if (state.kind() == file_kind::not_found) return false;
  if (state.kind() == file_kind::status_failed) return sink.fail(local);
  // unlinkat refuses a directory without AT_REMOVEDIR and anything else with it.
  const int flags = state.kind() == file_kind::directory ? AT_REMOVEDIR : 0;
  if (::unlinkat(AT_FDCWD, p.c_str(), flags) == 0) return true;
  // The entry may vanish between the query and the unlink; that counts as nothing removed, not as
  // a failure.
  if (!is_not_found_error(errno)) return sink.fail(errno);
  return false;
}

void rename(const path& from, const path& to, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::rename", from, to, ec);
  if (::rename(from.c_str(), to.c_str()) != 0) sink.fail(errno);
}

void resize_file(const path& p, std::uintmax_t size, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::resize_file", p, ec);
  // A larger size would not survive the cast to the signed off_t.
  if (size > static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max()))
    return sink.fail(EFBIG);
  if (::truncate(p.c_str(), static_cast<off_t>(size)) != 0) sink.fail(errno);
}

space_figures space(const path& p, error_code* ec) {
  const error_sink<space_figures> sink("quarn::filesystem::space", p, ec);
  struct statfs info;
  if (::statfs(p.c_str(), &info) != 0) return sink.fail(errno);
  const auto block = static_cast<std::uintmax_t>(info.f_bsize);
  // Block counts become bytes: total, free, and available to unprivileged users. For example, 1000
  // blocks of 4096 give 4096000.
  return {block * info.f_blocks, block * info.f_bfree, block * info.f_bavail};
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
