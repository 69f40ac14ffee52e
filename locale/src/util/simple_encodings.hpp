// Whether a charset name is one of the single-byte encodings handled by table.
#ifndef QUARN_LOCALE_SRC_SIMPLE_ENCODINGS_HPP
#define QUARN_LOCALE_SRC_SIMPLE_ENCODINGS_HPP

#include <string>

namespace quarn {
namespace locale {
namespace util {

bool is_simple_encoding(const std::string& encoding);
// The name iconv surely knows a simple encoding by, or null for any other name.
const char* iconv_spelling(const std::string& encoding);

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
