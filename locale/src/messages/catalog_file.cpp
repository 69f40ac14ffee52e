/*
 * Reads a whole regular file into memory. A file that cannot be opened, is not regular or exceeds
 * the size limit gives an empty result, as an empty file does, while a failure during reading
 * throws.
 */
#include "messages/catalog_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quarn {
namespace locale {
namespace gnu_gettext {
namespace {

// Closes the descriptor on each way out, including the throws.
class file_descriptor {
 public:
  explicit file_descriptor(int fd) : fd_(fd) {}
  file_descriptor(const file_descriptor&) = delete;
  file_descriptor& operator=(const file_descriptor&) = delete;
  ~file_descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::vector<char> read_catalog_file(const std::string& path) {
  // Without blocking: a FIFO planted where a catalog is expected must not stall the program.
  const file_descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return {};
  struct stat status;
  // Checking the open descriptor, not the path, ensures that the file examined is the one read.
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  if (status.st_size < 0) throw std::runtime_error("Wrong file object");
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_catalog_size) return {};
  std::vector<char> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // read may return fewer bytes than asked, so it is repeated; a return of 0 before size bytes
  // means the file shrank, and throws.
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("Failed to read file");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn
