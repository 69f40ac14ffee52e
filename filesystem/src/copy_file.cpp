// copy_file: one regular file's data and permissions.
//
// The target is opened without truncation and without blocking, and only truncated once
// fstat has shown that it is a regular file other than the source: overwriting a hard link of
// the source must not destroy the data, and a FIFO target must not hang the call. The source
// is opened without blocking too, so that a FIFO without a writer is refused at once.
#include <quarn/filesystem/operations.hpp>

#include "error_sink.hpp"
#include "platform_strategies.hpp"
#include "posix_files.hpp"

#include <sys/stat.h>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

bool newer(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

}  // namespace

bool copy_file(const path& from, const path& to, unsigned options, error_code* ec) {
  const error_sink<bool> sink("quarn::filesystem::copy_file", from, to, ec);

  // O_NONBLOCK has no effect on the reads of a regular file, the only kind copied.
  unique_fd in(open_at(AT_FDCWD, from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!in.valid()) return sink.fail(errno);
  struct stat from_stat;
  if (::fstat(in.get(), &from_stat) != 0) return sink.fail(errno);
  if (!S_ISREG(from_stat.st_mode)) return sink.fail(ENOSYS);

  const bool update = (options & copy_update_existing) != 0;
  const bool skip = (options & copy_skip_existing) != 0;
  const bool overwrite = (options & copy_overwrite_existing) != 0;
  const int write_flags = O_WRONLY | O_NONBLOCK | O_NOCTTY;

  unique_fd out;
  bool existed = false;
  bool exclusive = !(overwrite && !skip);
  if (update) {
    out.reset(open_at(AT_FDCWD, to.c_str(), write_flags));
    if (out.valid()) {
      existed = true;
    } else if (errno == ENOENT) {
      exclusive = false;
    } else {
      return sink.fail(errno);
    }
  }
  if (!out.valid()) {
    const mode_t mode = (from_stat.st_mode & perms_mask) | owner_write;
    out.reset(open_at(AT_FDCWD, to.c_str(), write_flags | O_CREAT | (exclusive ? O_EXCL : 0), mode));
    if (!out.valid()) {
      if (errno == EEXIST && skip) return false;
      return sink.fail(errno);
    }
  }

  struct stat to_stat;
  if (::fstat(out.get(), &to_stat) != 0) return sink.fail(errno);
  if (!S_ISREG(to_stat.st_mode)) return sink.fail(ENOSYS);
  if (to_stat.st_dev == from_stat.st_dev && to_stat.st_ino == from_stat.st_ino)
    return sink.fail(EEXIST);
  if (existed && !newer(from_stat, to_stat)) return false;
  // Now that the target is known to be another regular file, it may lose its old content and
  // return to blocking writes.
  if (to_stat.st_size != 0 && ::ftruncate(out.get(), 0) != 0) return sink.fail(errno);
  if (::fcntl(out.get(), F_SETFL, O_WRONLY) != 0) return sink.fail(errno);

  if (const int error = copy_file_data(in.get(), out.get(), static_cast<std::uintmax_t>(from_stat.st_size),
                                       static_cast<std::size_t>(to_stat.st_blksize)))
    return sink.fail(error);

  const mode_t from_bits = from_stat.st_mode & perms_mask;
  if ((to_stat.st_mode & perms_mask) != from_bits && ::fchmod(out.get(), from_bits) != 0 &&
      !(options & copy_ignore_attribute_errors))
    return sink.fail(errno);

  if (options & copy_sync_all) {
    if (retry_on_eintr([&] { return ::fsync(out.get()); }) != 0) return sink.fail(errno);
  } else if (options & copy_sync_data) {
    if (retry_on_eintr([&] { return ::fdatasync(out.get()); }) != 0) return sink.fail(errno);
  }

  if (const int error = out.close()) return sink.fail(error);
  return true;
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
