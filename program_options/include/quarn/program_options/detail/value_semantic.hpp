// The validators that turn tokens into values, and the members of typed_value.
//
// A typed_value<T> calls validate(store, tokens, (T*)nullptr, 0). Overloads here cover bool,
// strings, vectors, every arithmetic type and types with an input operator; an application can
// add its own overload for its type in its type's namespace.
#ifndef QUARN_PROGRAM_OPTIONS_DETAIL_VALUE_SEMANTIC_HPP
#define QUARN_PROGRAM_OPTIONS_DETAIL_VALUE_SEMANTIC_HPP

#include <quarn/program_options/detail/convert.hpp>
#include <quarn/throw_exception.hpp>

#include <charconv>
#include <cstdint>
#include <istream>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarn {
namespace program_options {

namespace validators {

// Throws multiple_occurrences when value already holds something.
QUARN_PROGRAM_OPTIONS_DECL void check_first_occurrence(const any& value);

// The only token; none gives "" when allow_empty is set. Too many or too few tokens throw
// validation_error (too_many_values, value_required).
template <class charT>
std::basic_string<charT> single_string(const std::vector<std::basic_string<charT>>& tokens,
                                       bool allow_empty = false) {
  if (tokens.size() > 1) throw_wrapped(validation_error(validation_error::too_many_values));
  if (tokens.size() == 1) return tokens.front();
  if (!allow_empty) throw_wrapped(validation_error(validation_error::value_required));
  return {};
}

}  // namespace validators

// "1", "on", "yes", "true" or an empty token give true; "0", "off", "no", "false" give false
// (letters in any case).
QUARN_PROGRAM_OPTIONS_DECL void validate(any& v, const std::vector<std::string>& tokens, bool*,
                                         int);
QUARN_PROGRAM_OPTIONS_DECL void validate(any& v, const std::vector<std::wstring>& tokens, bool*,
                                         int);
QUARN_PROGRAM_OPTIONS_DECL void validate(any& v, const std::vector<std::string>& tokens,
                                         std::string*, int);
// Wide tokens for a std::string target: stores the token as a std::wstring.
QUARN_PROGRAM_OPTIONS_DECL void validate(any& v, const std::vector<std::wstring>& tokens,
                                         std::string*, int);

inline void validate(any& v, const std::vector<std::wstring>& tokens, std::wstring*, int) {
  validators::check_first_occurrence(v);
  v = any(validators::single_string(tokens));
}

namespace detail {

template <class T>
constexpr bool is_character_v =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t>;

template <class T, class charT, class = void>
struct is_extractable : std::false_type {};
template <class T, class charT>
struct is_extractable<T, charT,
                      std::void_t<decltype(std::declval<std::basic_istream<charT>&>() >>
                                           std::declval<T&>())>> : std::true_type {};

template <class T, class = void>
struct is_insertable : std::false_type {};
template <class T>
struct is_insertable<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

template <class T>
constexpr bool always_false_v = false;

// A whole number or floating-point number in range and nothing else; a leading "+" is allowed.
template <class T>
bool parse_number(const std::string& text, T& out) {
  const char* first = text.data();
  const char* const last = first + text.size();
  if (last - first > 1 && *first == '+' && first[1] != '-') ++first;
  std::from_chars_result r;
  if constexpr (std::is_integral_v<T>) {
    r = std::from_chars(first, last, out);
  } else {
    r = std::from_chars(first, last, out, std::chars_format::general);
  }
  return r.ec == std::errc() && r.ptr == last;
}

// One character: a single byte for char, a single code point for the wide types.
template <class T, class charT>
T parse_character(const std::basic_string<charT>& token) {
  if constexpr (std::is_same_v<T, char>) {
    const std::string narrow = to_internal(token);
    if (narrow.size() != 1) throw_wrapped(invalid_option_value(token));
    return narrow[0];
  } else {
    std::wstring wide;
    if constexpr (std::is_same_v<charT, wchar_t>) {
      wide = token;
    } else {
      try {
        wide = from_utf8(token);
      } catch (const std::logic_error&) {
        throw_wrapped(invalid_option_value(token));
      }
    }
    if (wide.size() != 1 ||
        static_cast<std::uint32_t>(wide[0]) > static_cast<std::uint32_t>(std::numeric_limits<T>::max()))
      throw_wrapped(invalid_option_value(token));
    return static_cast<T>(wide[0]);
  }
}

template <class T, class charT>
T parse_value(const std::basic_string<charT>& token) {
  if constexpr (is_character_v<T>) {
    return parse_character<T>(token);
  } else if constexpr (std::is_arithmetic_v<T>) {
    T result{};
    if (!parse_number(to_internal(token), result)) throw_wrapped(invalid_option_value(token));
    return result;
  } else if constexpr (is_extractable<T, charT>::value) {
    std::basic_istringstream<charT> in(token);
    T result{};
    // The whole token must be read: "3 apples" is not a 3.
    if (!(in >> result) || in.get() != std::char_traits<charT>::eof())
      throw_wrapped(invalid_option_value(token));
    return result;
  } else {
    static_assert(always_false_v<T>, "no validate() overload and no input operator for T");
  }
}

// How a default or implicit value is shown in help.
template <class T>
std::string value_text(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "1" : "0";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, v);
  } else if constexpr (std::is_arithmetic_v<T> && !is_character_v<T>) {
    // Shortest text that reads back as the same value.
    char buffer[128];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
  } else if constexpr (std::is_same_v<T, std::wstring>) {
    return to_utf8(v);
  } else if constexpr (is_insertable<T>::value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
  } else {
    static_assert(always_false_v<T>, "no output operator for T: use default_value(v, text)");
  }
}

}  // namespace detail

