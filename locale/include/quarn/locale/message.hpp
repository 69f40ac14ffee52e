// Translated messages: the catalog facet of a locale and the functions programs call.
//
//   quarn::locale::generator gen;
//   gen.add_messages_path("/usr/share/locale");
//   gen.add_messages_domain("app");
//   std::locale::global(gen("ru_RU.UTF-8"));
//   std::cout.imbue(std::locale());
//
//   using namespace quarn::locale;
//   std::cout << translate("Hello") << '\n';                          // "Привет"
//   std::cout << translate("One file", "Several files", n) << '\n';   // plural by the catalog
//   std::string open = pgettext("menu", "Open");                      // with a context
//   std::cout << as::domain("other") << translate("Quit");            // another domain
//
// A message without a translation shows its source text; a plural message without one follows
// the English rule (the singular for 1, the plural otherwise).
#ifndef QUARN_LOCALE_MESSAGE_HPP
#define QUARN_LOCALE_MESSAGE_HPP

#include <cstddef>
#include <locale>
#include <ostream>
#include <quarn/config/visibility.hpp>
#include <quarn/locale/detail/facet_id.hpp>
#include <quarn/locale/formatting.hpp>
#include <string>

namespace quarn {
namespace locale {

// The catalogs of a locale, installed by the generator for char and wchar_t.
template <class CharType>
class QUARN_SYMBOL_VISIBLE message_format : public std::locale::facet,
                                            public detail::facet_id<message_format<CharType>> {
 public:
  using char_type = CharType;
  using string_type = std::basic_string<CharType>;
  using count_type = long long;

  explicit message_format(std::size_t refs = 0) : std::locale::facet(refs) {}

  // The translation of `id` (with `context` when not null) in domain `domain_id`, or null.
  virtual const CharType* get(int domain_id, const CharType* context,
                              const CharType* id) const = 0;
  // The plural form for `n` of the message whose singular is `single_id`, or null.
  virtual const CharType* get(int domain_id, const CharType* context, const CharType* single_id,
                              count_type n) const = 0;
  // The id of the domain called `domain`, -1 if there is none.
  virtual int domain(const std::string& domain) const = 0;
  // An untranslated source text of the default domain in the locale's encoding: `msg` itself,
  // or the converted text stored in `buffer`.
  virtual const CharType* convert(const CharType* msg, string_type& buffer) const = 0;
  // The same for a source text of domain `domain_id`, whose sources may use another encoding.
  virtual const CharType* convert(int domain_id, const CharType* msg, string_type& buffer) const {
    static_cast<void>(domain_id);
    return convert(msg, buffer);
  }

 protected:
  ~message_format() override = default;
};

namespace detail {

// A piece of a message: a borrowed C string, or an owned copy of a string object.
template <class CharType>
class message_text {
 public:
  message_text() = default;
  explicit message_text(const CharType* text) : borrowed_(text) {}
  explicit message_text(const std::basic_string<CharType>& text) : owned_(text), owns_(true) {}

  const CharType* c_str() const { return owns_ ? owned_.c_str() : borrowed_; }

 private:
  const CharType* borrowed_ = nullptr;
  std::basic_string<CharType> owned_;
  bool owns_ = false;
};

}  // namespace detail

// A message to translate: what translate() returns. It is translated when written to a stream
// (with the stream's locale and domain) or when str() asks for it.
template <class CharType>
class basic_message {
 public:
  using char_type = CharType;
  using string_type = std::basic_string<CharType>;
  using facet_type = message_format<CharType>;
  using count_type = typename facet_type::count_type;

  basic_message() = default;
  explicit basic_message(const CharType* id) : id_(id) {}
  basic_message(const CharType* single, const CharType* plural, count_type n)
      : id_(single), plural_(plural), n_(n), has_plural_(true) {}
  basic_message(const CharType* context, const CharType* id) : context_(context), id_(id) {}
  basic_message(const CharType* context, const CharType* single, const CharType* plural,
                count_type n)
      : context_(context), id_(single), plural_(plural), n_(n), has_plural_(true) {}

  explicit basic_message(const string_type& id) : id_(id) {}
  basic_message(const string_type& single, const string_type& plural, count_type n)
      : id_(single), plural_(plural), n_(n), has_plural_(true) {}
  basic_message(const string_type& context, const string_type& id) : context_(context), id_(id) {}
  basic_message(const string_type& context, const string_type& single, const string_type& plural,
                count_type n)
      : context_(context), id_(single), plural_(plural), n_(n), has_plural_(true) {}

  // Translated with the global locale and the default domain.
  operator string_type() const { return str(); }
  string_type str() const { return str(std::locale(), 0); }
  string_type str(const std::locale& loc) const { return str(loc, 0); }
  string_type str(const std::locale& loc, const std::string& domain) const {
    return str(loc, std::has_facet<facet_type>(loc) ? std::use_facet<facet_type>(loc).domain(domain)
                                                    : -1);
  }
  string_type str(const std::locale& loc, int domain_id) const {
    string_type buffer;
    const CharType* text = write(loc, domain_id, buffer);
    if (text == buffer.c_str()) return buffer;
    return string_type(text);
  }

