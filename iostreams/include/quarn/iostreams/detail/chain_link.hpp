// The type-erased links of a filter chain: each filter link reads from or writes to the next.
#ifndef QUARN_IOSTREAMS_DETAIL_CHAIN_LINK_HPP
#define QUARN_IOSTREAMS_DETAIL_CHAIN_LINK_HPP

#include <ios>
#include <quarn/iostreams/detail/adapter.hpp>
#include <utility>

namespace quarn {
namespace iostreams {
namespace detail {

// A link of an input chain: a source for the link above it.
class source_link {
 public:
  virtual ~source_link() = default;
  virtual std::streamsize read(char* s, std::streamsize n) = 0;
  virtual void close() = 0;
  source_link* next = nullptr;
};

// A link of an output chain: a sink for the link above it.
class sink_link {
 public:
  virtual ~sink_link() = default;
  virtual std::streamsize write(const char* s, std::streamsize n) = 0;
  virtual void close() = 0;
  sink_link* next = nullptr;
};

// Gives access to what a link holds, whatever the direction.
template <class T>
class holds {
 public:
  virtual ~holds() = default;
  virtual T& held() = 0;
};

template <class Filter>
class input_filter_link final : public source_link, public holds<Filter> {
 public:
  explicit input_filter_link(const Filter& f) : filter_(f) {}
  std::streamsize read(char* s, std::streamsize n) override { return filter_.read(*next, s, n); }
  void close() override { close_filter(filter_, *next, std::ios_base::in); }
  Filter& held() override { return filter_; }

 private:
  Filter filter_;
};

template <class Filter>
class output_filter_link final : public sink_link, public holds<Filter> {
 public:
  explicit output_filter_link(const Filter& f) : filter_(f) {}
  std::streamsize write(const char* s, std::streamsize n) override {
    return filter_.write(*next, s, n);
  }
  void close() override { close_filter(filter_, *next, std::ios_base::out); }
  Filter& held() override { return filter_; }

 private:
  Filter filter_;
};

template <class Device>
class source_device_link final : public source_link, public holds<Device> {
 public:
  explicit source_device_link(const Device& d) : adapter_(d) {}
  std::streamsize read(char* s, std::streamsize n) override { return adapter_.read(s, n); }
  void close() override { adapter_.close(); }
  Device& held() override { return adapter_.device(); }

 private:
  device_adapter<Device> adapter_;
};

template <class Device>
class sink_device_link final : public sink_link, public holds<Device> {
 public:
  explicit sink_device_link(const Device& d) : adapter_(d) {}
  std::streamsize write(const char* s, std::streamsize n) override {
    return adapter_.write(s, n);
  }
  void close() override { adapter_.close(); }
  Device& held() override { return adapter_.device(); }

 private:
  device_adapter<Device> adapter_;
};

// Standard streams at the end of a chain.
class istream_link final : public source_link {
 public:
  explicit istream_link(std::istream& is) : adapter_(is) {}
  std::streamsize read(char* s, std::streamsize n) override { return adapter_.read(s, n); }
  void close() override {}

 private:
  istream_adapter adapter_;
};

class ostream_link final : public sink_link {
 public:
  explicit ostream_link(std::ostream& os) : adapter_(os) {}
  std::streamsize write(const char* s, std::streamsize n) override {
    return adapter_.write(s, n);
  }
  void close() override { adapter_.close(); }

 private:
  ostream_adapter adapter_;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
