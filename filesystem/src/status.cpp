// Status queries and the attribute operations: sizes, link counts, times, permissions,
// emptiness and file identity.
#include <quarn/filesystem/operations.hpp>

#include "error_handling.hpp"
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

file_state status_impl(const path& p, int flags, error_code* ec, const char* what) {
  clear_error(ec);
  struct stat st;
  if (::fstatat(AT_FDCWD, p.c_str(), &st, flags | AT_NO_AUTOMOUNT) == 0) return state_from_mode(st.st_mode);
  const int value = errno;
  if (is_not_found_error(value)) {
    if (ec) *ec = system_code(value);
    return file_state(file_kind::not_found, no_perms);
  }
  emit_error(value, p, ec, what);
  return file_state(file_kind::status_failed, perms_unknown);
}

// stat() with the error reported as the operation `what`; false on failure.
bool stat_or_report(const path& p, struct stat& st, error_code* ec, const char* what) {
  if (::stat(p.c_str(), &st) == 0) return true;
  emit_error(errno, p, ec, what);
  return false;
}

}  // namespace

file_state status(const path& p, error_code* ec) {
  return status_impl(p, 0, ec, "quarn::filesystem::status");
}

file_state symlink_status(const path& p, error_code* ec) {
  return status_impl(p, AT_SYMLINK_NOFOLLOW, ec, "quarn::filesystem::symlink_status");
}

std::uintmax_t file_size(const path& p, error_code* ec) {
  constexpr const char* what = "quarn::filesystem::file_size";
  clear_error(ec);
  struct stat st;
  if (!stat_or_report(p, st, ec, what)) return static_cast<std::uintmax_t>(-1);
  if (!S_ISREG(st.st_mode)) {
    emit_error(ENOSYS, p, ec, what);
    return static_cast<std::uintmax_t>(-1);
  }
  return static_cast<std::uintmax_t>(st.st_size);
}

std::uintmax_t hard_link_count(const path& p, error_code* ec) {
  clear_error(ec);
  struct stat st;
  if (!stat_or_report(p, st, ec, "quarn::filesystem::hard_link_count"))
    return static_cast<std::uintmax_t>(-1);
  return static_cast<std::uintmax_t>(st.st_nlink);
}

bool is_empty(const path& p, error_code* ec) {
  constexpr const char* what = "quarn::filesystem::is_empty";
  clear_error(ec);
  // Non-blocking, so that a FIFO without a writer cannot hold the call forever.
  unique_fd fd(open_at(AT_FDCWD, p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    emit_error(errno, p, ec, what);
    return false;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    emit_error(errno, p, ec, what);
    return false;
  }
  if (S_ISREG(st.st_mode)) return st.st_size == 0;
  if (!S_ISDIR(st.st_mode)) {
    emit_error(ENOSYS, p, ec, what);
    return false;
  }
  DIR* dir = ::fdopendir(fd.get());
  if (dir == nullptr) {
    emit_error(errno, p, ec, what);
    return false;
  }
  fd.release();
  int error = 0;
  bool empty = true;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  if (error != 0) {
    emit_error(error, p, ec, what);
    return false;
  }
  return empty;
}

std::time_t last_write_time(const path& p, error_code* ec) {
  clear_error(ec);
  struct stat st;
  if (!stat_or_report(p, st, ec, "quarn::filesystem::last_write_time")) return failed_time;
  return st.st_mtim.tv_sec;
}

void last_write_time(const path& p, std::time_t new_time, error_code* ec) {
  clear_error(ec);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = new_time;
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, p.c_str(), times, 0) != 0)
    emit_error(errno, p, ec, "quarn::filesystem::last_write_time");
}

std::time_t creation_time(const path& p, error_code* ec) {
  clear_error(ec);
  emit_error(ENOSYS, p, ec, "quarn::filesystem::creation_time");
  return failed_time;
}

void permissions(const path& p, perms prms, error_code* ec) {
  constexpr const char* what = "quarn::filesystem::permissions";
  clear_error(ec);
  if ((prms & perms_add) && (prms & perms_remove)) return;
  const bool nofollow = (prms & perms_nofollow) != 0;
  error_code local;
  const file_state current = nofollow ? symlink_status(p, &local) : status(p, &local);
  if (!status_known(current)) {
    emit_error(local, p, ec, what);
    return;
  }
  perms bits = prms & perms_mask;
  if (prms & perms_add)
    bits = bits | current.permissions();
  else if (prms & perms_remove)
    bits = current.permissions() & ~bits;
  bits = bits & perms_mask;
  // The no-follow form acts on a link itself; the system refuses (EOPNOTSUPP) where links
  // have no permissions of their own, and that refusal is reported rather than followed.
  const int rc = nofollow ? ::fchmodat(AT_FDCWD, p.c_str(), bits, AT_SYMLINK_NOFOLLOW)
                          : ::chmod(p.c_str(), bits);
  if (rc != 0) emit_error(generic_code(errno), p, ec, what);
}

bool equivalent_v3(const path& p1, const path& p2, error_code* ec) {
  clear_error(ec);
  struct stat st2;
  const int e2 = ::stat(p2.c_str(), &st2);
  struct stat st1;
  const int e1 = ::stat(p1.c_str(), &st1);
  if (e1 != 0 && e2 != 0) {
    emit_error(errno, p1, p2, ec, "quarn::filesystem::equivalent");
    return false;
  }
  if (e1 != 0 || e2 != 0) return false;
  return st1.st_dev == st2.st_dev && st1.st_ino == st2.st_ino;
}

bool equivalent_v4(const path& p1, const path& p2, error_code* ec) {
  constexpr const char* what = "quarn::filesystem::equivalent";
  clear_error(ec);
  struct stat st1, st2;
  if (::stat(p1.c_str(), &st1) != 0 || ::stat(p2.c_str(), &st2) != 0) {
    emit_error(errno, p1, p2, ec, what);
    return false;
  }
  return st1.st_dev == st2.st_dev && st1.st_ino == st2.st_ino;
}

bool possible_large_file_size_support() { return true; }

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
