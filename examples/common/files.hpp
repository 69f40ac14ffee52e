// Whole files in and out, with the system's reason for a failure.
//
// Writing replaces a file so that a failure leaves nothing half-written: the content goes into
// a new file beside the target, which is renamed over the target only once all of it is
// written and closed. On failure the new file is removed and the target is as it was.
#ifndef QUARN_EXAMPLES_FILES_HPP
#define QUARN_EXAMPLES_FILES_HPP

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace example {

// Appends everything that can be read from `fd` to `text`; returns 0, or errno.
inline int read_all(int fd, std::string& text) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      return errno;
  }
}

// The whole of the file `name`, or of standard input for "-". Returns 0, or errno.
inline int read_file(const std::string& name, std::string& text) {
  if (name == "-") return read_all(STDIN_FILENO, text);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = read_all(fd, text);
  ::close(fd);
  return error;
}

// Returns 0, or the errno of the step that failed.
inline int replace_file(const std::string& target, const std::string& content) {
  const std::string temporary = target + ".partial-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  for (std::size_t done = 0; done < content.size() && error == 0;) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n >= 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      error = errno;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

}  // namespace example

#endif
