// Standard streams over a chain of filters ending in a device.
//
//   quarn::iostreams::filtering_ostream out;
//   out.push(quarn::iostreams::gzip_compressor());
//   out.push(quarn::iostreams::file_sink("notes.txt.gz"));
//   out << "compressed text\n";
//   out.reset();          // finishes the gzip member and closes the file; throws on failure
//
//   quarn::iostreams::filtering_istream in;
//   in.push(quarn::iostreams::gzip_decompressor());
//   in.push(quarn::iostreams::file_source("notes.txt.gz"));
//   std::getline(in, line);
//
// Errors of the filters and devices set badbit; with in.exceptions(std::ios_base::badbit) they
// reach the caller as the component's exception (gzip_error, zstd_error ...).
#ifndef QUARN_IOSTREAMS_FILTERING_STREAM_HPP
#define QUARN_IOSTREAMS_FILTERING_STREAM_HPP

#include <istream>
#include <ostream>
#include <quarn/iostreams/filtering_streambuf.hpp>

namespace quarn {
namespace iostreams {
namespace detail {

// Built before the stream that points at it.
template <class Mode>
struct chain_holder {
  filtering_streambuf<Mode> chain;
};

}  // namespace detail

template <class Mode, class Stream>
class filtering_stream : private detail::chain_holder<Mode>, public Stream {
 public:
  filtering_stream() : Stream(&this->chain) {}
  template <class T>
  explicit filtering_stream(T&& component) : Stream(&this->chain) {
    push(std::forward<T>(component));
  }
  // An output stream finishes its chain (errors lost); call reset() to see them.
  ~filtering_stream() override = default;

  template <class T>
  void push(T&& component) {
    this->chain.push(std::forward<T>(component));
  }
  bool is_complete() const noexcept { return this->chain.is_complete(); }
  bool empty() const noexcept { return this->chain.empty(); }
  std::size_t size() const noexcept { return this->chain.size(); }
  template <class T>
  T* component(std::size_t n) const {
    return this->chain.template component<T>(n);
  }
  // Finishes and closes the chain, then empties it. Failures are thrown.
  void reset() {
    this->chain.reset();
    this->clear();
  }
  void pop() { this->chain.pop(); }
  filtering_streambuf<Mode>* rdbuf() const { return const_cast<filtering_streambuf<Mode>*>(&this->chain); }
};

using filtering_istream = filtering_stream<input, std::istream>;
using filtering_ostream = filtering_stream<output, std::ostream>;
using filtering_istreambuf = filtering_streambuf<input>;
using filtering_ostreambuf = filtering_streambuf<output>;

}  // namespace iostreams
}  // namespace quarn

#endif