  // The translated text, pointing into the catalog, the message, or `buffer`.
  const CharType* write(const std::locale& loc, int domain_id, string_type& buffer) const {
    const CharType* fallback = id_.c_str();
    if (has_plural_ && n_ != 1) fallback = plural_.c_str();
    if (fallback == nullptr) return empty();
    if (!std::has_facet<facet_type>(loc)) return fallback;
    const facet_type& facet = std::use_facet<facet_type>(loc);
    const CharType* translated =
        has_plural_ ? facet.get(domain_id, context_.c_str(), id_.c_str(), n_)
                    : facet.get(domain_id, context_.c_str(), id_.c_str());
    if (translated != nullptr) return translated;
    return facet.convert(domain_id, fallback, buffer);
  }

 private:
  static const CharType* empty() {
    static const CharType nothing[1] = {CharType()};
    return nothing;
  }

  detail::message_text<CharType> context_;
  detail::message_text<CharType> id_;
  detail::message_text<CharType> plural_;
  count_type n_ = 0;
  bool has_plural_ = false;
};

using message = basic_message<char>;
using wmessage = basic_message<wchar_t>;

// Writes the translation with the stream's locale and domain (as::domain).
template <class CharType>
std::basic_ostream<CharType>& operator<<(std::basic_ostream<CharType>& out,
                                         const basic_message<CharType>& msg) {
  std::basic_string<CharType> buffer;
  out << msg.write(out.getloc(), ios_info::get(out).domain_id(), buffer);
  return out;
}

// translate(id), translate(single, plural, n), translate(context, id),
// translate(context, single, plural, n).
template <class CharType>
basic_message<CharType> translate(const CharType* id) {
  return basic_message<CharType>(id);
}
template <class CharType>
basic_message<CharType> translate(const CharType* single, const CharType* plural,
                                  long long n) {
  return basic_message<CharType>(single, plural, n);
}
template <class CharType>
basic_message<CharType> translate(const CharType* context, const CharType* id) {
  return basic_message<CharType>(context, id);
}
template <class CharType>
basic_message<CharType> translate(const CharType* context, const CharType* single,
                                  const CharType* plural, long long n) {
  return basic_message<CharType>(context, single, plural, n);
}
template <class CharType>
basic_message<CharType> translate(const std::basic_string<CharType>& id) {
  return basic_message<CharType>(id);
}
template <class CharType>
basic_message<CharType> translate(const std::basic_string<CharType>& single,
                                  const std::basic_string<CharType>& plural, long long n) {
  return basic_message<CharType>(single, plural, n);
}
template <class CharType>
basic_message<CharType> translate(const std::basic_string<CharType>& context,
                                  const std::basic_string<CharType>& id) {
  return basic_message<CharType>(context, id);
}
template <class CharType>
basic_message<CharType> translate(const std::basic_string<CharType>& context,
                                  const std::basic_string<CharType>& single,
                                  const std::basic_string<CharType>& plural, long long n) {
  return basic_message<CharType>(context, single, plural, n);
}

// The translated strings at once, in `loc` (the global locale by default); the d forms name
// the domain.
template <class CharType>
std::basic_string<CharType> gettext(const CharType* id, const std::locale& loc = std::locale()) {
  return basic_message<CharType>(id).str(loc);
}
template <class CharType>
std::basic_string<CharType> ngettext(const CharType* single, const CharType* plural, long long n,
                                     const std::locale& loc = std::locale()) {
  return basic_message<CharType>(single, plural, n).str(loc);
}
template <class CharType>
std::basic_string<CharType> pgettext(const CharType* context, const CharType* id,
                                     const std::locale& loc = std::locale()) {
  return basic_message<CharType>(context, id).str(loc);
}
template <class CharType>
std::basic_string<CharType> npgettext(const CharType* context, const CharType* single,
                                      const CharType* plural, long long n,
                                      const std::locale& loc = std::locale()) {
  return basic_message<CharType>(context, single, plural, n).str(loc);
}
template <class CharType>
std::basic_string<CharType> dgettext(const char* domain, const CharType* id,
                                     const std::locale& loc = std::locale()) {
  return basic_message<CharType>(id).str(loc, domain);
}
template <class CharType>
std::basic_string<CharType> dngettext(const char* domain, const CharType* single,
                                      const CharType* plural, long long n,
                                      const std::locale& loc = std::locale()) {
  return basic_message<CharType>(single, plural, n).str(loc, domain);
}
template <class CharType>
std::basic_string<CharType> dpgettext(const char* domain, const CharType* context,
                                      const CharType* id, const std::locale& loc = std::locale()) {
  return basic_message<CharType>(context, id).str(loc, domain);
}
template <class CharType>
std::basic_string<CharType> dnpgettext(const char* domain, const CharType* context,
                                       const CharType* single, const CharType* plural,
                                       long long n, const std::locale& loc = std::locale()) {
  return basic_message<CharType>(context, single, plural, n).str(loc, domain);
}

namespace as {
namespace detail {

struct set_domain {
  std::string name;
};

template <class CharType>
std::basic_ostream<CharType>& operator<<(std::basic_ostream<CharType>& out,
                                         const set_domain& domain) {
  using facet_type = message_format<CharType>;
  const std::locale loc = out.getloc();
  const int id = std::has_facet<facet_type>(loc) ? std::use_facet<facet_type>(loc).domain(domain.name)
                                                 : -1;
  ios_info::get(out).domain_id(id);
  return out;
}

}  // namespace detail

// Messages written to the stream afterwards come from domain `name` (unknown: untranslated).
inline detail::set_domain domain(const std::string& name) { return detail::set_domain{name}; }

}  // namespace as
}  // namespace locale
}  // namespace quarn

#endif
