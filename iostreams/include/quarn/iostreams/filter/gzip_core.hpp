// The gzip format around deflate data: error values, header and trailer parsers.
// Applications use the filters of <quarn/iostreams/filter/gzip.hpp>.
#ifndef QUARN_IOSTREAMS_FILTER_GZIP_CORE_HPP
#define QUARN_IOSTREAMS_FILTER_GZIP_CORE_HPP

#include <cstdint>
#include <quarn/iostreams/filter/zlib_core.hpp>
#include <string>

namespace quarn {
namespace iostreams {

namespace gzip {

// Values of gzip_error::error().
constexpr int zlib_error = 1;
constexpr int bad_crc = 2;
constexpr int bad_length = 3;
constexpr int bad_header = 4;
constexpr int bad_footer = 5;
constexpr int bad_method = 6;

// Header flag bits.
constexpr int flag_text = 1;
constexpr int flag_header_crc = 2;
constexpr int flag_extra = 4;
constexpr int flag_name = 8;
constexpr int flag_comment = 16;
// Bits the format reserves; a header that sets one is refused.
constexpr int flag_reserved = 0xE0;

constexpr unsigned char magic1 = 0x1F;
constexpr unsigned char magic2 = 0x8B;
constexpr unsigned char method_deflate = 8;
constexpr unsigned char os_unix = 3;

// The longest file name and comment a header may carry.
constexpr std::size_t max_field_length = 64 * 1024;

}  // namespace gzip

// "gzip error", carrying one of the gzip values above and, for gzip::zlib_error, zlib's code.
// The text goes on with the cause and the value or zlib's code:
//   gzip error: CRC-32 does not match the data [gzip:2]
//   gzip error: unexpected end of compressed data [zlib:-5]
class QUARN_IOSTREAMS_DECL gzip_error : public std::ios_base::failure {
 public:
  // The cause is the description of the value, or of zlib's code.
  explicit gzip_error(int error);
  explicit gzip_error(const zlib_error& e);
  gzip_error(int error, const std::string& cause);
  gzip_error(const zlib_error& e, const std::string& cause);
  int error() const noexcept { return error_; }
  int zlib_error_code() const noexcept { return zlib_error_code_; }

 private:
  int error_;
  int zlib_error_code_;
};

namespace detail {

// Reads a gzip member header one byte at a time.
class QUARN_IOSTREAMS_DECL gzip_header {
 public:
  gzip_header() { reset(); }
  // Throws gzip_error: bad_header for a wrong magic byte, reserved flag bits or an over-long
  // name or comment, bad_method for anything but deflate.
  void process(char c);
  bool done() const noexcept { return state_ == s_done; }
  void reset();

  const std::string& file_name() const noexcept { return file_name_; }
  const std::string& comment() const noexcept { return comment_; }
  bool text() const noexcept { return (flags_ & gzip::flag_text) != 0; }
  int os() const noexcept { return os_; }
  std::int64_t mtime() const noexcept { return mtime_; }

 private:
  enum state_type {
    s_id1 = 1,
    s_id2,
    s_cm,
    s_flg,
    s_mtime,
    s_xfl,
    s_os,
    s_xlen,
    s_extra,
    s_name,
    s_comment,
    s_hcrc,
    s_done
  };
  std::string file_name_;
  std::string comment_;
  int os_;
  std::int64_t mtime_;
  int flags_;
  int state_;
  int offset_;
  int xlen_;
};

// Reads a gzip member trailer (CRC-32 and length, little-endian) one byte at a time.
class QUARN_IOSTREAMS_DECL gzip_footer {
 public:
  gzip_footer() { reset(); }
  void process(char c);
  bool done() const noexcept { return state_ == s_done; }
  void reset();
  std::uint32_t crc() const noexcept { return crc_; }
  std::uint32_t uncompressed_size() const noexcept { return isize_; }

 private:
  enum state_type { s_crc = 1, s_isize, s_done };

  std::uint32_t crc_;
  std::uint32_t isize_;
  int state_;
  int offset_;
};

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
