// Messages with numbered placeholders, each shown by the options written inside it.
//
//   using quarn::locale::format;
//   std::cout << format("{1} paid {2,currency} on {3,date=long}") % name % 12.5 % std::time(nullptr);
//   std::string s = (format("{1,w=10,left}|{2,number=hex}") % "id" % 255).str(loc);
//   std::cout << format(translate("{1} file", "{1} files", n)) % n;   // translated pattern
//
// Placeholders: "{" N [, option]... "}", options are `key` or `key=value`; a value may be
// quoted with single quotes ('' stands for one quote), so it can hold ',' or '}'. "{{" and
// "}}" print a brace. The options are those of detail::format_parser::set_one_flag, plus
// `ftime=pattern` / `strftime=pattern` for an strftime pattern. Each placeholder starts from the
// stream's own state and leaves it as it was.
//
// The arguments are kept by reference: format an argument list within the statement that
// builds it. A placeholder without an argument of that number prints nothing; a placeholder
// without its closing '}' ends the output. Unknown options are ignored.
//
// One call writes at most 16 characters per character of the pattern and of each argument's
// first output, plus 1 Mi characters (1,048,576); past that the stream gets badbit and the call
// throws std::length_error, so that a pattern from outside cannot fill the memory.
#ifndef QUARN_LOCALE_FORMAT_HPP
#define QUARN_LOCALE_FORMAT_HPP

#include <cstddef>
#include <locale>
#include <ostream>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/message.hpp>
#include <quarn/locale/visibility.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace quarn {
namespace locale {
namespace detail {

// One argument: its address and how to print it.
template <class CharType>
struct format_argument {
  using stream_type = std::basic_ostream<CharType>;

  template <class Value>
  explicit format_argument(const Value& value) : object(&value), writer(&write<Value>) {}

  template <class Value>
  static void write(stream_type& out, const void* object) {
    out << *static_cast<const Value*>(object);
  }

  const void* object;
  void (*writer)(stream_type&, const void*);
};

// Writes `pattern` with its placeholders replaced to `out`.
template <class CharType>
void write_format(std::basic_ostream<CharType>& out, const CharType* pattern, std::size_t length,
                  const format_argument<CharType>* arguments, std::size_t count);
template <>
QUARN_LOCALE_DECL void write_format<char>(std::basic_ostream<char>& out, const char* pattern,
                                          std::size_t length,
                                          const format_argument<char>* arguments,
                                          std::size_t count);
template <>
QUARN_LOCALE_DECL void write_format<wchar_t>(std::basic_ostream<wchar_t>& out,
                                             const wchar_t* pattern, std::size_t length,
                                             const format_argument<wchar_t>* arguments,
                                             std::size_t count);

}  // namespace detail

template <class CharType>
class basic_format {
 public:
  using char_type = CharType;
  using string_type = std::basic_string<CharType>;
  using stream_type = std::basic_ostream<CharType>;

  explicit basic_format(string_type pattern) : pattern_(std::move(pattern)) {}
  explicit basic_format(const CharType* pattern) : pattern_(pattern) {}
  // The pattern is the message's translation in the locale and domain of the stream it is
  // written to: format(translate("{1} files")) % n.
  explicit basic_format(const basic_message<CharType>& pattern)
      : message_(pattern), translate_(true) {}

  // Adds the next argument, {1} first.
  template <class Value>
  basic_format& operator%(const Value& value) {
    arguments_.emplace_back(value);
    return *this;
  }

  // The text formatted with the facets of `loc`.
  string_type str(const std::locale& loc = std::locale()) const {
    std::basic_ostringstream<CharType> out;
    out.imbue(loc);
    write(out);
    return out.str();
  }

  void write(stream_type& out) const {
    if (!translate_) {
      detail::write_format(out, pattern_.data(), pattern_.size(), arguments_.data(),
                           arguments_.size());
      return;
    }
    string_type buffer;
    const CharType* pattern = message_.write(out.getloc(), ios_info::get(out).domain_id(), buffer);
    detail::write_format(out, pattern, std::char_traits<CharType>::length(pattern),
                         arguments_.data(), arguments_.size());
  }

 private:
  string_type pattern_;
  basic_message<CharType> message_;
  bool translate_ = false;
  std::vector<detail::format_argument<CharType>> arguments_;
};

template <class CharType>
std::basic_ostream<CharType>& operator<<(std::basic_ostream<CharType>& out,
                                         const basic_format<CharType>& message) {
  message.write(out);
  return out;
}

using format = basic_format<char>;
using wformat = basic_format<wchar_t>;

}  // namespace locale
}  // namespace quarn

#endif
