// The deflate codec's constants, parameters, error and the core that drives a zlib stream.
// Applications use the filters of <quarn/iostreams/filter/zlib.hpp>.
#ifndef QUARN_IOSTREAMS_FILTER_ZLIB_CORE_HPP
#define QUARN_IOSTREAMS_FILTER_ZLIB_CORE_HPP

#include <cstdint>
#include <ios>
#include <quarn/iostreams/visibility.hpp>
#include <string>

namespace quarn {
namespace iostreams {

namespace zlib {

QUARN_IOSTREAMS_DECL extern const int no_compression;
QUARN_IOSTREAMS_DECL extern const int best_speed;
QUARN_IOSTREAMS_DECL extern const int best_compression;
QUARN_IOSTREAMS_DECL extern const int default_compression;

QUARN_IOSTREAMS_DECL extern const int deflated;

QUARN_IOSTREAMS_DECL extern const int default_strategy;
QUARN_IOSTREAMS_DECL extern const int filtered;
QUARN_IOSTREAMS_DECL extern const int huffman_only;

QUARN_IOSTREAMS_DECL extern const int okay;
QUARN_IOSTREAMS_DECL extern const int stream_end;
QUARN_IOSTREAMS_DECL extern const int stream_error;
QUARN_IOSTREAMS_DECL extern const int version_error;
QUARN_IOSTREAMS_DECL extern const int data_error;
QUARN_IOSTREAMS_DECL extern const int mem_error;
QUARN_IOSTREAMS_DECL extern const int buf_error;

QUARN_IOSTREAMS_DECL extern const int finish;
QUARN_IOSTREAMS_DECL extern const int no_flush;
QUARN_IOSTREAMS_DECL extern const int sync_flush;

constexpr int default_window_log = 15;
constexpr int default_memory_level = 8;

// zlib's allocation hooks; the core leaves zlib's own in place.
using alloc_func = void* (*)(void* opaque, unsigned items, unsigned size);
using free_func = void (*)(void* opaque, void* address);

}  // namespace zlib

struct zlib_params {
  zlib_params(int level_ = -1, int method_ = 8, int window_log_ = zlib::default_window_log,
              int memory_level_ = zlib::default_memory_level, int strategy_ = 0,
              bool raw_deflate_ = false, bool track_crc_ = false)
      : level(level_),
        method(method_),
        window_log(window_log_),
        memory_level(memory_level_),
        strategy(strategy_),
        raw_deflate(raw_deflate_),
        track_crc(track_crc_) {}

  int level;
  int method;
  int window_log;
  int memory_level;
  int strategy;
  bool raw_deflate;
  bool track_crc;
};

// "zlib error", carrying zlib's result code. The text goes on with the cause and the code:
//   zlib error: invalid distance too far back [zlib:-3]
class QUARN_IOSTREAMS_DECL zlib_error : public std::ios_base::failure {
 public:
  // The cause is zlib's description of the code.
  explicit zlib_error(int error);
  zlib_error(int error, const std::string& cause);
  int error() const noexcept { return error_; }
  // Returns for okay and stream_end; throws std::bad_alloc for mem_error and zlib_error for
  // anything else.
  static void check(int error);
  // The same, naming the cause (see zlib_base::error_cause).
  static void check(int error, const char* cause);

 private:
  int error_;
};

namespace detail {

class QUARN_IOSTREAMS_DECL zlib_base {
 public:
  using char_type = char;

  zlib_base();
  ~zlib_base();
  zlib_base(const zlib_base&) = delete;
  zlib_base& operator=(const zlib_base&) = delete;

  void do_init(const zlib_params& p, bool compress, zlib::alloc_func alloc, zlib::free_func free,
               void* owner);
  void before(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end);
  void after(const char*& src_begin, char*& dest_begin, bool compress);
  int xdeflate(int flush);
  int xinflate(int flush);
  void reset(bool compress, bool realloc);
  // Why the last step returned result: zlib's own message for it, or, inflating, the end of
  // the input in the middle of the data.
  const char* error_cause(int result, bool compress) const noexcept;

  // CRC-32 of the bytes consumed (compressing) or produced (decompressing) so far.
  std::uint32_t crc() const noexcept { return crc_; }
  std::uint32_t total_in() const noexcept { return total_in_; }
  std::uint32_t total_out() const noexcept { return total_out_; }

 private:
  void* stream_;
  bool track_crc_ = false;
  std::uint32_t crc_ = 0;
  std::uint32_t crc_imp_ = 0;
  std::uint32_t total_in_ = 0;
  std::uint32_t total_out_ = 0;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
