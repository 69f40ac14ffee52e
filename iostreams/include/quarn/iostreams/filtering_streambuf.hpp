// A stream buffer over a chain of filters ending in a device.
//
//   quarn::iostreams::filtering_streambuf<quarn::iostreams::input> buf;
//   buf.push(quarn::iostreams::gzip_decompressor());
//   buf.push(quarn::iostreams::file_source("log.gz"));
//   std::istream in(&buf);
//
// Components are pushed from the application's side to the device: filters first, the device
// (or a standard stream) last, which completes the chain. Filters and devices are copied into
// the chain.
#ifndef QUARN_IOSTREAMS_FILTERING_STREAMBUF_HPP
#define QUARN_IOSTREAMS_FILTERING_STREAMBUF_HPP

#include <algorithm>
#include <cstddef>
#include <ios>
#include <istream>
#include <memory>
#include <ostream>
#include <quarn/iostreams/categories.hpp>
#include <quarn/iostreams/detail/chain_link.hpp>
#include <quarn/iostreams/detail/write_all.hpp>
#include <quarn/throw_exception.hpp>
#include <stdexcept>
#include <streambuf>
#include <type_traits>
#include <vector>

namespace quarn {
namespace iostreams {

constexpr std::streamsize default_device_buffer_size = 4096;

template <class Mode>
class filtering_streambuf : public std::streambuf {
  static_assert(std::is_same<Mode, input>::value || std::is_same<Mode, output>::value,
                "a chain reads (input) or writes (output)");
  static constexpr bool reads = std::is_same<Mode, input>::value;
  using link = std::conditional_t<reads, detail::source_link, detail::sink_link>;

 public:
  using char_type = char;

  filtering_streambuf() = default;
  template <class T>
  explicit filtering_streambuf(const T& component) {
    push(component);
  }
  filtering_streambuf(const filtering_streambuf&) = delete;
  filtering_streambuf& operator=(const filtering_streambuf&) = delete;
  // Finishes the chain (an output chain flushes its filters); errors are lost here, so call
  // reset() first to see them.
  ~filtering_streambuf() override {
    try {
      close();
    } catch (...) {
    }
  }

  // Adds a filter, or the device that completes the chain.
  template <class T>
  void push(const T& component) {
    static_assert(is_filter<T> || is_device<T>, "push takes a filter or a device");
    static_assert(has_category<T, Mode>, "the component cannot be used in this direction");
    if constexpr (is_filter<T>) {
      using filter_link = std::conditional_t<reads, detail::input_filter_link<T>,
                                             detail::output_filter_link<T>>;
      add(std::make_unique<filter_link>(component), false);
    } else {
      using device_link = std::conditional_t<reads, detail::source_device_link<T>,
                                             detail::sink_device_link<T>>;
      add(std::make_unique<device_link>(component), true);
    }
  }
  // Completes the chain with a standard stream, which must outlive the chain's use.
  template <class Stream, class = std::enable_if_t<std::is_base_of<std::ios_base, Stream>::value>>
  void push(Stream& stream) {
    if constexpr (reads) {
      static_assert(std::is_base_of<std::istream, Stream>::value, "an input chain reads an istream");
      add(std::make_unique<detail::istream_link>(stream), true);
    } else {
      static_assert(std::is_base_of<std::ostream, Stream>::value, "an output chain writes an ostream");
      add(std::make_unique<detail::ostream_link>(stream), true);
    }
  }

  bool is_complete() const noexcept { return complete_; }
  bool empty() const noexcept { return links_.empty(); }
  std::size_t size() const noexcept { return links_.size(); }

  // The n-th component (0 is the first pushed) if it is a T, else null.
  template <class T>
  T* component(std::size_t n) const {
    if (n >= links_.size()) return nullptr;
    auto* holder = dynamic_cast<detail::holds<T>*>(links_[n].get());
    return holder != nullptr ? &holder->held() : nullptr;
  }

