// Devices over a fixed range of memory that the caller owns.
//
//   static const char text[] = "hello";
//   quarn::iostreams::array_source in(text, 5);
//   char buffer[64];
//   quarn::iostreams::array_sink out(buffer, sizeof buffer);   // out.written() bytes used
//
// A full array_sink accepts nothing more; a stream writing to it fails (badbit).
#ifndef QUARN_IOSTREAMS_DEVICE_ARRAY_HPP
#define QUARN_IOSTREAMS_DEVICE_ARRAY_HPP

#include <algorithm>
#include <cstddef>
#include <ios>
#include <memory>
#include <quarn/iostreams/categories.hpp>
#include <utility>

namespace quarn {
namespace iostreams {

class array_source {
 public:
  using char_type = char;
  using category = source_tag;

  array_source(const char* begin, std::size_t n) : begin_(begin), end_(begin + n) {}
  array_source(const char* begin, const char* end) : begin_(begin), end_(end) {}
  template <std::size_t N>
  explicit array_source(const char (&a)[N]) : begin_(a), end_(a + N) {}

  std::streamsize read(char* s, std::streamsize n) {
    const auto left = static_cast<std::streamsize>(end_ - begin_);
    if (left == 0) return n == 0 ? 0 : -1;
    const std::streamsize count = std::min(n, left);
    std::copy(begin_, begin_ + count, s);
    begin_ += count;
    return count;
  }

 private:
  const char* begin_;
  const char* end_;
};

// Copies share the count of bytes written.
class array_sink {
 public:
  using char_type = char;
  using category = sink_tag;

  array_sink(char* begin, std::size_t n)
      : begin_(begin), size_(n), written_(std::make_shared<std::size_t>(0)) {}
  array_sink(char* begin, char* end) : array_sink(begin, static_cast<std::size_t>(end - begin)) {}
  template <std::size_t N>
  explicit array_sink(char (&a)[N]) : array_sink(a, N) {}

  // Takes as much as fits; 0 once the array is full.
  std::streamsize write(const char* s, std::streamsize n) {
    const auto room = static_cast<std::streamsize>(size_ - *written_);
    const std::streamsize count = std::min(n, room);
    std::copy(s, s + count, begin_ + *written_);
    *written_ += static_cast<std::size_t>(count);
    return count;
  }
  std::size_t written() const noexcept { return *written_; }

 private:
  char* begin_;
  std::size_t size_;
  std::shared_ptr<std::size_t> written_;
};

}  // namespace iostreams
}  // namespace quarn

#endif
