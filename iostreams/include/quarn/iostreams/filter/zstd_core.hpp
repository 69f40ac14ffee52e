// The Zstandard codec's constants, parameters, error and the core that drives its streams.
// Applications use the filters of <quarn/iostreams/filter/zstd.hpp>.
#ifndef QUARN_IOSTREAMS_FILTER_ZSTD_CORE_HPP
#define QUARN_IOSTREAMS_FILTER_ZSTD_CORE_HPP

#include <cstddef>
#include <cstdint>
#include <ios>
#include <quarn/iostreams/visibility.hpp>
#include <string>

namespace quarn {
namespace iostreams {

namespace zstd {

QUARN_IOSTREAMS_DECL extern const std::uint32_t best_speed;
QUARN_IOSTREAMS_DECL extern const std::uint32_t best_compression;
QUARN_IOSTREAMS_DECL extern const std::uint32_t default_compression;

QUARN_IOSTREAMS_DECL extern const int okay;
QUARN_IOSTREAMS_DECL extern const int stream_end;

QUARN_IOSTREAMS_DECL extern const int finish;
QUARN_IOSTREAMS_DECL extern const int flush;
QUARN_IOSTREAMS_DECL extern const int run;

}  // namespace zstd

struct zstd_params {
  zstd_params(std::uint32_t level_ = 3) : level(level_) {}
  std::uint32_t level;
};

// Carries zstd's result; the text is zstd's name for it, then the cause where there is more to
// say, and zstd's error code:
//   Src size is incorrect: unexpected end of compressed data [zstd:72]
class QUARN_IOSTREAMS_DECL zstd_error : public std::ios_base::failure {
 public:
  explicit zstd_error(std::size_t error);
  zstd_error(std::size_t error, const std::string& cause);
  std::size_t error() const noexcept { return error_; }
  // Throws zstd_error for every result zstd counts as an error.
  static void check(std::size_t error);

 private:
  std::size_t error_;
};

namespace detail {

class QUARN_IOSTREAMS_DECL zstd_base {
 public:
  using char_type = char;

  zstd_base();
  ~zstd_base();
  zstd_base(const zstd_base&) = delete;
  zstd_base& operator=(const zstd_base&) = delete;

  void do_init(const zstd_params& p, bool compress);
  void before(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end);
  void after(const char*& src_begin, char*& dest_begin, bool compress);
  int deflate(int action);
  // At the end of input (finish with nothing left) reports stream_end only after a complete
  // frame; a frame cut short throws zstd_error.
  int inflate(int action);
  void reset(bool compress, bool realloc);

 private:
  struct buffer {
    void* data;
    std::size_t size;
    std::size_t pos;
  };
  void init_stream(bool compress);

  void* cstream_;
  void* dstream_;
  buffer* in_;
  buffer* out_;
  int eof_ = 0;
  std::uint32_t level_ = 3;
  // The last ZSTD_decompressStream result: 0 between frames.
  std::size_t pending_ = 0;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
