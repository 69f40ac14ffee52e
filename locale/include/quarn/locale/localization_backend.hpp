// Backends build the facets of a generated locale; the manager chooses one per category.
//
//   auto manager = quarn::locale::localization_backend_manager::global();
//   manager.select("std", quarn::locale::cat_collation);
//   quarn::locale::generator gen(manager);
//
// This build has one backend, "std", over the standard library's named facets.
#ifndef QUARN_LOCALE_LOCALIZATION_BACKEND_HPP
#define QUARN_LOCALE_LOCALIZATION_BACKEND_HPP

#include <locale>
#include <memory>
#include <quarn/locale/categories.hpp>
#include <quarn/locale/visibility.hpp>
#include <string>
#include <vector>

namespace quarn {
namespace locale {

class QUARN_LOCALE_DECL localization_backend {
 public:
  localization_backend() = default;
  localization_backend(const localization_backend&) = delete;
  localization_backend& operator=(const localization_backend&) = delete;
  virtual ~localization_backend();

  // A new backend with the same options, owned by the caller.
  virtual localization_backend* clone_backend() const = 0;
  virtual void put_option(const std::string& name, const std::string& value) = 0;
  virtual void reset_options() = 0;
  // `base` with this backend's facets of one category for one character type.
  virtual std::locale add_facets(const std::locale& base, category_t category,
                                 char_facet_t type) = 0;
};

class QUARN_LOCALE_DECL localization_backend_manager {
 public:
  // No backends; every category without one.
  localization_backend_manager();
  localization_backend_manager(const localization_backend_manager& other);
  localization_backend_manager& operator=(const localization_backend_manager& other);
  localization_backend_manager(localization_backend_manager&& other) noexcept;
  localization_backend_manager& operator=(localization_backend_manager&& other) noexcept;
  ~localization_backend_manager();

  // A backend combining the registered ones by category, owned by the caller.
  std::unique_ptr<localization_backend> create() const;
  // Registers `backend` under `name` unless the name is taken; the first one registered
  // serves every category.
  void add_backend(const std::string& name, std::unique_ptr<localization_backend> backend);
  void remove_all_backends();
  std::vector<std::string> get_all_backends() const;
  // Makes backend `name` serve every category in `category`; an unknown name changes nothing.
  void select(const std::string& name, category_t category = every_category);

  // The process-wide manager, first holding "std" only: a copy of it, or a copy of the
  // previous one while replacing it.
  static localization_backend_manager global();
  static localization_backend_manager global(const localization_backend_manager& manager);

  class impl;

 private:
  std::unique_ptr<impl> pimpl_;
};

}  // namespace locale
}  // namespace quarn

#endif