// Any arithmetic type, or a type with an input operator.
template <class T, class charT>
void validate(any& v, const std::vector<std::basic_string<charT>>& tokens, T*, long) {
  validators::check_first_occurrence(v);
  v = any(detail::parse_value<T>(validators::single_string(tokens)));
}

// Every token becomes one element; later tokens and later sources append.
template <class T, class charT>
void validate(any& v, const std::vector<std::basic_string<charT>>& tokens, std::vector<T>*, int) {
  if (!v.has_value()) v = std::vector<T>();
  std::vector<T>* values = any_cast<std::vector<T>>(&v);
  if (!values) throw_wrapped(validation_error(validation_error::option_not_valid));
  for (const std::basic_string<charT>& token : tokens) {
    any element;
    validate(element, std::vector<std::basic_string<charT>>(1, token), static_cast<T*>(nullptr), 0);
    // An element validator may store another type (wide text for a std::string element).
    const T* value = any_cast<T>(&element);
    if (!value) throw_wrapped(validation_error(validation_error::option_not_valid));
    values->push_back(*value);
  }
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::default_value(const T& v) {
  m_default_value = v;
  m_default_value_as_text = detail::value_text(v);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::default_value(const T& v, const std::string& text) {
  m_default_value = v;
  m_default_value_as_text = text;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::implicit_value(const T& v) {
  m_implicit_value = v;
  m_implicit_value_as_text = detail::value_text(v);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::implicit_value(const T& v, const std::string& text) {
  m_implicit_value = v;
  m_implicit_value_as_text = text;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::value_name(const std::string& name) {
  m_value_name = name;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::notifier(function<void(const T&)> f) {
  m_notifier = std::move(f);
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::composing() {
  m_composing = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::multitoken() {
  m_multitoken = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::zero_tokens() {
  m_zero_tokens = true;
  return this;
}

template <class T, class charT>
typed_value<T, charT>* typed_value<T, charT>::required() {
  m_required = true;
  return this;
}

template <class T, class charT>
std::string typed_value<T, charT>::name() const {
  const std::string& var = m_value_name.empty() ? detail::arg : m_value_name;
  const bool shows_default = m_default_value.has_value() && !m_default_value_as_text.empty();
  if (m_implicit_value.has_value() && !m_implicit_value_as_text.empty()) {
    std::string text = "[=" + var + "(=" + m_implicit_value_as_text + ")]";
    if (shows_default) text += " (=" + m_default_value_as_text + ")";
    return text;
  }
  if (shows_default) return var + " (=" + m_default_value_as_text + ")";
  return var;
}

template <class T, class charT>
unsigned typed_value<T, charT>::min_tokens() const {
  return m_zero_tokens || m_implicit_value.has_value() ? 0 : 1;
}

template <class T, class charT>
unsigned typed_value<T, charT>::max_tokens() const {
  if (m_multitoken) return std::numeric_limits<unsigned>::max();
  return m_zero_tokens ? 0 : 1;
}

template <class T, class charT>
bool typed_value<T, charT>::store_default(any& value_store) const {
  if (!m_default_value.has_value()) return false;
  value_store = m_default_value;
  return true;
}

template <class T, class charT>
void typed_value<T, charT>::notify(const any& value_store) const {
  const T* value = any_cast<T>(&value_store);
  if (!value) throw_wrapped(validation_error(validation_error::option_not_valid));
  if (m_store_to) *m_store_to = *value;
  if (m_notifier) m_notifier(*value);
}

template <class T, class charT>
void typed_value<T, charT>::xparse(any& value_store,
                                   const std::vector<std::basic_string<charT>>& new_tokens) const {
  if (new_tokens.empty() && m_implicit_value.has_value()) {
    value_store = m_implicit_value;
  } else {
    validate(value_store, new_tokens, static_cast<T*>(nullptr), 0);
  }
}

extern template class typed_value<bool, char>;

}  // namespace program_options
}  // namespace quarn

#endif
