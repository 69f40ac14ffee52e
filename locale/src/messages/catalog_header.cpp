/*
 * Finds values in the header text by plain substring search, and turns the plural rule into a form
 * index below the stated number of forms, or 0.
 */
#include "messages/catalog_header.hpp"

#include <cstdlib>
#include <cstring>

namespace quarn {
namespace locale {
namespace gnu_gettext {

std::string header_value(const std::string& header, const char* key, const char* stops) {
  const std::size_t at = header.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t begin = at + std::strlen(key);
  // With no stop character, npos minus begin covers all that is left and substr clips it to the
  // end.
  return header.substr(begin, header.find_first_of(stops, begin) - begin);
}

plural_forms::plural_forms(const std::string& header) {
  const std::size_t count_at = header.find("nplurals=");
  if (count_at == std::string::npos) return;
  const char* count = header.c_str() + count_at + std::strlen("nplurals=");
  count += std::strspn(count, " \t\n\v\f\r");
  if (*count < '0' || *count > '9') return;
  // The search cannot hit "nplurals=", which has an s before the equals sign.
  lambda::plural_ptr rule = lambda::compile(header_value(header, "plural=", "\r\n;").c_str());
  if (!rule) return;
  rule_ = std::move(rule);
  count_ = std::strtoull(count, nullptr, 10);
}

unsigned long long plural_forms::index(long long n) const {
  const unsigned long long form =
      rule_ ? static_cast<unsigned long long>((*rule_)(n)) : (n != 1 ? 1 : 0);
  // A negative result becomes a huge unsigned value and also ends as form 0.
  return form < count_ ? form : 0;
}

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn
