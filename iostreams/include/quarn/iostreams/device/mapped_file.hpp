// Files mapped into memory.
//
//   quarn::iostreams::mapped_file_source map("data.bin");
//   std::string_view text(map.data(), map.size());
//
//   quarn::iostreams::mapped_file_params params("new.bin");
//   params.flags = quarn::iostreams::mapped_file::read_write;
//   params.create_size = 1 << 20;                 // create (or truncate) with this size
//   quarn::iostreams::mapped_file_sink out(params);
//
// Offsets must be multiples of alignment(). Copies share the mapping. Failures throw
// quarn::wrapexcept<std::ios_base::failure>.
#ifndef QUARN_IOSTREAMS_DEVICE_MAPPED_FILE_HPP
#define QUARN_IOSTREAMS_DEVICE_MAPPED_FILE_HPP

#include <cstddef>
#include <ios>
#include <limits>
#include <memory>
#include <quarn/iostreams/categories.hpp>
#include <quarn/iostreams/detail/path.hpp>
#include <quarn/iostreams/visibility.hpp>
#include <string>
#include <utility>

namespace quarn {
namespace iostreams {

class mapped_file_base {
 public:
  enum mapmode { read_only = 1, read_write = 2, private_copy = 4 };
};

// How to open and map a file. Give either flags or mode (std::ios_base bits), not both;
// with neither the file is mapped read-only.
struct basic_mapped_file_params {
  static constexpr std::size_t max_length = std::numeric_limits<std::size_t>::max();

  basic_mapped_file_params() = default;
  explicit basic_mapped_file_params(const detail::path& p) : path(p) {}

  int flags = 0;
  std::ios_base::openmode mode = std::ios_base::openmode();
  stream_offset offset = 0;
  // max_length maps from offset to the end of the file.
  std::size_t length = max_length;
  // Non-zero with read_write: create or truncate the file to this size.
  stream_offset create_size = 0;
  const char* address_hint = nullptr;
  detail::path path;
};

using mapped_file_params = basic_mapped_file_params;

namespace detail {

struct mapped_file_impl {
  basic_mapped_file_params params;
  char* data = nullptr;
  std::size_t size = 0;
  int handle = -1;
  bool error = false;

  mapped_file_impl() = default;
  mapped_file_impl(const mapped_file_impl&) = delete;
  mapped_file_impl& operator=(const mapped_file_impl&) = delete;
  ~mapped_file_impl();
};

}  // namespace detail

// A read-only mapping.
class QUARN_IOSTREAMS_DECL mapped_file_source : public mapped_file_base {
 public:
  using char_type = char;
  struct category : source_tag, direct_tag, closable_tag {};
  using size_type = std::size_t;
  using iterator = const char*;
  using const_iterator = const char*;
  static constexpr size_type max_length = basic_mapped_file_params::max_length;

  mapped_file_source();
  explicit mapped_file_source(const basic_mapped_file_params& p) : mapped_file_source() {
    open(p);
  }
  explicit mapped_file_source(const std::string& path, size_type length = max_length,
                              stream_offset offset = 0)
      : mapped_file_source() {
    open(path, length, offset);
  }

  void open(const basic_mapped_file_params& p) { open_impl(p); }
  void open(const std::string& path, size_type length = max_length, stream_offset offset = 0) {
    basic_mapped_file_params params{detail::path(path)};
    params.flags = read_only;
    params.length = length;
    params.offset = offset;
    open_impl(params);
  }

  bool is_open() const;
  void close();
  // True after a failed open, map, resize or close.
  bool operator!() const;
  explicit operator bool() const { return !operator!(); }
  mapmode flags() const;
  size_type size() const;
  const char* data() const;
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  std::pair<const char*, const char*> input_sequence() const { return {begin(), end()}; }

  // The granularity of offsets: the page size.
  static int alignment();

 protected:
  void open_impl(const basic_mapped_file_params& p);
  void init();

