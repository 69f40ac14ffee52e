// The xz codec's constants, parameters, error and the core that drives an lzma_stream.
// Applications use the filters of <quarn/iostreams/filter/lzma.hpp>.
#ifndef QUARN_IOSTREAMS_FILTER_LZMA_CORE_HPP
#define QUARN_IOSTREAMS_FILTER_LZMA_CORE_HPP

#include <cstdint>
#include <ios>
#include <quarn/iostreams/visibility.hpp>
#include <string>

namespace quarn {
namespace iostreams {

namespace lzma {

QUARN_IOSTREAMS_DECL extern const int no_compression;
QUARN_IOSTREAMS_DECL extern const int best_speed;
QUARN_IOSTREAMS_DECL extern const int best_compression;
QUARN_IOSTREAMS_DECL extern const int default_compression;

QUARN_IOSTREAMS_DECL extern const int okay;
QUARN_IOSTREAMS_DECL extern const int stream_end;
QUARN_IOSTREAMS_DECL extern const int unsupported_check;
QUARN_IOSTREAMS_DECL extern const int mem_error;
QUARN_IOSTREAMS_DECL extern const int options_error;
QUARN_IOSTREAMS_DECL extern const int data_error;
QUARN_IOSTREAMS_DECL extern const int buf_error;
QUARN_IOSTREAMS_DECL extern const int prog_error;

QUARN_IOSTREAMS_DECL extern const int finish;
QUARN_IOSTREAMS_DECL extern const int full_flush;
QUARN_IOSTREAMS_DECL extern const int sync_flush;
QUARN_IOSTREAMS_DECL extern const int run;

// The decoder refuses streams that need more memory than this.
constexpr std::uint64_t memory_limit = 100 * 1024 * 1024;

}  // namespace lzma

// level is the xz preset (0 to 9); threads 0 uses one per processor.
struct lzma_params {
  lzma_params(std::uint32_t level_ = 2, std::uint32_t threads_ = 1)
      : level(level_), threads(threads_) {}

  std::uint32_t level;
  std::uint32_t threads;
};

// "lzma error", carrying liblzma's result code. The text goes on with the cause and the code:
//   lzma error: compressed data is corrupt [lzma:9]
class QUARN_IOSTREAMS_DECL lzma_error : public std::ios_base::failure {
 public:
  // The cause is what liblzma's code means.
  explicit lzma_error(int error);
  lzma_error(int error, const std::string& cause);
  int error() const noexcept { return error_; }
  // Returns for okay and stream_end; throws std::bad_alloc for mem_error and lzma_error for
  // the rest.
  static void check(int error);

 private:
  int error_;
};

namespace detail {

class QUARN_IOSTREAMS_DECL lzma_base {
 public:
  using char_type = char;

  lzma_base();
  ~lzma_base();
  lzma_base(const lzma_base&) = delete;
  lzma_base& operator=(const lzma_base&) = delete;

  void do_init(const lzma_params& p, bool compress);
  void init_stream(bool compress);
  void before(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end);
  void after(const char*& src_begin, char*& dest_begin);
  int deflate(int action);
  int inflate(int action);
  void reset(bool compress, bool realloc);
  std::uint32_t threads() const noexcept { return threads_; }

 private:
  void* stream_;
  std::uint32_t level_ = 2;
  std::uint32_t threads_ = 1;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
