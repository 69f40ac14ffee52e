// The information facet over a parsed locale name.
#include <quarn/locale/info.hpp>
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>

namespace quarn {
namespace locale {

info::~info() = default;

namespace util {
namespace {

class simple_info final : public info {
 public:
  explicit simple_info(const std::string& name) : name_(name) {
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
        return name_;
    }
    return std::string();
  }

  int integer_property(integer_properties v) const override {
    return v == prop_utf8 && data_.is_utf8() ? 1 : 0;
  }

 private:
  locale_data data_;
  std::string name_;
};

}  // namespace

std::locale create_info(const std::locale& base, const std::string& name) {
  return std::locale(base, new simple_info(name));
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