  // Finishes the chain: output still buffered goes through the filters, which write their
  // ends, and every component is closed. Filters are then ready for a new stream.
  void close() {
    if (!complete_ || closed_) return;
    closed_ = true;
    if constexpr (reads) {
      setg(nullptr, nullptr, nullptr);
    } else {
      flush_put_area();
    }
    for (auto& l : links_) l->close();
  }

  // Closes the chain and removes every component.
  void reset() {
    close();
    links_.clear();
    complete_ = false;
    closed_ = false;
  }

  // Removes the last component; a complete chain is closed first.
  void pop() {
    if (links_.empty()) throw_wrapped(std::logic_error("chain is empty"), QUARN_CURRENT_LOCATION);
    close();
    links_.pop_back();
    if (!links_.empty()) links_.back()->next = nullptr;
    complete_ = false;
    closed_ = false;
  }

 protected:
  int_type underflow() override {
    if constexpr (reads) {
      if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
      if (!complete_ || closed_) return traits_type::eof();
      buffer_.resize(static_cast<std::size_t>(default_device_buffer_size));
      const std::streamsize got = links_.front()->read(buffer_.data(), default_device_buffer_size);
      if (got <= 0) return traits_type::eof();
      setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
      return traits_type::to_int_type(*gptr());
    } else {
      return traits_type::eof();
    }
  }

  int_type overflow(int_type c) override {
    if constexpr (reads) {
      return traits_type::eof();
    } else {
      if (!complete_ || closed_) return traits_type::eof();
      if (pbase() == nullptr) {
        buffer_.resize(static_cast<std::size_t>(default_device_buffer_size));
      } else {
        flush_put_area();
      }
      setp(buffer_.data(), buffer_.data() + buffer_.size());
      if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
      }
      return traits_type::not_eof(c);
    }
  }

  // Large reads go straight from the chain into the caller's memory.
  std::streamsize xsgetn(char_type* s, std::streamsize n) override {
    if constexpr (reads) {
      std::streamsize done = 0;
      while (done < n) {
        const std::streamsize buffered = egptr() - gptr();
        if (buffered > 0) {
          const std::streamsize count = std::min(buffered, n - done);
          traits_type::copy(s + done, gptr(), static_cast<std::size_t>(count));
          gbump(static_cast<int>(count));
          done += count;
        } else if (n - done >= default_device_buffer_size && complete_ && !closed_) {
          const std::streamsize got = links_.front()->read(s + done, n - done);
          if (got <= 0) break;
          done += got;
        } else if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
          break;
        }
      }
      return done;
    } else {
      (void)s;
      (void)n;
      return 0;
    }
  }

  // Large writes go straight into the chain, after what is buffered.
  std::streamsize xsputn(const char_type* s, std::streamsize n) override {
    if constexpr (!reads) {
      if (n < default_device_buffer_size || !complete_ || closed_)
        return std::streambuf::xsputn(s, n);
      if (pbase() != nullptr) flush_put_area();
      detail::write_all(*links_.front(), s, n);
      return n;
    } else {
      (void)s;
      (void)n;
      return 0;
    }
  }

  // Passes buffered output into the chain; the filters may keep some of it until close().
  int sync() override {
    if constexpr (!reads) {
      if (complete_ && !closed_) flush_put_area();
    }
    return 0;
  }

 private:
  void add(std::unique_ptr<link> l, bool completes) {
    if (complete_) throw_wrapped(std::logic_error("chain complete"), QUARN_CURRENT_LOCATION);
    if (!links_.empty()) links_.back()->next = l.get();
    links_.push_back(std::move(l));
    complete_ = completes;
  }

  void flush_put_area() {
    const std::streamsize n = pptr() - pbase();
    if (n > 0) {
      setp(pbase(), epptr());
      detail::write_all(*links_.front(), pbase(), n);
    }
  }

  std::vector<std::unique_ptr<link>> links_;
  std::vector<char> buffer_;
  bool complete_ = false;
  bool closed_ = false;
};

}  // namespace iostreams
}  // namespace quarn

#endif
