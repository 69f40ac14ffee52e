// Status queries and the attribute operations: sizes, link counts, times, permissions,
// emptiness and file identity.
#include <quarn/filesystem/operations.hpp>

#include "error_sink.hpp"
#include "posix_files.hpp"
#include "stat_mapping.hpp"

#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <limits>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

// Shared by both status queries: flags decides whether a final link is followed, and what names
// the operation in a report. The outcome is the entry's kind and permissions, not_found, or a
// failure passed to the sink.
file_state status_impl(const path& p, int flags, error_code* ec, const char* what) {
  const error_sink<file_state> sink(what, p, ec);
  struct stat st;
  if (::fstatat(AT_FDCWD, p.c_str(), &st, flags | AT_NO_AUTOMOUNT) == 0) return state_from_mode(st.st_mode);
  const int value = errno;
  // A missing file is an answer, not a failure: it is never thrown.
  if (is_not_found_error(value)) {
    // The code is handed over even though the answer is valid; permissions() relies on it to
    // report a missing file.
    if (ec) *ec = system_code(value);
    return file_state(file_kind::not_found, no_perms);
  }
  return sink.fail(value);
}

}  // namespace

file_state status(const path& p, error_code* ec) {
  return status_impl(p, 0, ec, "quarn::filesystem::status");
}

file_state symlink_status(const path& p, error_code* ec) {
  return status_impl(p, AT_SYMLINK_NOFOLLOW, ec, "quarn::filesystem::symlink_status");
}

// Follows links and accepts regular files alone; a directory or device gives ENOSYS.
std::uintmax_t file_size(const path& p, error_code* ec) {
  const error_sink<std::uintmax_t> sink("quarn::filesystem::file_size", p, ec);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return sink.fail(errno);
  if (!S_ISREG(st.st_mode)) return sink.fail(ENOSYS);
  return static_cast<std::uintmax_t>(st.st_size);
}

// For a symbolic link this is the count of the file it leads to.
std::uintmax_t hard_link_count(const path& p, error_code* ec) {
  const error_sink<std::uintmax_t> sink("quarn::filesystem::hard_link_count", p, ec);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return sink.fail(errno);
  return static_cast<std::uintmax_t>(st.st_nlink);
}

bool is_empty(const path& p, error_code* ec) {
  const error_sink<bool> sink("quarn::filesystem::is_empty", p, ec);
  // Non-blocking, so that a FIFO without a writer cannot hold the call forever.
  unique_fd fd(open_at(AT_FDCWD, p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return sink.fail(errno);
  struct stat st;
  // The kind is read from the open descriptor, so it belongs to the same object whose entries are
  // read below, even if p is renamed meanwhile.
  if (::fstat(fd.get(), &st) != 0) return sink.fail(errno);
  if (S_ISREG(st.st_mode)) return st.st_size == 0;
  if (!S_ISDIR(st.st_mode)) return sink.fail(ENOSYS);
  DIR* dir = ::fdopendir(fd.get());
  if (dir == nullptr) return sink.fail(errno);
  // A successful fdopendir() takes over the descriptor, and closedir() closes it. Released any
  // earlier, it would leak when fdopendir() fails; kept, it would be closed twice.
  fd.release();
  int error = 0;
  bool empty = true;
  for (;;) {
    // readdir() returns null both at the end and on failure, and leaves errno alone at the end, so
    // errno has to be zero before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    // Every directory may list "." and "..", so neither counts; the first other name settles the
    // answer.
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  // The value was saved before closedir(), which may change errno.
  if (error != 0) return sink.fail(error);
  return empty;
}

std::time_t last_write_time(const path& p, error_code* ec) {
  const error_sink<std::time_t> sink("quarn::filesystem::last_write_time", p, ec);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return sink.fail(errno);
  // Whole seconds; the fraction is dropped.
  return st.st_mtim.tv_sec;
}

void last_write_time(const path& p, std::time_t new_time, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::last_write_time", p, ec);
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is; with this marker tv_sec is ignored.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = new_time;
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, p.c_str(), times, 0) != 0) sink.fail(errno);
}

// Fails with ENOSYS for every path, without looking it up.
std::time_t creation_time(const path& p, error_code* ec) {
  const error_sink<std::time_t> sink("quarn::filesystem::creation_time", p, ec);
  return sink.fail(ENOSYS);
}

void permissions(const path& p, perms prms, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::permissions", p, ec);
  // Contradictory flags change nothing, and p is not even looked up.
  if ((prms & perms_add) && (prms & perms_remove)) return;
  const bool nofollow = (prms & perms_nofollow) != 0;
  error_code local;
  // The lookup must match the later change: with perms_nofollow both act on the link, otherwise
  // both act on its target.
  const file_state current = nofollow ? symlink_status(p, &local) : status(p, &local);
  // status() answers "not found" without failing; here it is the failure, as status found it.
  if (!status_known(current) || current.kind() == file_kind::not_found) return sink.fail(local);
  perms bits = prms & perms_mask;
  // With a current mode of 0644, adding 0111 gives 0755 and removing 0044 gives 0600. With neither
  // flag the given bits replace the mode.
  if (prms & perms_add)
    bits = bits | current.permissions();
  else if (prms & perms_remove)
    bits = current.permissions() & ~bits;
  bits = bits & perms_mask;
  // The no-follow form acts on a link itself; the system refuses (EOPNOTSUPP) where links
  // have no permissions of their own, and that refusal is reported rather than followed.
  const int rc = nofollow ? ::fchmodat(AT_FDCWD, p.c_str(), bits, AT_SYMLINK_NOFOLLOW)
                          : ::chmod(p.c_str(), bits);
  if (rc != 0) sink.fail(generic_code(errno));
}

// One path that cannot be examined means "not the same"; it is an error when both fail. p2 is
// examined first, so errno then holds the failure of p1.
bool equivalent_v3(const path& p1, const path& p2, error_code* ec) {
  const error_sink<bool> sink("quarn::filesystem::equivalent", p1, p2, ec);
  struct stat st2;
  const int e2 = ::stat(p2.c_str(), &st2);
  struct stat st1;
  const int e1 = ::stat(p1.c_str(), &st1);
  if (e1 != 0 && e2 != 0) return sink.fail(errno);
  if (e1 != 0 || e2 != 0) return false;
  // Inode numbers are unique within one device, so both values must match.
  return st1.st_dev == st2.st_dev && st1.st_ino == st2.st_ino;
}

// Stricter than the v3 form: either failure is an error. The second stat() is skipped when the
// first fails, so errno belongs to the path that failed first.
bool equivalent_v4(const path& p1, const path& p2, error_code* ec) {
  const error_sink<bool> sink("quarn::filesystem::equivalent", p1, p2, ec);
  struct stat st1, st2;
  if (::stat(p1.c_str(), &st1) != 0 || ::stat(p2.c_str(), &st2) != 0) return sink.fail(errno);
  return st1.st_dev == st2.st_dev && st1.st_ino == st2.st_ino;
}

bool possible_large_file_size_support() { return true; }

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
