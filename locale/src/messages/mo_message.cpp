// The catalog facet: one catalog per domain, each either the MO file itself (narrow text that
// needs no conversion, looked up through the file's own hash table) or a table of converted
// messages.
#include <map>
#include <memory>
#include <optional>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/gnu_gettext.hpp>
#include <quarn/locale/util.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "encoding/transliteration_scope.hpp"
#include "messages/catalog_file.hpp"
#include "messages/catalog_header.hpp"
#include "messages/catalog_text.hpp"
#include "messages/message_table.hpp"
#include "messages/mo_file.hpp"
#include "std/locale_name_safety.hpp"

namespace quarn {
namespace locale {
namespace gnu_gettext {
namespace {

bool is_plain_ascii(core::string_view text) {
  for (const char c : text)
    if (c < 0x01 || c > 0x7E) return false;
  return true;
}

bool has_plain_keys(const mo_file& file) {
  for (std::uint32_t i = 0; i < file.size(); ++i)
    if (!is_plain_ascii(file.key(i))) return false;
  return true;
}

// A domain name becomes a file name: it must stay one.
bool is_file_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.find("..") == std::string::npos;
}

// The C (or POSIX) locale shows the program's own text, as in GNU gettext: it has no catalogs.
// "C.UTF-8" is a locale of its own.
bool translates_nothing(const messages_info& info) {
  const std::string encoding = util::normalize_encoding(info.encoding);
  return (info.language == "C" || info.language == "POSIX") &&
         (encoding.empty() || encoding == "usascii");
}

// The C library's name of the locale whose character tables transliterate its translations;
// "C" for a name that could lead anywhere but to a locale.
std::string ctype_locale_name(const messages_info& info) {
  for (const std::string* part : {&info.language, &info.country, &info.encoding, &info.variant})
    if (!impl_std::is_plain_part(*part)) return "C";
  std::string name = info.language;
  if (!info.country.empty()) name += "_" + info.country;
  if (!info.encoding.empty()) name += "." + info.encoding;
  if (!info.variant.empty()) name += "@" + info.variant;
  return name;
}

template <class CharType>
struct catalog {
  std::unique_ptr<mo_file> file;  // direct: the file's own text and hash table
  message_table<CharType> table;  // converted
  plural_forms plural;
  std::string key_encoding;
  bool convert_keys = false;

  // The whole translation (its forms separated by NULs), data() null when absent.
  core::basic_string_view<CharType> find(const CharType* context, const CharType* id) const {
    if (file) {
      if constexpr (std::is_same<CharType, char>::value) return file->find(context, id);
    }
    return table.find(context, id);
  }
};

// Fills `target` from the catalog image `bytes`; false when the catalog cannot serve this
// locale, so that the next folder is tried: its charset is one the platform cannot convert,
// or its strings overlap beyond the size of the file. Text that cannot be converted leaves
// its message out. `ctype_name` names the locale whose tables transliterate.
template <class CharType>
bool load_catalog(catalog<CharType>& target, std::vector<char> bytes,
                  const std::string& locale_encoding, const std::string& ctype_name) {
  const std::size_t image_size = bytes.size();
  auto file = std::make_unique<mo_file>(std::move(bytes));
  const core::string_view header_text = file->header();
  const std::string header(header_text.data(), header_text.size());
  const std::string charset = header_value(header, "charset=", " \r\n;");
  // An empty catalog has no header and needs no charset.
  if (file->size() != 0 && charset.empty())
    throw std::runtime_error("Invalid mo-format, encoding is not specified");
  plural_forms plural(header);

  if (file->size() == 0) {
    target.plural = std::move(plural);
    return true;
  }
  if (std::is_same<CharType, char>::value && file->has_hash() &&
      same_encoding(charset, locale_encoding)) {
    if (same_encoding(charset, target.key_encoding) || has_plain_keys(*file)) {
      target.file = std::move(file);
      target.plural = std::move(plural);
      return true;
    }
  }

  std::unique_ptr<catalog_converters<CharType>> converters;
  try {
    converters = std::make_unique<catalog_converters<CharType>>(charset, target.key_encoding,
                                                                locale_encoding);
  } catch (const conv::invalid_charset_error&) {
    return false;
  }
  string_pool<CharType> keys(image_size);
  string_pool<CharType> values(image_size);
  for (std::uint32_t i = 0; i < file->size(); ++i)
    if (!keys.add(file->key(i)) || !values.add(file->value(i))) return false;

  message_table<CharType> table;
  table.reserve(file->size());
  {
    std::optional<conv::impl::transliteration_scope> tables;
    if (converters->values.converts()) tables.emplace(ctype_name);
    for (std::uint32_t i = 0; i < file->size(); ++i) {
      typename message_table<CharType>::piece key;
      typename message_table<CharType>::piece translation;
      if (keys.find(file->key(i), converters->keys, table, key) &&
          values.find(file->value(i), converters->values, table, translation))
        table.insert(key, translation);
    }
  }
  target.table = std::move(table);
  target.plural = std::move(plural);
  return true;
}

template <class CharType>
class mo_message final : public message_format<CharType> {
 public:
  using string_type = std::basic_string<CharType>;
  using count_type = typename message_format<CharType>::count_type;

