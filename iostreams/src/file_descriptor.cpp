/*
 * Implements a device over a POSIX file descriptor, plus a source and a sink that narrow how a
 * path may be opened. The handle and its ownership flags live in a shared state object, pimpl_:
 * opening fills it, transfers and seeks use its handle, and closing empties it. A handle of -1
 * means closed, and an adopted descriptor is closed only when its flags ask for that. Outside the
 * destructor, failed system calls become exceptions, apart from interrupted reads and writes,
 * which are retried. The exception text comes from errno, so nothing may disturb errno between the
 * failure and the throw.
 */
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <quarn/iostreams/device/file_descriptor.hpp>

#include "io_failure.hpp"

namespace quarn {
namespace iostreams {

namespace detail {

// The result of close is ignored because a destructor must not throw.
file_descriptor_impl::~file_descriptor_impl() {
  if (handle != -1 && (flags & close_when_destroyed)) ::close(handle);
}

namespace {

// Closes a descriptor this state was asked to own.
void dispose(int handle, int flags) {
  // Goes by close_when_destroyed, since replacing a descriptor ends the old one's use just as
  // destruction does; an explicit close() goes by close_when_closed instead.
  if (handle != -1 && (flags & close_when_destroyed) && ::close(handle) == -1)
    throw_system_failure("failed closing file", descriptor_name(handle));
}

// The open(2) flags for an ios_base mode, after the mode has been validated.
int open_flags(std::ios_base::openmode mode) {
  const bool in = mode & std::ios_base::in;
  const bool out = mode & std::ios_base::out;
  const bool app = mode & std::ios_base::app;
  const bool trunc = mode & std::ios_base::trunc;
  if (in) {
    if (app) return O_RDWR | O_CREAT | O_APPEND;
    // A validated mode with trunc also has out, so opening for reading and writing matches what
    // was asked.
    if (trunc) return O_RDWR | O_CREAT | O_TRUNC;
    return out ? O_RDWR : O_RDONLY;
  }
  // Plain out truncates: out alone gives O_TRUNC, while out with app keeps the contents and
  // appends.
  return app ? O_WRONLY | O_CREAT | O_APPEND : O_WRONLY | O_CREAT | O_TRUNC;
}

// Needs at least one of in, out and app. trunc needs out and excludes app, so in|trunc and
// out|app|trunc are both refused.
bool valid_mode(std::ios_base::openmode mode) {
  const auto has = [mode](std::ios_base::openmode bit) { return (mode & bit) != 0; };
  if (!has(std::ios_base::in) && !has(std::ios_base::out) && !has(std::ios_base::app))
    return false;
  if (has(std::ios_base::trunc) && (!has(std::ios_base::out) || has(std::ios_base::app)))
    return false;
  return true;
}

}  // namespace
}  // namespace detail

file_descriptor::file_descriptor() : pimpl_(std::make_shared<detail::file_descriptor_impl>()) {}

// Installs a fresh, closed state; anyone still sharing the old one keeps it unchanged.
void file_descriptor::init() { pimpl_ = std::make_shared<detail::file_descriptor_impl>(); }

// The new descriptor is in place before the old one is disposed of, so if that close fails and
// throws, the object already holds fd.
void file_descriptor::open(int fd, file_descriptor_flags f) {
  const int old_handle = pimpl_->handle;
  const int old_flags = pimpl_->flags;
  pimpl_->handle = fd;
  pimpl_->flags = f & close_handle;
  detail::dispose(old_handle, old_flags);
}

void file_descriptor::open(const detail::path& path, unsigned mode, unsigned forced_mode) {
  detail::dispose(pimpl_->handle, pimpl_->flags);
  // With the state cleared here, a bad mode or a failed open below leaves the object closed rather
  // than holding a stale number.
  pimpl_->handle = -1;
  pimpl_->flags = 0;

  const auto full_mode = static_cast<std::ios_base::openmode>(mode | forced_mode);
  if (!detail::valid_mode(full_mode)) detail::throw_usage_failure("bad open mode");
  if (path.is_wide()) {
    errno = EINVAL;
    detail::throw_system_failure("failed opening file", std::string());
  }
  // Built before the open: the allocation can then neither overwrite errno nor throw while a new
  // descriptor is still unowned.
  const std::string name = detail::quoted(path.c_str());
  // Close-on-exec: the descriptor must not leak into programs the application starts.
  const int fd = ::open(path.c_str(), detail::open_flags(full_mode) | O_CLOEXEC, 0666);
  if (fd == -1) detail::throw_system_failure("failed opening file", name);
  if ((full_mode & std::ios_base::ate) && ::lseek(fd, 0, SEEK_END) == -1) {
    // close may change errno, and the message must report why lseek failed.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    detail::throw_system_failure("failed opening file", name);
  }
  pimpl_->handle = fd;
  pimpl_->flags = close_handle;
}

bool file_descriptor::is_open() const { return pimpl_->handle != -1; }

// Closing twice is harmless, as the second call returns early. The state is cleared before the
// system call, so even a failed close leaves the object closed and the number is not closed again
// later.
void file_descriptor::close() {
  const int handle = pimpl_->handle;
  if (handle == -1) return;
  const bool owned = pimpl_->flags & close_when_closed;
  pimpl_->handle = -1;
  pimpl_->flags = 0;
  if (owned && ::close(handle) == -1)
    detail::throw_system_failure("failed closing file", detail::descriptor_name(handle));
}

// Returns as soon as some bytes arrive, so the count may be less than n. End of file gives -1; a
// request for zero bytes gives 0, to keep the two apart.
std::streamsize file_descriptor::read(char* s, std::streamsize n) {
  for (;;) {
    const ssize_t result = ::read(pimpl_->handle, s, static_cast<std::size_t>(n));
    if (result > 0) return result;
    if (result == 0) return n == 0 ? 0 : -1;
    if (errno != EINTR)
      detail::throw_system_failure("failed reading", detail::descriptor_name(pimpl_->handle));
  }
}

// Repeats until n bytes are written: if the first call takes 4 of 10, the next one offers 6 from s
// + 4.
std::streamsize file_descriptor::write(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    const ssize_t result = ::write(pimpl_->handle, s + done, static_cast<std::size_t>(n - done));
    if (result >= 0) {
      done += result;
    } else if (errno != EINTR) {
      detail::throw_system_failure("failed writing", detail::descriptor_name(pimpl_->handle));
    }
  }
  return n;
}

// Returns the new position counted from the start of the file: offset -10 from the end of a
// 100-byte file gives 90.
std::streampos file_descriptor::seek(stream_offset offset, std::ios_base::seekdir origin) {
  const int whence = origin == std::ios_base::beg   ? SEEK_SET
                     : origin == std::ios_base::cur ? SEEK_CUR
                                                    : SEEK_END;
  const off_t result = ::lseek(pimpl_->handle, static_cast<off_t>(offset), whence);
  if (result == -1)
    detail::throw_system_failure("failed seeking", detail::descriptor_name(pimpl_->handle));
  return std::streampos(static_cast<std::streamoff>(result));
}

int file_descriptor::handle() const { return pimpl_->handle; }

void file_descriptor_source::open(const detail::path& path, unsigned mode) {
  if (mode & (std::ios_base::out | std::ios_base::trunc)) detail::throw_usage_failure("invalid mode");
  file_descriptor::open(path, mode, std::ios_base::in);
}

void file_descriptor_sink::open(const detail::path& path, unsigned mode) {
  if (mode & std::ios_base::in) detail::throw_usage_failure("invalid mode");
  file_descriptor::open(path, mode, std::ios_base::out);
}

}  // namespace iostreams
}  // namespace quarn
