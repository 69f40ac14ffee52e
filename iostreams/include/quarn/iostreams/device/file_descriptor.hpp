// Devices over a POSIX file descriptor.
//
//   quarn::iostreams::file_descriptor_sink out("log.txt", std::ios_base::app);
//   out.write("line\n", 5);
//   quarn::iostreams::file_descriptor_source in(STDIN_FILENO,
//                                               quarn::iostreams::never_close_handle);
//
// Copies share one descriptor. Failures throw quarn::wrapexcept<std::ios_base::failure>.
#ifndef QUARN_IOSTREAMS_DEVICE_FILE_DESCRIPTOR_HPP
#define QUARN_IOSTREAMS_DEVICE_FILE_DESCRIPTOR_HPP

#include <ios>
#include <memory>
#include <quarn/iostreams/categories.hpp>
#include <quarn/iostreams/detail/path.hpp>
#include <quarn/iostreams/visibility.hpp>
#include <string>

namespace quarn {
namespace iostreams {

// What to do with an adopted descriptor: the bits may be combined.
enum file_descriptor_flags {
  never_close_handle = 0,
  close_when_destroyed = 1,  // when the last copy of the device goes away
  close_when_closed = 2,     // when close() is called
  close_handle = 3
};

namespace detail {

struct file_descriptor_impl {
  int handle = -1;
  int flags = 0;

  file_descriptor_impl() = default;
  file_descriptor_impl(const file_descriptor_impl&) = delete;
  file_descriptor_impl& operator=(const file_descriptor_impl&) = delete;
  ~file_descriptor_impl();
};

}  // namespace detail

class QUARN_IOSTREAMS_DECL file_descriptor {
 public:
  using char_type = char;
  struct category : seekable_device_tag, closable_tag {};

  file_descriptor();
  file_descriptor(int fd, file_descriptor_flags f) : file_descriptor() { open(fd, f); }
  explicit file_descriptor(const std::string& path,
                           std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
      : file_descriptor() {
    open(detail::path(path), mode, 0);
  }
  explicit file_descriptor(const char* path,
                           std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
      : file_descriptor() {
    open(detail::path(path), mode, 0);
  }

  void open(int fd, file_descriptor_flags f);
  void open(const std::string& path,
            std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out) {
    open(detail::path(path), mode, 0);
  }
  void open(const char* path,
            std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out) {
    open(detail::path(path), mode, 0);
  }
  // Opens with mode | forced_mode; the two are std::ios_base::openmode bits.
  void open(const detail::path& path, unsigned mode, unsigned forced_mode);

  bool is_open() const;
  void close();
  // The number of bytes read, or -1 at end of file. Interrupted reads are retried.
  std::streamsize read(char* s, std::streamsize n);
  // Writes all n bytes (a pipe may take them in several parts) and returns n.
  std::streamsize write(const char* s, std::streamsize n);
  std::streampos seek(stream_offset offset, std::ios_base::seekdir origin);
  int handle() const;

 protected:
  // Replaces the shared state by a fresh closed one.
  void init();

 private:
  std::shared_ptr<detail::file_descriptor_impl> pimpl_;
};

// A file_descriptor that only reads.
class QUARN_IOSTREAMS_DECL file_descriptor_source : private file_descriptor {
 public:
  using char_type = char;
  struct category : input, device_tag, seekable_tag, closable_tag {};
  using file_descriptor::close;
  using file_descriptor::handle;
  using file_descriptor::is_open;
  using file_descriptor::read;
  using file_descriptor::seek;

  file_descriptor_source() = default;
  file_descriptor_source(int fd, file_descriptor_flags f) { open(fd, f); }
  explicit file_descriptor_source(const std::string& path,
                                  std::ios_base::openmode mode = std::ios_base::in) {
    open(detail::path(path), mode);
  }
  explicit file_descriptor_source(const char* path,
                                  std::ios_base::openmode mode = std::ios_base::in) {
    open(detail::path(path), mode);
  }

  void open(int fd, file_descriptor_flags f) { file_descriptor::open(fd, f); }
  void open(const std::string& path, std::ios_base::openmode mode = std::ios_base::in) {
    open(detail::path(path), mode);
  }
  void open(const char* path, std::ios_base::openmode mode = std::ios_base::in) {
    open(detail::path(path), mode);
  }
  // Rejects out and trunc with "invalid mode"; opens with mode | in.
  void open(const detail::path& path, unsigned mode);
};

// A file_descriptor that only writes.
class QUARN_IOSTREAMS_DECL file_descriptor_sink : private file_descriptor {
 public:
  using char_type = char;
  struct category : output, device_tag, seekable_tag, closable_tag {};
  using file_descriptor::close;
  using file_descriptor::handle;
  using file_descriptor::is_open;
  using file_descriptor::seek;
  using file_descriptor::write;

  file_descriptor_sink() = default;
  file_descriptor_sink(int fd, file_descriptor_flags f) { open(fd, f); }
  explicit file_descriptor_sink(const std::string& path,
                                std::ios_base::openmode mode = std::ios_base::out) {
    open(detail::path(path), mode);
  }
  explicit file_descriptor_sink(const char* path,
                                std::ios_base::openmode mode = std::ios_base::out) {
    open(detail::path(path), mode);
  }

  void open(int fd, file_descriptor_flags f) { file_descriptor::open(fd, f); }
  void open(const std::string& path, std::ios_base::openmode mode = std::ios_base::out) {
    open(detail::path(path), mode);
  }
  void open(const char* path, std::ios_base::openmode mode = std::ios_base::out) {
    open(detail::path(path), mode);
  }
  // Rejects in with "invalid mode"; opens with mode | out.
  void open(const detail::path& path, unsigned mode);
};

}  // namespace iostreams
}  // namespace quarn

#endif
