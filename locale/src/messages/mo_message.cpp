// The catalog facet: one catalog per domain, each either the MO file itself (narrow text that
// needs no conversion, looked up through the file's own hash table) or a table of converted
// messages.
#include <map>
#include <memory>
#include <quarn/locale/encoding.hpp>
#include <quarn/locale/gnu_gettext.hpp>
#include <quarn/locale/util.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "messages/catalog_file.hpp"
#include "messages/message_table.hpp"
#include "messages/mo_file.hpp"

namespace quarn {
namespace locale {
namespace gnu_gettext {
namespace {

bool same_encoding(const std::string& a, const std::string& b) {
  return util::normalize_encoding(a) == util::normalize_encoding(b);
}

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

// The value of `key` in the catalog header, up to the first of `stops`.
std::string header_value(const std::string& header, const char* key, const char* stops) {
  const std::size_t at = header.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t begin = at + std::char_traits<char>::length(key);
  return header.substr(begin, header.find_first_of(stops, begin) - begin);
}

template <class CharType>
struct catalog {
  std::unique_ptr<mo_file> file;  // direct: the file's own text and hash table
  message_table<CharType> table;  // converted
  lambda::plural_ptr plural;
  std::string key_encoding;
  bool convert_keys = false;

  // The whole translation (its forms separated by NULs), data() null when absent.
  core::basic_string_view<CharType> find(const CharType* context, const CharType* id) const {
    if (file) {
      if constexpr (std::is_same<CharType, char>::value) return file->find(context, id);
    }
    const std::basic_string<CharType>* found = table.find(context, id);
    if (found == nullptr) return core::basic_string_view<CharType>();
    return core::basic_string_view<CharType>(found->data(), found->size());
  }
};

// Text of the catalog's charset in the form the facet stores: identifiers in the key encoding
// (narrow) or UTF-32 (wide), translations in the locale's encoding or UTF-32.
template <class CharType>
class catalog_converter;

template <>
class catalog_converter<char> {
 public:
  catalog_converter(const std::string& charset, const std::string& key_encoding,
                    const std::string& locale_encoding) {
    if (!same_encoding(charset, key_encoding))
      keys_ = conv::detail::make_narrow_converter(charset, key_encoding, conv::method_skip);
    if (!same_encoding(charset, locale_encoding))
      values_ = conv::detail::make_narrow_converter(charset, locale_encoding, conv::method_skip);
  }
  std::string key(core::string_view text) { return convert(keys_.get(), text); }
  std::string value(core::string_view text) { return convert(values_.get(), text); }

 private:
  static std::string convert(conv::detail::narrow_converter* converter, core::string_view text) {
    if (converter == nullptr) return std::string(text.data(), text.size());
    return converter->convert(text.data(), text.data() + text.size());
  }
  std::unique_ptr<conv::detail::narrow_converter> keys_;
  std::unique_ptr<conv::detail::narrow_converter> values_;
};

template <>
class catalog_converter<wchar_t> {
 public:
  catalog_converter(const std::string& charset, const std::string&, const std::string&)
      : wide_(conv::detail::make_utf_encoder<wchar_t>(charset, conv::method_stop)) {}
  std::wstring key(core::string_view text) { return value(text); }
  std::wstring value(core::string_view text) {
    return wide_->convert(text.data(), text.data() + text.size());
  }

 private:
  std::unique_ptr<conv::detail::utf_encoder<wchar_t>> wide_;
};

// Fills `target` from the catalog image `bytes`; false when the catalog cannot serve this
// locale (its charset is one the platform cannot convert), so that the next folder is tried.
template <class CharType>
bool load_catalog(catalog<CharType>& target, std::vector<char> bytes,
                  const std::string& locale_encoding) {
  auto file = std::make_unique<mo_file>(std::move(bytes));
  const core::string_view header_text = file->header();
  const std::string header(header_text.data(), header_text.size());
  const std::string plural = header_value(header, "plural=", "\r\n;");
  const std::string charset = header_value(header, "charset=", " \r\n;");
  // An empty catalog has no header and needs no charset.
  if (file->size() != 0 && charset.empty())
    throw std::runtime_error("Invalid mo-format, encoding is not specified");
  lambda::plural_ptr expression = plural.empty() ? nullptr : lambda::compile(plural.c_str());

  if (file->size() == 0) {
    target.plural = std::move(expression);
    return true;
  }
  if (std::is_same<CharType, char>::value && file->has_hash() &&
      same_encoding(charset, locale_encoding)) {
    if (same_encoding(charset, target.key_encoding) || has_plain_keys(*file)) {
      target.file = std::move(file);
      target.plural = std::move(expression);
      return true;
    }
  }

  std::unique_ptr<catalog_converter<CharType>> converter;
  try {
    converter = std::make_unique<catalog_converter<CharType>>(charset, target.key_encoding,
                                                              locale_encoding);
  } catch (const conv::invalid_charset_error&) {
    return false;
  }
  message_table<CharType> table;
  table.reserve(file->size());
  for (std::uint32_t i = 0; i < file->size(); ++i) {
    const std::basic_string<CharType> key = converter->key(file->key(i));
    std::basic_string<CharType> translation = converter->value(file->value(i));
    const std::size_t separator = key.find(CharType(4));
    if (separator == std::basic_string<CharType>::npos) {
      table.insert(nullptr, key, std::move(translation));
    } else {
      const std::basic_string<CharType> context = key.substr(0, separator);
      table.insert(&context, key.substr(separator + 1), std::move(translation));
    }
  }
  target.table = std::move(table);
  target.plural = std::move(expression);
  return true;
}

template <class CharType>
class mo_message final : public message_format<CharType> {
 public:
  using string_type = std::basic_string<CharType>;
  using count_type = typename message_format<CharType>::count_type;

  explicit mo_message(const messages_info& info)
      : catalogs_(info.domains.size()), locale_encoding_(info.encoding) {
    const std::vector<std::string> folders = info.get_catalog_paths();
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
        if (!bytes.empty() && load_catalog(target, std::move(bytes), locale_encoding_)) break;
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
    const lambda::plural_ptr& plural = catalogs_[static_cast<std::size_t>(domain_id)].plural;
    long long form = plural ? (*plural)(n) : (n != 1 ? 1 : 0);
    // Each form ends with a NUL, the last one just past the view.
    const CharType* cursor = found.data();
    const CharType* end = found.data() + found.size();
    for (; form > 0; --form) {
      cursor = std::char_traits<CharType>::find(cursor, static_cast<std::size_t>(end - cursor),
                                                CharType());
      if (cursor == nullptr) return nullptr;
      ++cursor;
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
      try {
        buffer = conv::between(msg, locale_encoding_, source.key_encoding, conv::method_skip);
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
