// Uniform read/write/seek/close over devices (plain and direct) and standard streams.
#ifndef QUARN_IOSTREAMS_DETAIL_ADAPTER_HPP
#define QUARN_IOSTREAMS_DETAIL_ADAPTER_HPP

#include <algorithm>
#include <cstddef>
#include <ios>
#include <istream>
#include <ostream>
#include <quarn/iostreams/categories.hpp>

namespace quarn {
namespace iostreams {
namespace detail {

template <class T>
void close_device(T& device) {
  if constexpr (has_category<T, closable_tag>) device.close();
}

// Closes one direction of a filter that needs closing; next is what it reads from or writes to.
template <class Filter, class Next>
void close_filter(Filter& filter, Next& next, std::ios_base::openmode which) {
  if constexpr (has_category<Filter, closable_tag>) filter.close(next, which);
}

// A device with read/write/seek of its own.
template <class Device, bool Direct = has_category<Device, direct_tag>>
class device_adapter {
 public:
  explicit device_adapter(const Device& d) : device_(d) {}
  std::streamsize read(char* s, std::streamsize n) { return device_.read(s, n); }
  std::streamsize write(const char* s, std::streamsize n) { return device_.write(s, n); }
  std::streampos seek(stream_offset off, std::ios_base::seekdir way) {
    return device_.seek(off, way);
  }
  void close() { close_device(device_); }
  Device& device() { return device_; }

 private:
  Device device_;
};

// A device that offers its contents as a range in memory: the adapter keeps the position.
template <class Device>
class device_adapter<Device, true> {
 public:
  explicit device_adapter(const Device& d) : device_(d) {}
  std::streamsize read(char* s, std::streamsize n) {
    const auto range = device_.input_sequence();
    const std::size_t left = static_cast<std::size_t>(range.second - range.first) - position_;
    if (left == 0) return n == 0 ? 0 : -1;
    const std::size_t count = std::min(static_cast<std::size_t>(n), left);
    std::copy(range.first + position_, range.first + position_ + count, s);
    position_ += count;
    return static_cast<std::streamsize>(count);
  }
  std::streamsize write(const char* s, std::streamsize n) {
    const auto range = device_.output_sequence();
    const std::size_t room = static_cast<std::size_t>(range.second - range.first) - position_;
    const std::size_t count = std::min(static_cast<std::size_t>(n), room);
    std::copy(s, s + count, range.first + position_);
    position_ += count;
    return static_cast<std::streamsize>(count);
  }
  std::streampos seek(stream_offset off, std::ios_base::seekdir way) {
    const auto range = device_.input_sequence();
    const auto size = static_cast<stream_offset>(range.second - range.first);
    const stream_offset base = way == std::ios_base::beg   ? 0
                               : way == std::ios_base::cur ? static_cast<stream_offset>(position_)
                                                           : size;
    const stream_offset target = base + off;
    if (target < 0 || target > size) return std::streampos(std::streamoff(-1));
    position_ = static_cast<std::size_t>(target);
    return std::streampos(static_cast<std::streamoff>(target));
  }
  void close() {
    position_ = 0;
    close_device(device_);
  }
  Device& device() { return device_; }

 private:
  Device device_;
  std::size_t position_ = 0;
};

class istream_adapter {
 public:
  explicit istream_adapter(std::istream& is) : is_(&is) {}
  // A failure of the stream's buffer (a codec's error, say) is thrown on, whatever the stream's
  // exception mask: a copy that stopped there would pass for a complete one.
  std::streamsize read(char* s, std::streamsize n) {
    const std::ios_base::iostate mask = is_->exceptions();
    if (mask & std::ios_base::badbit) {
      is_->read(s, n);
    } else {
      is_->exceptions(mask | std::ios_base::badbit);
      try {
        is_->read(s, n);
      } catch (...) {
        restore(mask);
        throw;
      }
      restore(mask);
    }
    const std::streamsize got = is_->gcount();
    return got == 0 && n > 0 ? -1 : got;
  }
  void close() {}

 private:
  // Puts the caller's mask back; the failure being thrown already says what went wrong, so a
  // second one that the mask would raise for the same state is dropped.
  void restore(std::ios_base::iostate mask) noexcept {
    try {
      is_->exceptions(mask);
    } catch (const std::ios_base::failure&) {
    }
  }

  std::istream* is_;
};

class ostream_adapter {
 public:
  explicit ostream_adapter(std::ostream& os) : os_(&os) {}
  std::streamsize write(const char* s, std::streamsize n) {
    os_->write(s, n);
    return *os_ ? n : 0;
  }
  void close() { os_->flush(); }

 private:
  std::ostream* os_;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
