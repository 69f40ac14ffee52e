// The two failures of charset conversion and the policy for input that cannot be converted.
#ifndef QUARN_LOCALE_ENCODING_ERRORS_HPP
#define QUARN_LOCALE_ENCODING_ERRORS_HPP

#include <quarn/config/visibility.hpp>
#include <stdexcept>
#include <string>

namespace quarn {
namespace locale {
namespace conv {

// Input that cannot be converted, with method_stop.
class QUARN_SYMBOL_VISIBLE conversion_error : public std::runtime_error {
 public:
  conversion_error() : std::runtime_error("Conversion failed") {}
};

// A charset that the platform cannot convert, named in the text.
class QUARN_SYMBOL_VISIBLE invalid_charset_error : public std::runtime_error {
 public:
  explicit invalid_charset_error(const std::string& charset)
      : std::runtime_error("Invalid or unsupported charset: " + charset) {}
};

// What to do with input that cannot be converted. Any value other than method_stop skips.
enum method_type {
  method_skip = 0,  // drop it and go on
  method_stop = 1,  // throw conversion_error
  default_method = method_skip
};

}  // namespace conv
}  // namespace locale
}  // namespace quarn

#endif
