// The information facet over a parsed locale name.
#include <quarn/locale/info.hpp>
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>

#include "util/info_facet.hpp"

namespace quarn {
namespace locale {

info::~info() = default;

namespace util {
namespace {

// The name is parsed once, in the constructor, and the const queries only read the stored result,
// so every answer stays the same for the life of the facet.
class simple_info final : public info {
 public:
  // The result of parse is ignored, so a malformed name still makes a facet: "de_DE." reports
  // language "de" and country "DE", and its encoding stays at the default "US-ASCII".
  simple_info(const std::string& name, bool platform_fallback)
      : name_(name), platform_fallback_(platform_fallback) {
    // A name that does not parse keeps what parsed before the failing part.
    data_.parse(name);
  }

 protected:
  std::string string_property(string_properties v) const override {
    switch (v) {
      case prop_language:
        return data_.language();
      case prop_country:
        return data_.country();
      case prop_variant:
        return data_.variant();
      case prop_encoding:
        return data_.encoding();
      case prop_name:
        // The name comes back exactly as given, while the parsed parts have their case adjusted:
        // "DE_de" keeps that name but reports "de" and "DE".
        return name_;
    }
    return std::string();
  }

  int integer_property(integer_properties v) const override {
    switch (v) {
      case prop_utf8:
        return data_.is_utf8() ? 1 : 0;
      case prop_platform_fallback:
        return platform_fallback_ ? 1 : 0;
    }
    return 0;
  }

 private:
  locale_data data_;
  std::string name_;
  bool platform_fallback_;
};

}  // namespace

std::locale create_info(const std::locale& base, const std::string& name) {
  return create_info(base, name, false);
}

std::locale create_info(const std::locale& base, const std::string& name,
                        bool platform_fallback) {
  // simple_info inherits its id from info, so the new facet takes the slot of info and replaces
  // one that `base` may already have there.
  return std::locale(base, new simple_info(name, platform_fallback));
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
