// Turns a codec step into a filter usable for reading or for writing.
//
// Impl supplies
//   bool filter(const char*& src_begin, const char* src_end,
//               char*& dest_begin, char* dest_end, bool flush);
//   void close();
// filter() consumes input and produces output, moving the two pointers; flush says the input is
// complete. It returns false once the output is complete. Given input (or flush) and room for
// output it always moves a pointer, returns false, or throws. close() makes Impl ready for a new
// stream.
#ifndef QUARN_IOSTREAMS_FILTER_SYMMETRIC_HPP
#define QUARN_IOSTREAMS_FILTER_SYMMETRIC_HPP

#include <ios>
#include <memory>
#include <quarn/iostreams/categories.hpp>
#include <quarn/iostreams/detail/write_all.hpp>
#include <utility>
#include <vector>

namespace quarn {
namespace iostreams {

constexpr std::streamsize default_filter_buffer_size = 64 * 1024;

template <class Impl>
class symmetric_filter {
 public:
  using char_type = char;
  struct category : dual_use_filter_tag, closable_tag {};

  template <class... Args>
  explicit symmetric_filter(std::streamsize buffer_size, Args&&... args)
      : state_(std::make_shared<state>(buffer_size, std::forward<Args>(args)...)) {}

  // Reads filtered data from src into s; -1 once everything has been delivered.
  template <class Source>
  std::streamsize read(Source& src, char* s, std::streamsize n) {
    state& st = *state_;
    char* out = s;
    char* const out_end = s + n;
    while (out != out_end && !st.done) {
      if (st.begin == st.end && !st.eof) {
        const std::streamsize got = src.read(st.buffer.data(), st.buffer_size());
        if (got <= 0) {
          st.eof = true;
        } else {
          st.begin = st.buffer.data();
          st.end = st.begin + got;
        }
        continue;
      }
      const char* in = st.begin;
      if (!st.impl.filter(in, st.end, out, out_end, st.eof)) st.done = true;
      st.begin = in;
    }
    const std::streamsize produced = out - s;
    return produced == 0 && st.done ? -1 : produced;
  }

  // Filters all n bytes into snk (through the buffer) and returns n.
  template <class Sink>
  std::streamsize write(Sink& snk, const char* s, std::streamsize n) {
    state& st = *state_;
    const char* in = s;
    const char* const in_end = s + n;
    while (in != in_end && !st.done) {
      char* out = st.buffer.data() + st.pending;
      char* const out_end = st.buffer.data() + st.buffer.size();
      if (out == out_end) {
        flush_buffer(snk);
        continue;
      }
      if (!st.impl.filter(in, in_end, out, out_end, false)) st.done = true;
      st.pending = static_cast<std::size_t>(out - st.buffer.data());
    }
    return n;
  }

  // Output: finishes the stream into snk. Either way the filter is then ready for a new stream.
  template <class Sink>
  void close(Sink& snk, std::ios_base::openmode which) {
    if constexpr (detail::can_write<Sink>::value) {
      if (which & std::ios_base::out) finish(snk);
    }
    restart();
  }

  // Drops any stream in progress.
  void restart() {
    state& st = *state_;
    st.impl.close();
    st.begin = st.end = nullptr;
    st.pending = 0;
    st.eof = st.done = false;
  }

  Impl& filter() { return state_->impl; }

 private:
  // Output: runs the codec to the end of its stream and writes everything out.
  template <class Sink>
  void finish(Sink& snk) {
    state& st = *state_;
    while (!st.done) {
      const char* in = nullptr;
      char* out = st.buffer.data() + st.pending;
      char* const out_end = st.buffer.data() + st.buffer.size();
      if (out == out_end) {
        flush_buffer(snk);
        continue;
      }
      if (!st.impl.filter(in, in, out, out_end, true)) st.done = true;
      st.pending = static_cast<std::size_t>(out - st.buffer.data());
    }
    flush_buffer(snk);
  }

  struct state {
    template <class... Args>
    explicit state(std::streamsize size, Args&&... args)
        : impl(std::forward<Args>(args)...), buffer(static_cast<std::size_t>(size)) {}
    std::streamsize buffer_size() const { return static_cast<std::streamsize>(buffer.size()); }

    Impl impl;
    std::vector<char> buffer;
    // Reading: the unfiltered input not yet consumed.
    const char* begin = nullptr;
    const char* end = nullptr;
    // Writing: filtered bytes waiting in the buffer.
    std::size_t pending = 0;
    bool eof = false;
    bool done = false;
  };

  template <class Sink>
  void flush_buffer(Sink& snk) {
    state& st = *state_;
    detail::write_all(snk, st.buffer.data(), static_cast<std::streamsize>(st.pending));
    st.pending = 0;
  }

  std::shared_ptr<state> state_;
};

}  // namespace iostreams
}  // namespace quarn

#endif
