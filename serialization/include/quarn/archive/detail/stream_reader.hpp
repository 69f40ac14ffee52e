// The characters an input archive takes from its stream buffer, with a count of them (which
// is also where a failed read stopped) and the look-ahead that sizes memory for a collection
// before its elements arrive.
#ifndef QUARN_ARCHIVE_DETAIL_STREAM_READER_HPP
#define QUARN_ARCHIVE_DETAIL_STREAM_READER_HPP

#include <quarn/archive/detail/buffer_areas.hpp>

#include <algorithm>
#include <cstddef>
#include <ios>
#include <limits>
#include <streambuf>
#include <string>

namespace quarn {
namespace archive {
namespace detail {

template <class Char, class Traits>
class stream_reader {
 public:
  using buffer_type = std::basic_streambuf<Char, Traits>;
  using int_type = typename Traits::int_type;

  explicit stream_reader(buffer_type* buffer) noexcept : buffer_(buffer) {}

  bool attached() const noexcept { return buffer_ != nullptr; }

  // The next character (the end of the stream as eof), without taking it.
  int_type peek() {
    if (ahead_next_ < ahead_.size()) return Traits::to_int_type(ahead_[ahead_next_]);
    return buffer_ == nullptr ? Traits::eof() : buffer_->sgetc();
  }
  int_type take() {
    if (ahead_next_ < ahead_.size()) {
      const int_type c = Traits::to_int_type(ahead_[ahead_next_++]);
      drop_taken_ahead();
      ++consumed_;
      return c;
    }
    const int_type c = buffer_ == nullptr ? Traits::eof() : buffer_->sbumpc();
    if (!Traits::eq_int_type(c, Traits::eof())) ++consumed_;
    return c;
  }
  // Takes the next character and looks at the one after it.
  int_type next() {
    take();
    return peek();
  }
  // Takes up to `count` characters; returns how many.
  std::size_t take(Char* s, std::size_t count) {
    if (ahead_next_ == ahead_.size() && buffer_ != nullptr &&
        buffer_areas<Char, Traits>::take(*buffer_, s, count)) {
      consumed_ += count;
      return count;
    }
    std::size_t taken = 0;
    if (ahead_next_ < ahead_.size()) {
      taken = std::min(count, ahead_.size() - ahead_next_);
      ahead_.copy(s, taken, ahead_next_);
      ahead_next_ += taken;
      drop_taken_ahead();
    }
    while (taken < count && buffer_ != nullptr) {
      constexpr auto most = std::size_t(std::numeric_limits<std::streamsize>::max());
      const auto chunk = static_cast<std::streamsize>(std::min(count - taken, most));
      const std::streamsize got = buffer_->sgetn(s + taken, chunk);
      if (got <= 0) break;
      taken += static_cast<std::size_t>(got);
    }
    consumed_ += taken;
    return taken;
  }

  // How many characters the archive has taken so far: the offset, from where the archive
  // began, of the next character it reads.
  std::size_t consumed() const noexcept { return consumed_; }

  // How many more characters, up to `wanted`, the stream is known to hold. A stream that
  // cannot seek knows only what it has buffered; with `read_ahead` the reader then reads on
  // until it has seen `wanted` characters or the end, and keeps them for later takes.
  std::size_t available(std::size_t wanted, bool read_ahead) {
    if (buffer_ == nullptr) return 0;
    std::size_t known = ahead_.size() - ahead_next_;
    const std::streamsize buffered = buffer_->in_avail();
    if (buffered > 0) known += static_cast<std::size_t>(buffered);
    if (known >= wanted) return wanted;
    using pos_type = typename Traits::pos_type;
    const pos_type here = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here != pos_type(-1)) {
      const pos_type end = buffer_->pubseekoff(0, std::ios_base::end, std::ios_base::in);
      buffer_->pubseekpos(here, std::ios_base::in);
      if (end != pos_type(-1) && end > here) {
        known = std::max(known, ahead_.size() - ahead_next_ + static_cast<std::size_t>(end - here));
      }
      return std::min(known, wanted);
    }
    if (!read_ahead) return known;
    ahead_.erase(0, ahead_next_);
    ahead_next_ = 0;
    constexpr std::size_t chunk = std::size_t(1) << 16;
    while (ahead_.size() < wanted) {
      const std::size_t old_size = ahead_.size();
      const std::size_t asked = std::min(chunk, wanted - old_size);
      ahead_.resize(old_size + asked);
      const std::streamsize got = buffer_->sgetn(&ahead_[old_size], static_cast<std::streamsize>(asked));
      ahead_.resize(old_size + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
      if (ahead_.size() < old_size + asked) break;
    }
    return std::min(ahead_.size(), wanted);
  }

 private:
  void drop_taken_ahead() {
    if (ahead_next_ == ahead_.size()) {
      ahead_.clear();
      ahead_next_ = 0;
    }
  }

  buffer_type* buffer_;
  std::size_t consumed_ = 0;
  // Characters read ahead from the stream by available(), from ahead_next_ on not yet taken.
  std::basic_string<Char, Traits> ahead_;
  std::size_t ahead_next_ = 0;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
