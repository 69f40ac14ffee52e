// The ASCII base converter and the UTF-8 converter.
#include <quarn/locale/util.hpp>
#include <quarn/locale/utf.hpp>

namespace quarn {
namespace locale {
namespace util {

base_converter::~base_converter() = default;

int base_converter::max_char_length() const { return 1; }

bool base_converter::thread_safe_flag() const { return false; }

// The caller owns the result. A derived class that does not override this is cloned as a plain
// ASCII converter.
base_converter* base_converter::clone_converter() const { return new base_converter(); }

// `begin` moves only on success, so after cp_illegal or cp_incomplete it still points at the byte
// that failed.
std::uint32_t base_converter::decode_code_point(const char*& begin, const char* end) {
  if (begin == end) return cp_incomplete;
  const unsigned char byte = static_cast<unsigned char>(*begin);
  if (byte >= 0x80) return cp_illegal;
  ++begin;
  return byte;
}

// Returns the number of bytes written or one of the cp_ codes. Room is checked first, so a full
// buffer gives cp_incomplete even for a code point that is not ASCII.
std::uint32_t base_converter::encode_code_point(std::uint32_t code_point, char* begin,
                                                const char* end) {
  if (begin == end) return cp_incomplete;
  if (code_point >= 0x80) return cp_illegal;
  *begin = static_cast<char>(code_point);
  return 1;
}

namespace {

class utf8_converter final : public base_converter {
 public:
  int max_char_length() const override { return 4; }
  // There are no data members to share, so one object can serve concurrent calls.
  bool thread_safe_flag() const override { return true; }
  base_converter* clone_converter() const override { return new utf8_converter(); }

  std::uint32_t decode_code_point(const char*& begin, const char* end) override {
    // Decoding advances a copy, so that a failed or cut-off sequence leaves `begin` at its start.
    const char* p = begin;
    const utf::code_point c = utf::utf_traits<char>::decode(p, end);
    if (c != cp_illegal && c != cp_incomplete) begin = p;
    return c;
  }

  std::uint32_t encode_code_point(std::uint32_t code_point, char* begin,
                                  const char* end) override {
    if (!utf::is_valid_codepoint(code_point)) return cp_illegal;
    const int width = utf::utf_traits<char>::width(code_point);
    // Nothing is written unless the whole sequence fits: U+20AC takes 3 bytes, so with 2 left the
    // result is cp_incomplete.
    if (end - begin < width) return cp_incomplete;
    utf::utf_traits<char>::encode(code_point, begin);
    return static_cast<std::uint32_t>(width);
  }
};

}  // namespace

std::unique_ptr<base_converter> create_utf8_converter() {
  return std::make_unique<utf8_converter>();
}

// The caller must delete the result.
base_converter* create_utf8_converter_new_ptr() { return new utf8_converter(); }

}  // namespace util
}  // namespace locale
}  // namespace quarn
