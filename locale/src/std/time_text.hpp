// One strftime conversion in a C library locale, of any length: the standard time_put facets
// write nothing at all for a conversion longer than their fixed buffer (a Khmer "%c" is 160
// bytes).
#ifndef QUARN_LOCALE_SRC_STD_TIME_TEXT_HPP
#define QUARN_LOCALE_SRC_STD_TIME_TEXT_HPP

#include <locale.h>

#include <ctime>
#include <string>

namespace quarn {
namespace locale {
namespace impl_std {

// A C library locale, owned.
class c_locale {
 public:
  // Throws std::runtime_error when the C library has no locale `name`.
  explicit c_locale(const std::string& name);
  c_locale(const c_locale&) = delete;
  c_locale& operator=(const c_locale&) = delete;
  ~c_locale();

  locale_t get() const { return handle_; }

 private:
  locale_t handle_;
};

// The text of "%<modifier><format>" (no modifier when it is 0) for `tm` in `loc`; false when
// it would be longer than any date could sensibly be (64 Ki characters).
bool time_text(const c_locale& loc, const std::tm& tm, char format, char modifier,
               std::string& text);
bool time_text(const c_locale& loc, const std::tm& tm, char format, char modifier,
               std::wstring& text);

}  // namespace impl_std
}  // namespace locale
}  // namespace quarn

#endif
