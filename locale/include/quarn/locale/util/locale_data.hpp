// A locale name taken apart: language_Script_COUNTRY.ENCODING@variant.
//
//   quarn::locale::util::locale_data d("de_DE.iso-8859-15@EURO");
//   d.language();   // "de"
//   d.country();    // "DE"
//   d.encoding();   // "ISO-8859-15"
//   d.variant();    // "euro"
//   d.to_string();  // "de_DE.ISO-8859-15@euro"
#ifndef QUARN_LOCALE_UTIL_LOCALE_DATA_HPP
#define QUARN_LOCALE_UTIL_LOCALE_DATA_HPP

#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace util {

class QUARN_LOCALE_DECL locale_data {
 public:
  // The C locale: language "C", encoding "US-ASCII".
  locale_data();
  // Throws std::invalid_argument "Failed to parse locale name: <name>" if `name` does not parse.
  explicit locale_data(const std::string& name);

  const std::string& language() const { return language_; }
  const std::string& script() const { return script_; }
  const std::string& country() const { return country_; }
  const std::string& encoding() const { return encoding_; }
  const std::string& variant() const { return variant_; }
  bool is_utf8() const { return utf8_; }
  bool has_utf8_encoding() const { return utf8_; }

  // Sets the encoding (upper-casing ASCII letters if asked) and the UTF-8 flag.
  locale_data& encoding(std::string new_encoding, bool uppercase = true);

  void reset();
  // Resets, then parses; false if `name` is not a locale name (the fields parsed before the
  // failing part are kept).
  bool parse(const std::string& name);
  // The name in normal form; the default encoding US-ASCII is left out.
  std::string to_string() const;

 private:
  bool parse_from_lang(const std::string& input);
  bool parse_from_script(const std::string& input);
  bool parse_from_country(const std::string& input);
  bool parse_from_encoding(const std::string& input);
  bool parse_from_variant(const std::string& input);

  std::string language_;
  std::string script_;
  std::string country_;
  std::string encoding_;
  std::string variant_;
  bool utf8_;
};

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
