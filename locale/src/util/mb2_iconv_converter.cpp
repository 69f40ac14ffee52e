// Double-byte encodings (EUC-JP's two-byte part, GBK, Shift_JIS ...) through iconv: a table
// says for each first byte whether it is a character, a lead byte or invalid, and iconv
// converts the two-byte characters one at a time.
#include <cerrno>
#include <cstring>
#include <quarn/locale/util.hpp>
#include <stdexcept>

#include "encoding/iconv_descriptor.hpp"

namespace quarn {
namespace locale {
namespace {

using conv::impl::iconv_descriptor;
using conv::impl::utf32_name;
using util::base_converter;

// The bytes are copied because a char buffer need not be aligned for a 32-bit read.
std::uint32_t read_code_point(const char* bytes) {
  std::uint32_t c;
  std::memcpy(&c, bytes, sizeof(c));
  return c;
}

// Decoding and encoding reuse the descriptors held in the object and reset them on each call, so
// one object must not serve two threads at once. A clone has descriptors of its own.
class mb2_iconv_converter final : public base_converter {
 public:
  explicit mb2_iconv_converter(const std::string& encoding) : encoding_(encoding) {
    iconv_descriptor cd(utf32_name(), encoding.c_str());
    if (!cd.is_open()) throw std::runtime_error("Unsupported encoding" + encoding);
    for (unsigned b = 0; b < 256; ++b) {
      // The byte is converted together with a zero byte. If it is a character by itself, the
      // output is two code points, eight bytes that fill `out` exactly, and the second one is 0.
      const char pair[2] = {static_cast<char>(b), 0};
      char out[8];
      const char* in = pair;
      std::size_t in_left = 2;
      char* out_cursor = out;
      std::size_t out_left = sizeof(out);
      cd.reset();
      const std::size_t count = cd.convert(&in, &in_left, &out_cursor, &out_left);
      if (count != static_cast<std::size_t>(-1) && in_left == 0 && out_left == 0 &&
          read_code_point(out + 4) == 0) {
        table_[b] = read_code_point(out);
        continue;
      }
      // The second probe offers the byte alone. The reset drops any state left by the first
      // attempt, and EINVAL is how iconv reports an input that ends inside a character, which
      // marks a lead byte.
      cd.reset();
      in = pair;
      in_left = 1;
      out_cursor = out;
      out_left = sizeof(out);
      const bool lead = cd.convert(&in, &in_left, &out_cursor, &out_left) ==
                            static_cast<std::size_t>(-1) &&
                        errno == EINVAL;
      table_[b] = lead ? cp_incomplete : cp_illegal;
    }
  }

  // The finished table is copied, which spares the clone the probing of 256 bytes. The descriptors
  // stay closed until the clone first needs them.
  mb2_iconv_converter(const mb2_iconv_converter& other) : base_converter(), encoding_(other.encoding_) {
    std::memcpy(table_, other.table_, sizeof(table_));
  }

  int max_char_length() const override { return 2; }
  bool thread_safe_flag() const override { return false; }
  base_converter* clone_converter() const override { return new mb2_iconv_converter(*this); }

  // `begin` moves only when a character was decoded. On cp_illegal and cp_incomplete it still
  // points at the byte in question.
  std::uint32_t decode_code_point(const char*& begin, const char* end) override {
    if (begin == end) return cp_incomplete;
    const std::uint32_t t = table_[static_cast<unsigned char>(*begin)];
    if (t == cp_illegal) return cp_illegal;
    if (t != cp_incomplete) {
      ++begin;
      return t;
    }
    if (end - begin < 2) return cp_incomplete;
    if (!to_utf32_.is_open()) to_utf32_ = iconv_descriptor(utf32_name(), encoding_.c_str());
    // The added zero byte makes the result checkable: a valid pair gives exactly eight bytes, its
    // code point and then 0. A pair that iconv reads as two characters would give twelve and is
    // refused.
    const char triple[3] = {begin[0], begin[1], 0};
    char out[12];
    const char* in = triple;
    std::size_t in_left = sizeof(triple);
    char* out_cursor = out;
    std::size_t out_left = sizeof(out);
    to_utf32_.reset();
    const std::size_t count = to_utf32_.convert(&in, &in_left, &out_cursor, &out_left);
    if (count == static_cast<std::size_t>(-1) || in_left != 0 || out_cursor - out != 8 ||
        read_code_point(out + 4) != 0)
      return cp_illegal;
    begin += 2;
    return read_code_point(out);
  }

  std::uint32_t encode_code_point(std::uint32_t code_point, char* begin,
                                  const char* end) override {
    // Zero is handled apart because the conversion below uses a zero as its terminator.
    if (code_point == 0) {
      if (begin == end) return cp_incomplete;
      *begin = 0;
      return 1;
    }
    if (!from_utf32_.is_open()) from_utf32_ = iconv_descriptor(encoding_.c_str(), utf32_name());
    const std::uint32_t pair[2] = {code_point, 0};
    // There is room for a two-byte character and its terminator. A longer result cannot fit,
    // leaves input unread and ends as cp_illegal.
    char out[3];
    const char* in = reinterpret_cast<const char*>(pair);
    std::size_t in_left = sizeof(pair);
    char* out_cursor = out;
    std::size_t out_left = sizeof(out);
    from_utf32_.reset();
    from_utf32_.convert(&in, &in_left, &out_cursor, &out_left);
    if (in_left != 0 || out_cursor == out) return cp_illegal;
    // The terminator is not counted: a two-byte character fills three bytes of `out` and has
    // length 2.
    const std::ptrdiff_t length = out_cursor - out - 1;
    // The length is known only after converting, so the room is checked here, before anything is
    // written to the caller's buffer.
    if (end - begin < length) return cp_incomplete;
    std::memcpy(begin, out, static_cast<std::size_t>(length));
    return static_cast<std::uint32_t>(length);
  }

 private:
  std::uint32_t table_[256];
  std::string encoding_;
  iconv_descriptor to_utf32_;
  iconv_descriptor from_utf32_;
};

}  // namespace

// A standard exception from the constructor, such as the one for an unsupported encoding, becomes
// a null result.
std::unique_ptr<base_converter> create_iconv_converter(const std::string& encoding) {
  try {
    return std::make_unique<mb2_iconv_converter>(encoding);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace locale
}  // namespace quarn
