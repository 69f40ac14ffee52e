// gzip-format (RFC 1952) compression and decompression filters.
//
//   quarn::iostreams::gzip_params params(quarn::iostreams::zlib::best_compression);
//   params.file_name = "report.txt";
//   params.mtime = std::time(nullptr);
//   quarn::iostreams::filtering_ostream out;
//   out.push(quarn::iostreams::gzip_compressor(params));
//   out.push(quarn::iostreams::file_sink("report.txt.gz"));
//
// The decompressor reads concatenated members, as gzip -d does, and checks each member's
// CRC-32 and length. Bad or truncated input throws gzip_error; data after the last member that
// is not another member is bad input too.
#ifndef QUARN_IOSTREAMS_FILTER_GZIP_HPP
#define QUARN_IOSTREAMS_FILTER_GZIP_HPP

#include <cstdint>
#include <quarn/iostreams/detail/io_failure.hpp>
#include <quarn/iostreams/filter/gzip_core.hpp>
#include <quarn/iostreams/filter/symmetric.hpp>
#include <quarn/iostreams/filter/zlib_core.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

namespace quarn {
namespace iostreams {

// Writes and reads gzip members by putting a header and a trailer around raw deflate data from the
// zlib core. Both directions are state machines that symmetric_filter calls repeatedly with
// whatever input and room it has, so a stage may stop at any byte and resume in the next call. The
// compressor sends a prepared header, the body, then a trailer built from the CRC and length
// gathered on the way. The decompressor parses the same parts, compares the trailer with its own
// totals, and starts over if more input follows.
struct gzip_params : zlib_params {
  gzip_params(int level_ = -1, const std::string& file_name_ = std::string(),
              const std::string& comment_ = std::string(), std::int64_t mtime_ = 0)
      : zlib_params(level_), file_name(file_name_), comment(comment_), mtime(mtime_) {}

  // Stored up to a first NUL character.
  std::string file_name;
  std::string comment;
  // Seconds since the epoch; the format keeps the low 32 bits, 0 means unknown.
  std::int64_t mtime;
};

namespace detail {

// Works on a copy, and a gzip_params argument is sliced to its zlib_params part. Raw deflate
// leaves out zlib's own wrapper, since the gzip header and trailer take its place; track_crc makes
// crc() available for the trailer.
inline zlib_params gzip_deflate_params(zlib_params p) {
  p.raw_deflate = true;
  p.track_crc = true;
  return p;
}

// Lowest byte first: 0x12345678 is appended as 78 56 34 12.
inline void append_le32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class gzip_compressor_impl : public zlib_base {
 public:
  explicit gzip_compressor_impl(const gzip_params& p) : header_(make_header(p)) {
    do_init(gzip_deflate_params(p), true, nullptr, nullptr, this);
  }
  ~gzip_compressor_impl() { reset(true, false); }

  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool flush) {
    if (stage_ == stage_header) {
      copy_out(header_, dest_begin, dest_end);
      if (sent_ < header_.size()) return true;
      stage_ = stage_body;
      sent_ = 0;
    }
    if (stage_ == stage_body) {
      // zlib reports a buffer error when a call can make no progress, so deflate is not called
      // without room, or without input unless flush asks it to finish.
      if ((src_begin == src_end && !flush) || dest_begin == dest_end) return true;
      before(src_begin, src_end, dest_begin, dest_end);
      const int result = xdeflate(flush ? zlib::finish : zlib::no_flush);
      after(src_begin, dest_begin, true);
      zlib_error::check(result, error_cause(result, true));
      if (result != zlib::stream_end) return true;
      footer_.clear();
      append_le32(footer_, crc());
      append_le32(footer_, total_in());
      stage_ = stage_footer;
    }
    // When the output fills up before the last trailer byte this returns true, and the next call
    // comes straight here to send the rest.
    copy_out(footer_, dest_begin, dest_end);
    return sent_ < footer_.size();
  }

  // header_ is kept, so the next stream begins with the same name, comment and time.
  void close() {
    reset(true, true);
    stage_ = stage_header;
    sent_ = 0;
  }

 private:
  enum stage_type { stage_header, stage_body, stage_footer };

  static std::string make_header(const gzip_params& p) {
    // The field ends at its first NUL in the format, so the text is cut there. An empty result
    // leaves out both the field and its flag.
    const std::string name = p.file_name.substr(0, p.file_name.find('\0'));
    const std::string comment = p.comment.substr(0, p.comment.find('\0'));
    std::string h;
    h.push_back(static_cast<char>(gzip::magic1));
    h.push_back(static_cast<char>(gzip::magic2));
    h.push_back(static_cast<char>(gzip::method_deflate));
    h.push_back(static_cast<char>((name.empty() ? 0 : gzip::flag_name) |
                                  (comment.empty() ? 0 : gzip::flag_comment)));
    append_le32(h, static_cast<std::uint32_t>(p.mtime));
    // Extra flags: 2 for the slowest compression, 4 for the fastest.
    h.push_back(static_cast<char>(p.level == 9 ? 2 : p.level == 1 ? 4 : 0));
    h.push_back(static_cast<char>(gzip::os_unix));
    // The extra byte is the terminating NUL that ends the field: "a.txt" adds 6 bytes to the 10
    // fixed ones.
    if (!name.empty()) h.append(name.c_str(), name.size() + 1);
    if (!comment.empty()) h.append(comment.c_str(), comment.size() + 1);
    return h;
  }

