#include "util/simple_encodings.hpp"

#include <algorithm>
#include <iterator>
#include <quarn/locale/util.hpp>

namespace quarn {
namespace locale {
namespace util {
namespace {

// Normalised names, sorted byte-wise for the binary search.
const char* const simple_encodings[] = {
    "cp1250",      "cp1251",      "cp1252",      "cp1253",      "cp1254",      "cp1255",
    "cp1256",      "cp1257",      "iso88591",    "iso885913",   "iso885915",   "iso88592",
    "iso88593",    "iso88594",    "iso88595",    "iso88596",    "iso88597",    "iso88598",
    "iso88599",    "koi8r",       "koi8u",       "usascii",     "windows1250", "windows1251",
    "windows1252", "windows1253", "windows1254", "windows1255", "windows1256", "windows1257",
};

}  // namespace

std::string normalize_encoding(core::string_view encoding) {
  std::string result;
  result.reserve(encoding.size());
  for (const char c : encoding) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      result += c;
    else if (c >= 'A' && c <= 'Z')
      result += static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::vector<std::string> get_simple_encodings() {
  return std::vector<std::string>(std::begin(simple_encodings), std::end(simple_encodings));
}

bool is_simple_encoding(const std::string& encoding) {
  const std::string name = normalize_encoding(encoding);
  return std::binary_search(std::begin(simple_encodings), std::end(simple_encodings), name,
                            [](const std::string& a, const std::string& b) { return a < b; });
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
