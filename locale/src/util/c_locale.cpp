/*
 * Creates and frees the C library's locale object; a failed newlocale leaves the handle null.
 */
#include "util/c_locale.hpp"

namespace quarn {
namespace locale {
namespace util {

c_locale::c_locale(int mask, const std::string& name) noexcept
    : handle_(newlocale(mask, name.c_str(), nullptr)) {}

c_locale::~c_locale() {
  if (handle_ != nullptr) freelocale(handle_);
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
