// The tables of a single-byte encoding, taken from iconv when made, and the converter over them.
#ifndef QUARN_LOCALE_SRC_SIMPLE_CONVERTER_HPP
#define QUARN_LOCALE_SRC_SIMPLE_CONVERTER_HPP

#include <cstdint>
#include <quarn/locale/util.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace util {

class simple_tables {
 public:
  // Throws conv::invalid_charset_error when iconv cannot convert `encoding`.
  explicit simple_tables(const std::string& encoding);

  // The code point of `byte`, or cp_illegal where the encoding maps nothing.
  std::uint32_t decode(unsigned char byte) const { return to_unicode_[byte]; }
  // The byte of `code_point`, or cp_illegal.
  std::uint32_t encode(std::uint32_t code_point) const;

 private:
  std::uint32_t to_unicode_[256];
  // Open addressing on the low ten bits of the code point; 0 marks a free slot (byte 0 is
  // never stored: it is always U+0000).
  unsigned char from_unicode_[1024];
};

class simple_converter final : public base_converter {
 public:
  explicit simple_converter(const std::string& encoding) : tables_(encoding) {}

  int max_char_length() const override { return 1; }
  bool thread_safe_flag() const override { return true; }
  base_converter* clone_converter() const override { return new simple_converter(*this); }
  std::uint32_t decode_code_point(const char*& begin, const char* end) override;
  std::uint32_t encode_code_point(std::uint32_t code_point, char* begin, const char* end) override;

 private:
  simple_tables tables_;
};

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
