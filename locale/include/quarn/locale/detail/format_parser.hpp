// One formatting operation's view of a stream: applies the options of one format placeholder
// ("number", "date=long", "w=10", "locale=de_DE" ...) and puts the stream back afterwards.
//
//   quarn::locale::detail::format_parser parser(out, &out, imbue_stream);
//   parser.set_one_flag("1", "");
//   parser.set_one_flag("number", "hex");
//   out << value;
//   parser.restore();
#ifndef QUARN_LOCALE_DETAIL_FORMAT_PARSER_HPP
#define QUARN_LOCALE_DETAIL_FORMAT_PARSER_HPP

#include <ios>
#include <locale>
#include <memory>
#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {
namespace detail {

class QUARN_LOCALE_DECL format_parser {
 public:
  // Width and precision taken from a format string are clamped to this: a placeholder must not
  // make the stream pad or print gigabytes.
  static constexpr std::streamsize max_width = 4096;

  // `imbue(user, locale)` is called to change the stream's locale (the option "locale", and
  // restore() after it).
  format_parser(std::ios_base& ios, void* user, void (*imbue)(void*, const std::locale&));
  format_parser(const format_parser&) = delete;
  format_parser& operator=(const format_parser&) = delete;
  ~format_parser();

  // Applies one option; unknown keys and values change nothing.
  void set_one_flag(const std::string& key, const std::string& value);
  // The argument index a numeric key selected, or -1.
  int get_position() const;
  void imbue(const std::locale& loc);
  // Puts back the stream's state as it was at construction, with width 0.
  void restore();

 private:
  struct data;
  std::ios_base& ios_;
  std::unique_ptr<data> d;
};

}  // namespace detail
}  // namespace locale
}  // namespace quarn

#endif
