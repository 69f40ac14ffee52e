// Writing an output file so that a failure leaves nothing half-written: the content goes into
// a new file beside the target, which is renamed over the target only once all of it is
// written and closed. On failure the new file is removed and the target is as it was.
#ifndef QUARN_EXAMPLES_REPLACE_FILE_HPP
#define QUARN_EXAMPLES_REPLACE_FILE_HPP

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace example {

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
