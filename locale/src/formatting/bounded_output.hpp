// A stream buffer that passes characters on to another one and counts them, refusing all past a
// limit. Format strings are outside data: this bounds what one of them can make a program write.
#ifndef QUARN_LOCALE_SRC_FORMATTING_BOUNDED_OUTPUT_HPP
#define QUARN_LOCALE_SRC_FORMATTING_BOUNDED_OUTPUT_HPP

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <streambuf>

namespace quarn {
namespace locale {
namespace detail {

template <class CharType>
class bounded_output final : public std::basic_streambuf<CharType> {
 public:
  using traits_type = std::char_traits<CharType>;
  using int_type = typename traits_type::int_type;

  bounded_output(std::basic_streambuf<CharType>* target, std::size_t limit)
      : target_(target), limit_(limit) {
    this->setp(buffer_, buffer_ + buffer_size);
  }

  // Characters taken so far, passed on or not yet.
  std::size_t written() const {
    return passed_ + static_cast<std::size_t>(this->pptr() - this->pbase());
  }
  std::size_t limit() const { return limit_; }
  bool exceeded() const { return exceeded_; }

  // Lets `more` characters more through.
  void raise_limit(std::size_t more) {
    limit_ = more > std::numeric_limits<std::size_t>::max() - limit_
                 ? std::numeric_limits<std::size_t>::max()
                 : limit_ + more;
  }
  // While unlimited, nothing counts against the limit.
  void unlimited(bool on) {
    flush();
    unlimited_ = on;
  }

  // Passes the characters taken on; false once the limit is passed or the target refuses.
  bool flush() {
    const auto pending = static_cast<std::size_t>(this->pptr() - this->pbase());
    std::size_t allowed = pending;
    if (!unlimited_ && pending > limit_ - std::min(limit_, passed_)) {
      allowed = limit_ - std::min(limit_, passed_);
      exceeded_ = true;
    }
    const std::streamsize sent =
        allowed == 0 ? 0 : target_->sputn(this->pbase(), static_cast<std::streamsize>(allowed));
    passed_ += static_cast<std::size_t>(sent);
    this->setp(buffer_, buffer_ + buffer_size);
    return !exceeded_ && static_cast<std::size_t>(sent) == allowed;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!flush()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *this->pptr() = traits_type::to_char_type(c);
    this->pbump(1);
    return c;
  }

  int sync() override { return flush() && target_->pubsync() != -1 ? 0 : -1; }

 private:
  static constexpr std::ptrdiff_t buffer_size = 512;

  std::basic_streambuf<CharType>* target_;
  std::size_t limit_;
  std::size_t passed_ = 0;
  bool unlimited_ = false;
  bool exceeded_ = false;
  CharType buffer_[buffer_size];
};

// Puts `bounded` in place of the stream's buffer for its lifetime (or until finish()), keeping
// the stream's state.
template <class CharType>
class bounded_stream {
 public:
  bounded_stream(std::basic_ostream<CharType>& out, bounded_output<CharType>& bounded)
      : out_(out), bounded_(bounded), target_(out.rdbuf(&bounded)) {}
  bounded_stream(const bounded_stream&) = delete;
  bounded_stream& operator=(const bounded_stream&) = delete;

  ~bounded_stream() {
    if (target_ == nullptr) return;
    try {
      finish();
    } catch (...) {  // the stream's own exception; the one in flight is the caller's
    }
  }

  // Passes what is left on and gives the stream its buffer back. May throw the stream's
  // failure when its exception mask asks for it.
  void finish() {
    std::ios_base::iostate state = out_.rdstate();
    if (!bounded_.flush()) state |= std::ios_base::badbit;
    out_.rdbuf(target_);
    target_ = nullptr;
    out_.setstate(state);
  }

 private:
  std::basic_ostream<CharType>& out_;
  bounded_output<CharType>& bounded_;
  std::basic_streambuf<CharType>* target_;
};

}  // namespace detail
}  // namespace locale
}  // namespace quarn

#endif
