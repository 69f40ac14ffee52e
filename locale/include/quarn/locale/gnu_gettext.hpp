// Message catalogs in the GNU gettext MO format: where they are found for a locale, the facet
// that reads them, and the compiler of their "plural=" expressions.
//
//   quarn::locale::gnu_gettext::messages_info info;
//   info.language = "de";
//   info.country = "AT";
//   info.encoding = "UTF-8";
//   info.paths.push_back("/usr/share/locale");
//   info.domains.emplace_back("app");          // "app/ISO-8859-1": sources written in Latin-1
//   std::locale loc(std::locale::classic(),
//                   quarn::locale::gnu_gettext::create_messages_facet<char>(info));
//
// Applications normally let the generator do this (generator::add_messages_domain and
// add_messages_path) and use <quarn/locale/message.hpp>.
#ifndef QUARN_LOCALE_GNU_GETTEXT_HPP
#define QUARN_LOCALE_GNU_GETTEXT_HPP

#include <functional>
#include <memory>
#include <quarn/locale/message.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>
#include <vector>

namespace quarn {
namespace locale {
namespace gnu_gettext {

struct QUARN_LOCALE_DECL messages_info {
  // A message domain and the encoding of the identifiers the program's sources use for it.
  struct QUARN_LOCALE_DECL domain {
    std::string name;
    std::string encoding;
    domain();
    // "name/encoding"; without '/' the encoding is "UTF-8".
    explicit domain(const std::string& option);
    bool operator==(const domain& other) const { return name == other.name; }
    bool operator!=(const domain& other) const { return !(*this == other); }
  };
  using domains_type = std::vector<domain>;
  // Returns the bytes of the catalog file `file_name` as they would be on disk, or nothing when
  // there is no such catalog; `encoding` is the locale's, for information.
  using callback_type =
      std::function<std::vector<char>(const std::string& file_name, const std::string& encoding)>;

  messages_info();

  std::string language;
  std::string country;
  std::string variant;
  std::string encoding;
  std::string category_folder;
  domains_type domains;
  std::vector<std::string> paths;
  callback_type callback;

  // "de_AT@euro", "de@euro", "de_AT", "de": most specific first. Empty when the language is
  // empty, or when the language, country or variant holds anything but letters, digits, '_'
  // and '-' (such a name never becomes a path).
  std::vector<std::string> get_lang_folders() const;
  // path/folder/category_folder for every folder, then every path.
  std::vector<std::string> get_catalog_paths() const;
};

// A facet over the catalogs of `info`, owned by the caller until a locale holds it. Throws
// std::runtime_error for a catalog file that exists but is malformed.
template <class CharType>
message_format<CharType>* create_messages_facet(const messages_info& info);
template <>
QUARN_LOCALE_DECL message_format<char>* create_messages_facet<char>(const messages_info& info);
template <>
QUARN_LOCALE_DECL message_format<wchar_t>* create_messages_facet<wchar_t>(
    const messages_info& info);

namespace lambda {

// A compiled "plural=" expression: the form index for a count. It computes as GNU gettext does,
// in unsigned 64-bit arithmetic (a negative n is 2^64 + n); the result's bits come back as a
// long long. Division and remainder by zero give 0.
struct QUARN_LOCALE_DECL expr {
  virtual ~expr();
  virtual long long operator()(long long n) const = 0;
};

using plural_ptr = std::unique_ptr<expr>;

// The tree of `expression` (C syntax over n: ?: || && == != < > <= >= + - * / % ! and unary -,
// which GNU gettext does not accept), or null when the text is not one whole valid expression
// or nests too deeply. Never throws for malformed text.
QUARN_LOCALE_DECL plural_ptr compile(const char* expression);

}  // namespace lambda
}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn

#endif
