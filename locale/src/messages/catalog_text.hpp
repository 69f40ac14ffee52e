// The text of a catalog that cannot be used as it is: identifiers converted to the encoding of
// the program's sources (narrow) or to UTF-32 (wide), translations to the locale's encoding or
// to UTF-32, each distinct string of the file once.
#ifndef QUARN_LOCALE_SRC_MESSAGES_CATALOG_TEXT_HPP
#define QUARN_LOCALE_SRC_MESSAGES_CATALOG_TEXT_HPP

#include <cstddef>
#include <functional>
#include <quarn/core/string_view.hpp>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/util.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "encoding/iconv_descriptor.hpp"
#include "messages/message_table.hpp"

namespace quarn {
namespace locale {
namespace gnu_gettext {

inline bool same_encoding(const std::string& a, const std::string& b) {
  return util::normalize_encoding(a) == util::normalize_encoding(b);
}

// Text of the catalog's charset in one other encoding, or copied where it needs no conversion.
template <class CharOut>
class text_converter {
 public:
  // Copies narrow text unchanged.
  text_converter() = default;
  // Converts from `from` to `to` with `rules`; `suffix` as for open_iconv. Throws
  // invalid_charset_error when iconv knows neither charset pair.
  text_converter(const std::string& to, const std::string& from, const char* suffix,
                 const conv::impl::conversion_rules& rules)
      : cd_(conv::impl::open_iconv(to, from, suffix)), rules_(rules), converts_(true) {
    if (!cd_.is_open()) throw conv::invalid_charset_error(from + " or " + to);
  }

  bool converts() const { return converts_; }

  // The text of `source` in `out`; false when it cannot be converted.
  bool convert(core::string_view source, std::basic_string<CharOut>& out) {
    if constexpr (std::is_same<CharOut, char>::value) {
      if (!converts_) {
        out.assign(source.data(), source.size());
        return true;
      }
    }
    try {
      out = conv::impl::iconv_convert<char, CharOut>(cd_, source.data(),
                                                     source.data() + source.size(), rules_);
    } catch (const conv::conversion_error&) {
      return false;
    }
    return true;
  }

 private:
  conv::impl::iconv_descriptor cd_;
  conv::impl::conversion_rules rules_;
  bool converts_ = false;
};

// All of a text or nothing; substitutions that iconv makes (transliterations) are accepted.
inline conv::impl::conversion_rules whole_text_rules() {
  conv::impl::conversion_rules rules;
  rules.accept_substitutions = true;
  return rules;
}

// Text in `from` as a locale whose charset is `locale_encoding` shows it: what the charset lacks
// is transliterated as the C library does ("…" becomes "..."), with the character tables that a
// transliteration_scope makes current while it converts; `rules` say what becomes of text that
// still cannot be written. Translations and untranslated source text both go this way.
inline text_converter<char> shown_text_converter(const std::string& locale_encoding,
                                                 const std::string& from,
                                                 const conv::impl::conversion_rules& rules) {
  return text_converter<char>(locale_encoding, from, "//TRANSLIT", rules);
}

// The two conversions of a catalog in `charset`.
template <class CharType>
struct catalog_converters;

// Identifiers are matched against the program's source text: what they hold that the sources'
// encoding cannot is dropped. Translations are shown: what the locale's encoding lacks is
// transliterated as the C library does ("…" becomes "..."), and a translation that still
// cannot be written is not used, as in GNU gettext.
template <>
struct catalog_converters<char> {
  catalog_converters(const std::string& charset, const std::string& key_encoding,
                     const std::string& locale_encoding) {
    if (!same_encoding(charset, key_encoding))
      keys = text_converter<char>(key_encoding, charset, "//IGNORE",
                                  conv::impl::rules_for(conv::method_skip,
                                                        conv::impl::code_unit_size(charset)));
    if (!same_encoding(charset, locale_encoding))
      values = shown_text_converter(locale_encoding, charset, whole_text_rules());
  }
  text_converter<char> keys;
  text_converter<char> values;
};

// Everything has a place in UTF-32; text that is not valid in the catalog's charset leaves its
// message out.
template <>
struct catalog_converters<wchar_t> {
  catalog_converters(const std::string& charset, const std::string&, const std::string&)
      : keys(conv::impl::utf32_name(), charset, "", whole_text_rules()),
        values(conv::impl::utf32_name(), charset, "", whole_text_rules()) {}
  text_converter<wchar_t> keys;
  text_converter<wchar_t> values;
};

// The distinct strings of one kind in a file (identifiers, or translations), each converted at
// most once: entries that share a string, at the same place with the same length, share its
// converted text. A file whose distinct strings add up to more than the file itself has strings
// that overlap, which no tool writes; counting them bounds the converted text by the file.
template <class CharType>
class string_pool {
 public:
  using piece = typename message_table<CharType>::piece;

  explicit string_pool(std::size_t limit) : limit_(limit) {}

  // Takes in `text`, a string of the file; false once the distinct strings exceed the limit.
  bool add(core::string_view text) {
    if (strings_.emplace(place(text), converted()).second) total_ += text.size();
    return total_ <= limit_;
  }

  // Where the converted `text` (taken in before) is in `table`; converts it on first use.
  // False when it cannot be converted.
  bool find(core::string_view text, text_converter<CharType>& converter,
            message_table<CharType>& table, piece& where) {
    converted& c = strings_[place(text)];
    if (!c.tried) {
      c.tried = true;
      std::basic_string<CharType> out;
      c.ok = converter.convert(text, out);
      if (c.ok) c.where = table.add_text(out);
    }
    where = c.where;
    return c.ok;
  }

 private:
  using key = std::pair<const char*, std::size_t>;
  struct key_hash {
    std::size_t operator()(const key& k) const {
      return std::hash<const void*>()(k.first) ^ (k.second * 0x9E3779B97F4A7C15ull);
    }
  };
  struct converted {
    bool tried = false;
    bool ok = false;
    piece where;
  };
  static key place(core::string_view text) { return key(text.data(), text.size()); }

  std::unordered_map<key, converted, key_hash> strings_;
  std::size_t limit_;
  std::size_t total_ = 0;
};

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn

#endif
