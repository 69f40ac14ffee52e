// What a generated locale was made from: its name and the parts of it.
//
//   std::locale loc = quarn::locale::generator()("de_DE.UTF-8");
//   const auto& info = std::use_facet<quarn::locale::info>(loc);
//   info.language();   // "de"
//   info.country();    // "DE"
//   info.encoding();   // "UTF-8"
//   info.utf8();       // true
//   info.platform_fallback();   // true when the C library has no such locale
#ifndef QUARN_LOCALE_INFO_HPP
#define QUARN_LOCALE_INFO_HPP

#include <cstddef>
#include <locale>
#include <quarn/locale/detail/facet_id.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {

class QUARN_LOCALE_DECL info : public std::locale::facet, public detail::facet_id<info> {
 public:
  enum string_properties {
    prop_language = 0,
    prop_country = 1,
    prop_variant = 2,
    prop_encoding = 3,
    prop_name = 4,
  };
  enum integer_properties { prop_utf8 = 0, prop_platform_fallback = 1 };

  explicit info(std::size_t refs = 0) : std::locale::facet(refs) {}
  ~info() override;

  std::string language() const { return string_property(prop_language); }
  std::string country() const { return string_property(prop_country); }
  std::string variant() const { return string_property(prop_variant); }
  std::string encoding() const { return string_property(prop_encoding); }
  // The name exactly as it was given.
  std::string name() const { return string_property(prop_name); }
  bool utf8() const { return integer_property(prop_utf8) != 0; }
  // True when the generator found no locale of this name (nor another spelling of it) in the
  // C library, so that numbers, money, dates, collation and case follow the "C" locale
  // (C.UTF-8 for a UTF-8 name). False for "C" and "POSIX" themselves, and when not known.
  bool platform_fallback() const { return integer_property(prop_platform_fallback) != 0; }

 protected:
  virtual std::string string_property(string_properties v) const = 0;
  virtual int integer_property(integer_properties v) const = 0;
};

}  // namespace locale
}  // namespace quarn

#endif
