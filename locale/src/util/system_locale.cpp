/*
 * Takes the locale name from the first of LC_ALL, LC_CTYPE and LANG that is set and not empty,
 * else "C".
 */
#include <cstdlib>
#include <quarn/locale/util.hpp>

namespace quarn {
namespace locale {
namespace util {

std::string get_system_locale(bool /*use_utf8_on_windows*/) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