 private:
  friend class mapped_file;
  std::shared_ptr<detail::mapped_file_impl> pimpl_;
};

// A mapping that may be written: read_write (shared with the file) or private_copy.
class QUARN_IOSTREAMS_DECL mapped_file : public mapped_file_base {
 public:
  using char_type = char;
  struct category : seekable_device_tag, direct_tag, closable_tag {};
  using size_type = std::size_t;
  using iterator = char*;
  using const_iterator = const char*;
  static constexpr size_type max_length = basic_mapped_file_params::max_length;

  mapped_file() = default;
  explicit mapped_file(const basic_mapped_file_params& p) { open(p); }
  explicit mapped_file(const std::string& path, mapmode flags = read_write,
                       size_type length = max_length, stream_offset offset = 0) {
    open(path, flags, length, offset);
  }

  void open(const basic_mapped_file_params& p) { delegate_.open_impl(p); }
  void open(const std::string& path, mapmode flags = read_write, size_type length = max_length,
            stream_offset offset = 0) {
    basic_mapped_file_params params{detail::path(path)};
    params.flags = flags;
    params.length = length;
    params.offset = offset;
    delegate_.open_impl(params);
  }

  bool is_open() const { return delegate_.is_open(); }
  void close() { delegate_.close(); }
  bool operator!() const { return !delegate_; }
  explicit operator bool() const { return static_cast<bool>(delegate_); }
  mapmode flags() const { return delegate_.flags(); }
  size_type size() const { return delegate_.size(); }
  // Null for a read-only mapping, which has only const_data().
  char* data() const {
    return flags() != read_only ? const_cast<char*>(delegate_.data()) : nullptr;
  }
  const char* const_data() const { return delegate_.data(); }
  iterator begin() const { return data(); }
  iterator end() const { return data() + size(); }
  const_iterator const_begin() const { return const_data(); }
  const_iterator const_end() const { return const_data() + size(); }
  std::pair<char*, char*> input_sequence() const { return {begin(), end()}; }
  std::pair<char*, char*> output_sequence() const { return {begin(), end()}; }
  static int alignment() { return mapped_file_source::alignment(); }

  // Changes the size of a read_write mapping and of its file, and maps it again (the address
  // may change).
  void resize(stream_offset new_size);

  operator mapped_file_source&() { return delegate_; }
  operator const mapped_file_source&() const { return delegate_; }

 private:
  mapped_file_source delegate_;
};

// A read_write mapping used for output.
class mapped_file_sink : private mapped_file {
 public:
  using char_type = char;
  struct category : sink_tag, direct_tag, closable_tag {};
  using mapped_file::alignment;
  using mapped_file::begin;
  using mapped_file::close;
  using mapped_file::data;
  using mapped_file::end;
  using mapped_file::flags;
  using mapped_file::is_open;
  using mapped_file::iterator;
  using mapped_file::mapmode;
  using mapped_file::max_length;
  using mapped_file::output_sequence;
  using mapped_file::resize;
  using mapped_file::size;
  using mapped_file::size_type;
  using mapped_file::operator!;
  using mapped_file::read_write;
  using mapped_file::private_copy;

  mapped_file_sink() = default;
  explicit mapped_file_sink(const basic_mapped_file_params& p) { open(p); }
  explicit mapped_file_sink(const std::string& path, size_type length = max_length,
                            stream_offset offset = 0, mapmode flags = read_write) {
    open(path, length, offset, flags);
  }
  explicit operator bool() const { return static_cast<bool>(static_cast<const mapped_file&>(*this)); }

  // A sink writes: params without flags or mode open read_write.
  void open(const basic_mapped_file_params& p) {
    basic_mapped_file_params params(p);
    if (params.flags == 0 && params.mode == std::ios_base::openmode()) params.flags = read_write;
    mapped_file::open(params);
  }
  void open(const std::string& path, size_type length = max_length, stream_offset offset = 0,
            mapmode flags = read_write) {
    mapped_file::open(path, flags, length, offset);
  }
};

}  // namespace iostreams
}  // namespace quarn

#endif
