/*
 * Parses a gzip header and footer one byte at a time and builds the exceptions for gzip failures.
 * Each parser is a state machine: process takes one byte and moves state_ on, while offset_ counts
 * bytes within a longer field, so input may be split anywhere. Numbers build up by addition, so a
 * parser must be reset before it is used again. A bad header byte throws at once; the footer
 * collects its two values and leaves comparing them to its user.
 */
#include <zlib.h>

#include <quarn/iostreams/filter/gzip_core.hpp>
#include <quarn/throw_exception.hpp>

#include "io_failure.hpp"

namespace quarn {
namespace iostreams {

namespace {

const char* describe(int error) {
  switch (error) {
    case gzip::zlib_error:
      return "invalid deflate data";
    case gzip::bad_crc:
      return "CRC-32 does not match the data";
    case gzip::bad_length:
      return "length does not match the data";
    case gzip::bad_header:
      return "not in gzip format";
    case gzip::bad_footer:
      return detail::truncated_input;
    case gzip::bad_method:
      return "compression method is not deflate";
    default:
      return "unknown error";
  }
}

}  // namespace

gzip_error::gzip_error(int error) : gzip_error(error, describe(error)) {}

// Keeps both codes: error_ says that zlib failed, and zlib_error_code_ says how.
gzip_error::gzip_error(const zlib_error& e) : gzip_error(e, zError(e.error())) {}

gzip_error::gzip_error(int error, const std::string& cause)
    : std::ios_base::failure(detail::codec_failure_text("gzip error", cause, "gzip", error),
                             detail::stream_error_code()),
      error_(error),
      zlib_error_code_(zlib::okay) {}

gzip_error::gzip_error(const zlib_error& e, const std::string& cause)
    : std::ios_base::failure(detail::codec_failure_text("gzip error", cause, "zlib", e.error()),
                             detail::stream_error_code()),
      error_(gzip::zlib_error),
      zlib_error_code_(e.error()) {}

namespace detail {

namespace {

[[noreturn]] void header_error(int value, const std::string& cause) {
  throw_wrapped(gzip_error(value, cause), QUARN_CURRENT_LOCATION);
}

// The size is tested before the byte is added, so a field holds at most max_field_length bytes and
// input without a terminating zero cannot grow it further.
void append_limited(std::string& field, unsigned char b) {
  if (field.size() >= gzip::max_field_length)
    header_error(gzip::bad_header, "file name or comment longer than " +
                                       std::to_string(gzip::max_field_length) + " bytes");
  field.push_back(static_cast<char>(b));
}

}  // namespace

void gzip_header::process(char c) {
  // Bytes are assembled as unsigned values: shifting a negative char is wrong.
  const auto b = static_cast<unsigned char>(c);
  // The state after the field that done_flag announces: the optional fields come in the order
  // extra, name, comment, header CRC.
  const auto next_after = [this](int done_flag) {
    // The comparisons rely on flag_extra < flag_name < flag_comment. With name and header CRC set,
    // the extra field leads to s_name; after the name both tests fail and s_hcrc follows.
    if (done_flag < gzip::flag_name && (flags_ & gzip::flag_name)) return s_name;
    if (done_flag < gzip::flag_comment && (flags_ & gzip::flag_comment)) return s_comment;
    if (flags_ & gzip::flag_header_crc) return s_hcrc;
    return s_done;
  };
  switch (state_) {
    case s_id1:
      if (b != gzip::magic1) header_error(gzip::bad_header, describe(gzip::bad_header));
      state_ = s_id2;
      break;
    case s_id2:
      if (b != gzip::magic2) header_error(gzip::bad_header, describe(gzip::bad_header));
      state_ = s_cm;
      break;
    case s_cm:
      if (b != gzip::method_deflate) header_error(gzip::bad_method, describe(gzip::bad_method));
      state_ = s_flg;
      break;
    case s_flg:
      if (b & gzip::flag_reserved) header_error(gzip::bad_header, "reserved header flags are set");
      flags_ = b;
      state_ = s_mtime;
      break;
    case s_mtime:
      // Least significant byte first: 01 02 00 00 gives 1 + 512 = 513. The shift is done unsigned,
      // so a high top byte does not make the time negative.
      mtime_ += static_cast<std::int64_t>(std::uint32_t{b} << (8 * offset_));
      if (offset_ == 3) {
        state_ = s_xfl;
        offset_ = 0;
      } else {
        ++offset_;
      }
      break;
    case s_xfl:
      state_ = s_os;
      break;
    case s_os:
      os_ = b;
      state_ = (flags_ & gzip::flag_extra) ? s_xlen : next_after(gzip::flag_extra);
      break;
    case s_xlen:
      // Two bytes, low one first: 05 01 gives 5 + 256 = 261.
      xlen_ += b << (8 * offset_);
      if (offset_ == 1) {
        offset_ = 0;
        // An empty extra field must be skipped here: s_extra counts a byte before comparing, so it
        // would not match a length of 0.
        state_ = xlen_ == 0 ? next_after(gzip::flag_extra) : s_extra;
      } else {
        ++offset_;
      }
      break;
    case s_extra:
      if (++offset_ == xlen_) {
        offset_ = 0;
        state_ = next_after(gzip::flag_extra);
      }
      break;
    case s_name:
      // The zero byte ends the name and is not stored.
      if (b != 0)
        append_limited(file_name_, b);
      else
        state_ = next_after(gzip::flag_name);
      break;
    case s_comment:
      if (b != 0)
        append_limited(comment_, b);
      else
        state_ = next_after(gzip::flag_comment);
      break;
    case s_hcrc:
      if (offset_ == 1) {
        offset_ = 0;
        state_ = s_done;
      } else {
        ++offset_;
      }
      break;
    // Once the header is done, further bytes change nothing.
    default:
      break;
  }
}

void gzip_header::reset() {
  file_name_.clear();
  comment_.clear();
  os_ = 0;
  mtime_ = 0;
  flags_ = 0;
  state_ = s_id1;
  offset_ = 0;
  xlen_ = 0;
}

// Collects two 32-bit values, low byte first: 78 56 34 12 gives 0x12345678. Bytes after the second
// value are ignored.
void gzip_footer::process(char c) {
  const auto b = static_cast<unsigned char>(c);
  const std::uint32_t part = std::uint32_t{b} << (8 * offset_);
  if (state_ == s_crc) {
    crc_ += part;
  } else if (state_ == s_isize) {
    isize_ += part;
  } else {
    return;
  }
  if (offset_ == 3) {
    offset_ = 0;
    // Relies on the state constants being consecutive: s_crc is followed by s_isize, then by the
    // finished state.
    ++state_;
  } else {
    ++offset_;
  }
}

void gzip_footer::reset() {
  crc_ = 0;
  isize_ = 0;
  state_ = s_crc;
  offset_ = 0;
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn
