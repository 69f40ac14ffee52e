// Makes std::locale objects that carry the library's facets.
//
//   quarn::locale::generator gen;
//   std::locale loc = gen("de_DE.UTF-8");
//   std::locale::global(loc);
//
// With locale_cache_enabled(true) each name is built once: a later call with the same name
// returns the cached locale, even if it passes a different base locale.
#ifndef QUARN_LOCALE_GENERATOR_HPP
#define QUARN_LOCALE_GENERATOR_HPP

#include <locale>
#include <memory>
#include <quarn/locale/categories.hpp>
#include <quarn/locale/localization_backend.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>

namespace quarn {
namespace locale {

class QUARN_LOCALE_DECL generator {
 public:
  // Uses a copy of the global backend manager as it is now.
  generator();
  explicit generator(const localization_backend_manager& manager);
  generator(const generator&) = delete;
  generator& operator=(const generator&) = delete;
  ~generator();

  void categories(category_t cats);
  category_t categories() const;
  void characters(char_facet_t chars);
  char_facet_t characters() const;

  // Message domains: the first is the default; no duplicates.
  void add_messages_domain(const std::string& domain);
  void set_default_messages_domain(const std::string& domain);
  void clear_domains();
  // Message catalog folders, searched in the order added.
  void add_messages_path(const std::string& path);
  void clear_paths();

  void clear_cache();
  void locale_cache_enabled(bool enabled);
  bool locale_cache_enabled() const;
  void use_ansi_encoding(bool enc);
  bool use_ansi_encoding() const;

  // The locale `id` ("" for the user's default, from the environment) on top of the classic
  // locale, or of `base`.
  std::locale generate(const std::string& id) const;
  std::locale generate(const std::locale& base, const std::string& id) const;
  std::locale operator()(const std::string& id) const { return generate(id); }

  // Passes this generator's options to `backend` for locale `id`.
  void set_all_options(localization_backend& backend, const std::string& id) const;

 private:
  struct data;
  std::unique_ptr<data> d;
};

}  // namespace locale
}  // namespace quarn

#endif
