// Devices over a file opened through the standard library's file buffer.
//
//   quarn::iostreams::file_source in("data.bin");       // binary mode by default
//   quarn::iostreams::file_sink out("copy.bin");
//   quarn::iostreams::copy(in, out);
//
// Copies share the open file. Failures throw quarn::wrapexcept<std::ios_base::failure> naming
// the system's reason and the file:
//   failed opening file: No such file or directory [system:2]: "data.bin"
#ifndef QUARN_IOSTREAMS_DEVICE_FILE_HPP
#define QUARN_IOSTREAMS_DEVICE_FILE_HPP

#include <cerrno>
#include <fstream>
#include <ios>
#include <memory>
#include <quarn/iostreams/categories.hpp>
#include <quarn/iostreams/detail/io_failure.hpp>
#include <string>

namespace quarn {
namespace iostreams {
namespace detail {

// Reads and writes a file through one std::filebuf held in shared state, so a copy of a device
// moves the same position and closes the same file. The source and sink classes inherit this
// privately, expose only their own direction and force the matching open mode. Failed opens,
// writes and closes end in an exception built from errno and the stored name, while end of data
// and failed seeks come back as -1.
class basic_file {
 public:
  basic_file(const std::string& path, std::ios_base::openmode mode)
      : state_(std::make_shared<state>()) {
    open(path, mode);
  }

  void open(const std::string& path, std::ios_base::openmode mode) {
    // A filebuf refuses to open while it is already open, so the previous file goes first; every
    // copy then sees the new one.
    state_->buf.close();
    state_->name = quoted(path);
    // Cleared so that a stale errno from earlier work can't be reported as the reason.
    errno = 0;
    if (state_->buf.open(path, mode) == nullptr) fail("failed opening file");
  }
  bool is_open() const { return state_->buf.is_open(); }
  void close() {
    errno = 0;
    // Closing an already closed file does nothing, so several copies may each call this.
    if (state_->buf.is_open() && state_->buf.close() == nullptr) fail("failed closing file");
  }
  std::streamsize read(char* s, std::streamsize n) {
    const std::streamsize got = state_->buf.sgetn(s, n);
    // Zero bytes for a non-empty request becomes -1, the end mark that the copy loop stops on; a
    // request for 0 bytes returns 0.
    return got == 0 && n > 0 ? -1 : got;
  }
  // A file takes everything it is given unless writing fails.
  std::streamsize write(const char* s, std::streamsize n) {
    errno = 0;
    const std::streamsize written = state_->buf.sputn(s, n);
    // Bytes may still sit in the buffer after a full count, so a write error can surface as late
    // as close().
    if (written < n) fail("failed writing");
    return written;
  }
  std::streampos seek(stream_offset off, std::ios_base::seekdir way) {
    return state_->buf.pubseekoff(off, way, std::ios_base::in | std::ios_base::out);
  }

 private:
  struct state {
    std::filebuf buf;
    std::string name;
  };

  [[noreturn]] void fail(const char* message) const {
    throw_system_failure(message, errno, state_->name);
  }

  std::shared_ptr<state> state_;
};

}  // namespace detail

class file_source : private detail::basic_file {
 public:
  using char_type = char;
  // closable_tag is what makes the adapters call close().
  struct category : source_tag, seekable_tag, closable_tag {};

  explicit file_source(const std::string& path,
                       std::ios_base::openmode mode = std::ios_base::in | std::ios_base::binary)
      : basic_file(path, (mode & ~std::ios_base::out) | std::ios_base::in) {}
  void open(const std::string& path,
            std::ios_base::openmode mode = std::ios_base::in | std::ios_base::binary) {
    basic_file::open(path, (mode & ~std::ios_base::out) | std::ios_base::in);
  }
  using basic_file::close;
  using basic_file::is_open;
  using basic_file::read;
  using basic_file::seek;
};

class file_sink : private detail::basic_file {
 public:
  using char_type = char;
  struct category : sink_tag, seekable_tag, closable_tag {};

  explicit file_sink(const std::string& path,
                     std::ios_base::openmode mode = std::ios_base::out | std::ios_base::binary)
      : basic_file(path, (mode & ~std::ios_base::in) | std::ios_base::out) {}
  void open(const std::string& path,
            std::ios_base::openmode mode = std::ios_base::out | std::ios_base::binary) {
    basic_file::open(path, (mode & ~std::ios_base::in) | std::ios_base::out);
  }
  using basic_file::close;
  using basic_file::is_open;
  using basic_file::seek;
  using basic_file::write;
};

}  // namespace iostreams
}  // namespace quarn

#endif
