// A standard stream over one device.
//
//   quarn::iostreams::stream<quarn::iostreams::mapped_file_source> in("words.txt");
//   for (std::string word; in >> word;) ...
//
//   std::vector<char> bytes;
//   quarn::iostreams::stream<quarn::iostreams::back_insert_device<std::vector<char>>> out(bytes);
//   out << 42;
//   out.flush();
//
// Seeking works where the device can seek (file descriptors, files, mapped files).
#ifndef QUARN_IOSTREAMS_STREAM_HPP
#define QUARN_IOSTREAMS_STREAM_HPP

#include <cstddef>
#include <ios>
#include <istream>
#include <optional>
#include <quarn/iostreams/categories.hpp>
#include <quarn/iostreams/detail/adapter.hpp>
#include <quarn/iostreams/detail/write_all.hpp>
#include <quarn/throw_exception.hpp>
#include <streambuf>
#include <utility>
#include <vector>

namespace quarn {
namespace iostreams {

// Buffers reads and writes for one device, with the device's categories deciding at compile time
// which paths exist. The get and put areas are separate but the device is shared, so pending
// output is written before a read, a seek or the close. An engaged device_ means the buffer is
// open.
template <class Device>
class stream_buffer : public std::streambuf {
  static constexpr bool reads = has_category<Device, input>;
  static constexpr bool writes = has_category<Device, output>;
  // Direct devices count as seekable as well, and both kinds are reached through the adapter's
  // seek().
  static constexpr bool seeks =
      has_category<Device, seekable_tag> || has_category<Device, direct_tag>;

 public:
  stream_buffer() = default;
  explicit stream_buffer(const Device& d, std::streamsize buffer_size = 4096) {
    open(d, buffer_size);
  }
  stream_buffer(const stream_buffer&) = delete;
  stream_buffer& operator=(const stream_buffer&) = delete;
  // An exception must not leave a destructor, so errors from the last flush are lost here; call
  // close() first to see them.
  ~stream_buffer() override {
    try {
      close();
    } catch (...) {
    }
  }

  void open(const Device& d, std::streamsize buffer_size = 4096) {
    if (device_)
      throw_wrapped(std::ios_base::failure("already open", std::io_errc::stream),
                    QUARN_CURRENT_LOCATION);
    device_.emplace(d);
    // Only the directions in use get memory: a read-only device with the default size has 4096
    // bytes in get_ and none in put_.
    get_.assign(reads ? static_cast<std::size_t>(buffer_size) : 0, '\0');
    put_.assign(writes ? static_cast<std::size_t>(buffer_size) : 0, '\0');
    setg(nullptr, nullptr, nullptr);
    if (writes) setp(put_.data(), put_.data() + put_.size());
  }
  bool is_open() const noexcept { return device_.has_value(); }
  // Writes what is buffered and closes the device.
  void close() {
    if (!device_) return;
    // The flush needs the device still open, so it precedes the close. If it throws, the steps
    // below are skipped and is_open() stays true.
    if constexpr (writes) flush_put_area();
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    device_->close();
    device_.reset();
  }
  Device& operator*() { return device_->device(); }
  Device* operator->() { return &device_->device(); }

 protected:
  int_type underflow() override {
    if constexpr (reads) {
      if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
      if (!device_) return traits_type::eof();
      if constexpr (writes) flush_put_area();
      const std::streamsize got =
          device_->read(get_.data(), static_cast<std::streamsize>(get_.size()));
      // Both zero and a negative count mean the end. The get area stays empty, so a later call
      // asks the device again.
      if (got <= 0) return traits_type::eof();
      setg(get_.data(), get_.data(), get_.data() + got);
      return traits_type::to_int_type(*gptr());
    } else {
      return traits_type::eof();
    }
  }

  int_type overflow(int_type c) override {
    if constexpr (writes) {
      if (!device_) return traits_type::eof();
      // Flushing moves pptr() back to the start of put_, which makes room for c.
      flush_put_area();
      if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
      }
      // When c is eof the call only flushes, and not_eof() turns it into another value so that
      // success isn't mistaken for failure.
      return traits_type::not_eof(c);
    } else {
      return traits_type::eof();
    }
  }

  int sync() override {
    if constexpr (writes) {
      if (device_) flush_put_area();
    }
    return 0;
  }

  // Moves the single device position, so which is ignored. For a relative seek the unread bytes
  // are subtracted: if 4096 bytes were read and 100 consumed, moving by 10 becomes 10 - 3996 =
  // -3986, which takes the device from 4096 to 110.
  pos_type seekoff(off_type off, std::ios_base::seekdir way,
                   std::ios_base::openmode which) override {
    if constexpr (seeks) {
      if (!device_) return pos_type(off_type(-1));
      if constexpr (writes) flush_put_area();
      // The device is ahead of the reader by what is still buffered.
      if (way == std::ios_base::cur && gptr() != nullptr) off -= egptr() - gptr();
      // The buffered bytes belong to the old position; dropping them makes the next read start at
      // the new one. Even a plain position query discards them.
      setg(nullptr, nullptr, nullptr);
      return device_->seek(off, way);
    } else {
      (void)off;
      (void)way;
      (void)which;
      return pos_type(off_type(-1));
    }
  }

  pos_type seekpos(pos_type sp, std::ios_base::openmode which) override {
    return seekoff(off_type(sp), std::ios_base::beg, which);
  }

 private:
  void flush_put_area() {
    const std::streamsize n = pptr() - pbase();
    if (n > 0) {
      // The pointers are reset before the write, which leaves the bytes in put_ untouched. If the
      // write throws, the area already counts as empty, so a later close() doesn't send the same
      // bytes again.
      setp(put_.data(), put_.data() + put_.size());
      detail::write_all(*device_, put_.data(), n);
    }
  }

  std::optional<detail::device_adapter<Device>> device_;
  std::vector<char> get_;
  std::vector<char> put_;
};

namespace detail {

// A base class rather than a member of stream, because bases are built in order: the buffer exists
// before std::iostream is given its address, and outlives it on destruction.
template <class Device>
struct stream_buffer_holder {
  stream_buffer<Device> buffer;
};

}  // namespace detail

template <class Device>
class stream : private detail::stream_buffer_holder<Device>, public std::iostream {
 public:
  stream() : std::iostream(&this->buffer) {}
  explicit stream(const Device& d) : std::iostream(&this->buffer) { open(d); }
  // Constructs the device from the arguments.
  template <class First, class... Rest,
            class = std::enable_if_t<!std::is_same<std::decay_t<First>, Device>::value>>
  explicit stream(First&& first, Rest&&... rest) : std::iostream(&this->buffer) {
    // A first argument that is itself a Device is left to the other constructor; anything else,
    // such as a file name, builds a temporary device here.
    open(Device(std::forward<First>(first), std::forward<Rest>(rest)...));
  }

  void open(const Device& d) {
    // Opening comes first, so if it throws because a device is already open, the stream's state
    // bits are left alone. On success clear() removes an eofbit or failbit from earlier use.
    this->buffer.open(d);
    clear();
  }
  bool is_open() const noexcept { return this->buffer.is_open(); }
  // Flushes and closes the device; failures are thrown.
  void close() { this->buffer.close(); }
  Device& operator*() { return *this->buffer; }
  Device* operator->() { return &*this->buffer; }
  stream_buffer<Device>* rdbuf() const { return const_cast<stream_buffer<Device>*>(&this->buffer); }
};

}  // namespace iostreams
}  // namespace quarn

#endif
