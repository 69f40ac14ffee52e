// Devices over a file opened through the standard library's file buffer.
//
//   quarn::iostreams::file_source in("data.bin");       // binary mode by default
//   quarn::iostreams::file_sink out("copy.bin");
//   quarn::iostreams::copy(in, out);
//
// Copies share the open file. A file that cannot be opened throws
// quarn::wrapexcept<std::ios_base::failure>.
#ifndef QUARN_IOSTREAMS_DEVICE_FILE_HPP
#define QUARN_IOSTREAMS_DEVICE_FILE_HPP

#include <fstream>
#include <ios>
#include <memory>
#include <quarn/iostreams/categories.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

namespace quarn {
namespace iostreams {
namespace detail {

class basic_file {
 public:
  basic_file(const std::string& path, std::ios_base::openmode mode)
      : buf_(std::make_shared<std::filebuf>()) {
    open(path, mode);
  }

  void open(const std::string& path, std::ios_base::openmode mode) {
    buf_->close();
    if (buf_->open(path, mode) == nullptr)
      throw_wrapped(std::ios_base::failure("failed opening file: " + path, std::io_errc::stream),
                    QUARN_CURRENT_LOCATION);
  }
  bool is_open() const { return buf_->is_open(); }
  void close() {
    if (buf_->is_open() && buf_->close() == nullptr)
      throw_wrapped(std::ios_base::failure("failed closing file", std::io_errc::stream),
                    QUARN_CURRENT_LOCATION);
  }
  std::streamsize read(char* s, std::streamsize n) {
    const std::streamsize got = buf_->sgetn(s, n);
    return got == 0 && n > 0 ? -1 : got;
  }
  std::streamsize write(const char* s, std::streamsize n) { return buf_->sputn(s, n); }
  std::streampos seek(stream_offset off, std::ios_base::seekdir way) {
    return buf_->pubseekoff(off, way, std::ios_base::in | std::ios_base::out);
  }

 private:
  std::shared_ptr<std::filebuf> buf_;
};

}  // namespace detail

class file_source : private detail::basic_file {
 public:
  using char_type = char;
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
