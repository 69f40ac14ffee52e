// The bzip2 codec's constants, parameters, error and the core that drives a bz_stream.
// Applications use the filters of <quarn/iostreams/filter/bzip2.hpp>.
#ifndef QUARN_IOSTREAMS_FILTER_BZIP2_CORE_HPP
#define QUARN_IOSTREAMS_FILTER_BZIP2_CORE_HPP

#include <ios>
#include <new>
#include <quarn/iostreams/visibility.hpp>
#include <string>

namespace quarn {
namespace iostreams {

namespace bzip2 {

QUARN_IOSTREAMS_DECL extern const int ok;
QUARN_IOSTREAMS_DECL extern const int run_ok;
QUARN_IOSTREAMS_DECL extern const int flush_ok;
QUARN_IOSTREAMS_DECL extern const int finish_ok;
QUARN_IOSTREAMS_DECL extern const int stream_end;
QUARN_IOSTREAMS_DECL extern const int sequence_error;
QUARN_IOSTREAMS_DECL extern const int param_error;
QUARN_IOSTREAMS_DECL extern const int mem_error;
QUARN_IOSTREAMS_DECL extern const int data_error;
QUARN_IOSTREAMS_DECL extern const int data_error_magic;
QUARN_IOSTREAMS_DECL extern const int io_error;
QUARN_IOSTREAMS_DECL extern const int unexpected_eof;
QUARN_IOSTREAMS_DECL extern const int outbuff_full;
QUARN_IOSTREAMS_DECL extern const int config_error;

QUARN_IOSTREAMS_DECL extern const int finish;
QUARN_IOSTREAMS_DECL extern const int run;

constexpr int default_block_size = 9;
constexpr int default_work_threshold = 30;

using alloc_func = void* (*)(void* opaque, int items, int size);
using free_func = void (*)(void* opaque, void* address);

}  // namespace bzip2

// Compression reads block_size_100k (1 to 9), decompression reads small (the slower decoder
// that needs less memory).
struct bzip2_params {
  bzip2_params(int block_size = bzip2::default_block_size,
               int work_threshold_ = bzip2::default_work_threshold)
      : block_size_100k(block_size), work_threshold(work_threshold_) {}
  bzip2_params(bool small_) : small(small_), work_threshold(0) {}

  union {
    int block_size_100k;
    bool small;
  };
  int work_threshold;
};

// "bzip2 error", carrying libbz2's result code. The text goes on with the cause and the code:
//   bzip2 error: BZ_DATA_ERROR (compressed data is corrupt) [bzip2:-4]
class QUARN_IOSTREAMS_DECL bzip2_error : public std::ios_base::failure {
 public:
  // The cause is libbz2's name for the code and its meaning.
  explicit bzip2_error(int error);
  bzip2_error(int error, const std::string& cause);
  int error() const noexcept { return error_; }
  // Returns for ok to stream_end; throws std::bad_alloc for mem_error and bzip2_error for the
  // rest.
  static void check(int error);

 private:
  int error_;
};

namespace detail {

class QUARN_IOSTREAMS_DECL bzip2_base {
 public:
  using char_type = char;

  explicit bzip2_base(const bzip2_params& params);
  ~bzip2_base();
  bzip2_base(const bzip2_base&) = delete;
  bzip2_base& operator=(const bzip2_base&) = delete;

  void do_init(bool compress, bzip2::alloc_func alloc, bzip2::free_func free, void* owner);
  void before(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end);
  void after(const char*& src_begin, char*& dest_begin);
  // unexpected_eof when the last step could make no progress at all, otherwise ok.
  int check_end(const char* src_begin, const char* dest_begin);
  int end(bool compress, std::nothrow_t);
  void end(bool compress);
  int compress(int action);
  int decompress();
  bool ready() const noexcept { return ready_; }

 private:
  bzip2_params params_;
  void* stream_;
  bool ready_ = false;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
