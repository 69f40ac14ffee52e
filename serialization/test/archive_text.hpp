// Saving to and loading from text archives in memory, for the tests.
#ifndef QUARN_SERIALIZATION_TEST_ARCHIVE_TEXT_HPP
#define QUARN_SERIALIZATION_TEST_ARCHIVE_TEXT_HPP

#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>

#include <algorithm>
#include <cstddef>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace quarn_test {

// Saves values to a string and loads them back through narrow text archives, so that a test can
// compare or change the text in between. Values are written and read in argument order by folds
// over the comma operator, so a load has to name them in the order of the save. The shorter
// helpers forward to the general ones with flags 0 or chunks of 4096 characters.
template <class... T>
std::string save_text_with(unsigned int flags, const T&... values) {
  std::ostringstream out;
  {
    // The inner scope destroys the archive before out.str() is read, so whatever its destructor
    // writes is included.
    quarn::archive::text_oarchive oa(out, flags);
    (static_cast<void>(oa << values), ...);
  }
  return out.str();
}

template <class... T>
std::string save_text(const T&... values) {
  return save_text_with(0u, values...);
}

template <class... T>
void load_text_with(const std::string& text, unsigned int flags, T&... values) {
  std::istringstream in(text);
  quarn::archive::text_iarchive ia(in, flags);
  (static_cast<void>(ia >> values), ...);
}

template <class... T>
void load_text(const std::string& text, T&... values) {
  load_text_with(text, 0u, values...);
}

// A stream that cannot seek and holds only `chunk` characters at a time, like a pipe.
template <class Char>
class basic_pipe_like_buffer : public std::basic_streambuf<Char> {
 public:
  using int_type = typename std::basic_streambuf<Char>::int_type;
  using traits_type = typename std::basic_streambuf<Char>::traits_type;

  explicit basic_pipe_like_buffer(std::basic_string<Char> text, std::size_t chunk = 4096)
      : text_(std::move(text)), chunk_(chunk) {}

 protected:
  int_type underflow() override {
    if (next_ == text_.size()) return traits_type::eof();
    // Ten characters with a chunk of 4 are handed out as 4, 4 and 2; the next call finds next_ at
    // the end and reports end of file.
    const std::size_t size = std::min(chunk_, text_.size() - next_);
    Char* begin = &text_[next_];
    this->setg(begin, begin, begin + size);
    next_ += size;
    return traits_type::to_int_type(*begin);
  }

 private:
  std::basic_string<Char> text_;
  std::size_t chunk_;
  std::size_t next_ = 0;
};

using pipe_like_buffer = basic_pipe_like_buffer<char>;

template <class... T>
void load_text_in_chunks(const std::string& text, std::size_t chunk, T&... values) {
  pipe_like_buffer buffer(text, chunk);
  std::istream in(&buffer);
  quarn::archive::text_iarchive ia(in);
  (static_cast<void>(ia >> values), ...);
}

template <class... T>
void load_text_from_pipe(const std::string& text, T&... values) {
  load_text_in_chunks(text, 4096, values...);
}

}  // namespace quarn_test

#endif