  void copy_out(const std::string& from, char*& dest_begin, char* dest_end) {
    while (sent_ < from.size() && dest_begin != dest_end) *dest_begin++ = from[sent_++];
  }

  std::string header_;
  std::string footer_;
  stage_type stage_ = stage_header;
  // Bytes already copied from header_ or footer_. Both use this counter, so it must return to 0
  // between them.
  std::size_t sent_ = 0;
};

class gzip_decompressor_impl : public zlib_base {
 public:
  explicit gzip_decompressor_impl(const zlib_params& p) {
    do_init(gzip_deflate_params(p), false, nullptr, nullptr, this);
  }
  ~gzip_decompressor_impl() { reset(false, false); }

  bool filter(const char*& src_begin, const char* src_end, char*& dest_begin, char* dest_end,
              bool flush) {
    for (;;) {
      switch (stage_) {
        case stage_header:
          while (src_begin != src_end && !header_.done()) header_.process(*src_begin++);
          if (!header_.done()) {
            // Input that ends inside a header is an error, and so is entirely empty input, because
            // a first member is required.
            if (flush) throw_wrapped(gzip_error(gzip::bad_header, truncated_input));
            return true;
          }
          stage_ = stage_body;
          break;
        case stage_body: {
          // With flush, inflate runs even without input: it may still hold output, and once it can
          // make no progress its buffer error reveals the truncated body.
          if ((src_begin == src_end && !flush) || dest_begin == dest_end) return true;
          before(src_begin, src_end, dest_begin, dest_end);
          const int result = xinflate(zlib::no_flush);
          // inflate stops at the end of the deflate data, so src_begin now points at the first
          // trailer byte when the stream has ended.
          after(src_begin, dest_begin, false);
          const char* const cause = error_cause(result, false);
          // Codec errors are rethrown as gzip_error with zlib's code and cause, so callers handle
          // one type for bad input. Other exceptions pass through.
          try {
            zlib_error::check(result, cause);
          } catch (const zlib_error& e) {
            throw_wrapped(gzip_error(e, cause), QUARN_CURRENT_LOCATION);
          }
          if (result != zlib::stream_end) return true;
          stage_ = stage_footer;
          break;
        }
        case stage_footer:
          while (src_begin != src_end && !footer_.done()) footer_.process(*src_begin++);
          if (!footer_.done()) {
            if (flush) fail(gzip::bad_footer);
            return true;
          }
          // The CRC is compared first, so a member wrong in both reports bad_crc. Output from
          // earlier calls has already been delivered by this point.
          if (footer_.crc() != crc()) fail(gzip::bad_crc);
          if (footer_.uncompressed_size() != total_out()) fail(gzip::bad_length);
          stage_ = stage_between;
          break;
        case stage_between:
          // The only stage where input may end without an error. The reset waits for another byte,
          // so the last header stays readable after the input ends, until close().
          if (src_begin == src_end) return !flush;
          // Another member follows.
          next_member();
          break;
      }
    }
  }

  void close() { next_member(); }

  // The header of the member read last.
  const std::string& file_name() const noexcept { return header_.file_name(); }
  const std::string& comment() const noexcept { return header_.comment(); }
  std::int64_t mtime() const noexcept { return header_.mtime(); }
  int os() const noexcept { return header_.os(); }

 private:
  enum stage_type { stage_header, stage_body, stage_footer, stage_between };

  [[noreturn]] static void fail(int value) {
    throw_wrapped(gzip_error(value), QUARN_CURRENT_LOCATION);
  }

  // The header parser, trailer parser, codec and stage must be reset together, or the next member
  // would be read with the state of the previous one.
  void next_member() {
    header_.reset();
    footer_.reset();
    reset(false, true);
    stage_ = stage_header;
  }

  gzip_header header_;
  gzip_footer footer_;
  stage_type stage_ = stage_header;
};

}  // namespace detail

class gzip_compressor : public symmetric_filter<detail::gzip_compressor_impl> {
 public:
  explicit gzip_compressor(const gzip_params& p = gzip_params(),
                           std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, p) {}
};

// Copies share one state through symmetric_filter, so a copy kept by the caller can report the
// header read by the copy in a chain. The strings are returned by value and stay valid when the
// next member replaces the header.
class gzip_decompressor : public symmetric_filter<detail::gzip_decompressor_impl> {
 public:
  explicit gzip_decompressor(int window_log = zlib::default_window_log,
                             std::streamsize buffer_size = default_filter_buffer_size)
      : symmetric_filter(buffer_size, zlib_params(-1, 8, window_log)) {}

  // From the header of the member read last.
  std::string file_name() { return filter().file_name(); }
  std::string comment() { return filter().comment(); }
  std::int64_t mtime() { return filter().mtime(); }
};

}  // namespace iostreams
}  // namespace quarn

#endif