  explicit mo_message(const messages_info& info)
      : catalogs_(info.domains.size()),
        locale_encoding_(info.encoding),
        ctype_name_(ctype_locale_name(info)) {
    const std::vector<std::string> folders =
        translates_nothing(info) ? std::vector<std::string>() : info.get_catalog_paths();
    for (std::size_t i = 0; i < info.domains.size(); ++i) {
      const messages_info::domain& domain = info.domains[i];
      const auto named = domains_.find(domain.name);
      if (named == domains_.end())
        domains_.emplace(domain.name, static_cast<int>(i));
      else
        named->second = static_cast<int>(i);
      catalog<CharType>& target = catalogs_[i];
      target.key_encoding = domain.encoding;
      target.convert_keys = !same_encoding(domain.encoding, locale_encoding_);
      if (!is_file_name(domain.name)) continue;
      for (const std::string& folder : folders) {
        const std::string file_name = folder + "/" + domain.name + ".mo";
        std::vector<char> bytes = info.callback ? info.callback(file_name, locale_encoding_)
                                                : read_catalog_file(file_name);
        if (!bytes.empty() && load_catalog(target, std::move(bytes), locale_encoding_, ctype_name_))
          break;
      }
    }
  }

  const CharType* get(int domain_id, const CharType* context, const CharType* id) const override {
    const core::basic_string_view<CharType> found = find(domain_id, context, id);
    if (found.data() == nullptr || found.size() == 0 || found.data()[0] == CharType()) return nullptr;
    return found.data();
  }

  const CharType* get(int domain_id, const CharType* context, const CharType* single_id,
                      count_type n) const override {
    const core::basic_string_view<CharType> found = find(domain_id, context, single_id);
    if (found.data() == nullptr) return nullptr;
    // Each form ends with a NUL, the last one just past the view. A form that the translation
    // lacks shows the first, as in GNU gettext.
    const CharType* cursor = found.data();
    const CharType* const end = found.data() + found.size();
    for (unsigned long long form = catalogs_[static_cast<std::size_t>(domain_id)].plural.index(n);
         form > 0; --form) {
      const CharType* const nul =
          std::char_traits<CharType>::find(cursor, static_cast<std::size_t>(end - cursor), CharType());
      if (nul == nullptr) {
        cursor = found.data();
        break;
      }
      cursor = nul + 1;
    }
    if (*cursor == CharType()) return nullptr;
    return cursor;
  }

  int domain(const std::string& name) const override {
    const auto found = domains_.find(name);
    return found == domains_.end() ? -1 : found->second;
  }

  const CharType* convert(const CharType* msg, string_type& buffer) const override {
    return convert(0, msg, buffer);
  }

  const CharType* convert(int domain_id, const CharType* msg, string_type& buffer) const override {
    if constexpr (std::is_same<CharType, char>::value) {
      if (domain_id < 0 || static_cast<std::size_t>(domain_id) >= catalogs_.size()) return msg;
      const catalog<CharType>& source = catalogs_[static_cast<std::size_t>(domain_id)];
      if (!source.convert_keys || is_plain_ascii(msg)) return msg;
      // Shown like a translation; only what is not text in the sources' charset is left out,
      // as the source text is all there is to show.
      try {
        const conv::impl::transliteration_scope tables(ctype_name_);
        text_converter<char> shown = shown_text_converter(
            locale_encoding_, source.key_encoding,
            conv::impl::rules_for(conv::method_skip,
                                  conv::impl::code_unit_size(source.key_encoding)));
        if (!shown.convert(msg, buffer)) return msg;
      } catch (const conv::invalid_charset_error&) {
        return msg;
      }
      return buffer.c_str();
    } else {
      static_cast<void>(domain_id);
      static_cast<void>(buffer);
      return msg;
    }
  }

 private:
  core::basic_string_view<CharType> find(int domain_id, const CharType* context,
                                         const CharType* id) const {
    if (id == nullptr || domain_id < 0 || static_cast<std::size_t>(domain_id) >= catalogs_.size())
      return core::basic_string_view<CharType>();
    return catalogs_[static_cast<std::size_t>(domain_id)].find(context, id);
  }

  std::vector<catalog<CharType>> catalogs_;
  std::map<std::string, int> domains_;
  std::string locale_encoding_;
  // The C library's locale whose character tables transliterate.
  std::string ctype_name_;
};

}  // namespace

template <>
message_format<char>* create_messages_facet<char>(const messages_info& info) {
  return new mo_message<char>(info);
}

template <>
message_format<wchar_t>* create_messages_facet<wchar_t>(const messages_info& info) {
  return new mo_message<wchar_t>(info);
}

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn
