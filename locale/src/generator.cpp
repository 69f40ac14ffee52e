/*
 * Builds locales by asking a backend to add facets to a base locale, one category and character
 * type at a time. The setters only record what to build; generate reads those settings, creates a
 * new backend from the held manager, hands it the options and then folds the facets into the
 * result. When caching is on, finished locales are kept by name and looked up before a backend is
 * created.
 */
#include <algorithm>
#include <map>
#include <quarn/locale/generator.hpp>
#include <quarn/thread/mutex.hpp>
#include <vector>

namespace quarn {
namespace locale {

struct generator::data {
  explicit data(const localization_backend_manager& mgr) : backend_manager(mgr) {}

  std::map<std::string, std::locale> cached;
  // Guards cached alone. generate takes it for the lookup and again for the store, and does not
  // hold it while the backend builds facets.
  mutable quarn::mutex cached_lock;
  category_t cats = every_category;
  char_facet_t chars = every_char_type;
  bool caching_enabled = false;
  bool use_ansi_encoding = false;
  std::vector<std::string> paths;
  std::vector<std::string> domains;
  localization_backend_manager backend_manager;
};

// The global manager is copied here, so replacing it later does not change a generator that
// already exists.
generator::generator() : d(std::make_unique<data>(localization_backend_manager::global())) {}

generator::generator(const localization_backend_manager& manager)
    : d(std::make_unique<data>(manager)) {}

// Defined here because destroying the pointer needs the complete data type.
generator::~generator() = default;

void generator::categories(category_t cats) { d->cats = cats; }
category_t generator::categories() const { return d->cats; }
void generator::characters(char_facet_t chars) { d->chars = chars; }
char_facet_t generator::characters() const { return d->chars; }

void generator::add_messages_domain(const std::string& domain) {
  if (std::find(d->domains.begin(), d->domains.end(), domain) == d->domains.end())
    d->domains.push_back(domain);
}

// Moves the domain to the front, dropping its earlier entry so that it stays listed once: {a, b}
// with b becomes {b, a}. Domains reach the backend in this order.
void generator::set_default_messages_domain(const std::string& domain) {
  const auto found = std::find(d->domains.begin(), d->domains.end(), domain);
  if (found != d->domains.end()) d->domains.erase(found);
  d->domains.insert(d->domains.begin(), domain);
}

void generator::clear_domains() { d->domains.clear(); }
void generator::add_messages_path(const std::string& path) { d->paths.push_back(path); }
void generator::clear_paths() { d->paths.clear(); }

void generator::clear_cache() {
  quarn::lock_guard<quarn::mutex> lock(d->cached_lock);
  d->cached.clear();
}

void generator::locale_cache_enabled(bool enabled) { d->caching_enabled = enabled; }
bool generator::locale_cache_enabled() const { return d->caching_enabled; }
void generator::use_ansi_encoding(bool enc) { d->use_ansi_encoding = enc; }
bool generator::use_ansi_encoding() const { return d->use_ansi_encoding; }

std::locale generator::generate(const std::string& id) const {
  return generate(std::locale::classic(), id);
}

std::locale generator::generate(const std::locale& base, const std::string& id) const {
  if (d->caching_enabled) {
    quarn::lock_guard<quarn::mutex> lock(d->cached_lock);
    const auto found = d->cached.find(id);
    if (found != d->cached.end()) return found->second;
  }
  // The options go into a backend made for this call, which is released when the call returns.
  const std::unique_ptr<localization_backend> backend = d->backend_manager.create();
  set_all_options(*backend, id);

  std::locale result = base;
  // Shifting visits one bit at a time, so both bounds must be single-bit values. Each result is
  // the base of the next step, which is how the facets add up in one locale.
  for (std::uint32_t c = static_cast<std::uint32_t>(per_character_facet_first);
       c <= static_cast<std::uint32_t>(per_character_facet_last); c <<= 1) {
    const category_t category(static_cast<category_t>(c));
    if ((d->cats & category) == category_t()) continue;
    for (const char_facet_t type : {char_facet_t::narrow, char_facet_t::wide}) {
      if ((d->chars & type) != char_facet_t::none)
        result = backend->add_facets(result, category, type);
    }
  }
  // These categories do not depend on the character type, so each is added once, whatever chars
  // holds.
  for (std::uint32_t c = static_cast<std::uint32_t>(non_character_facet_first);
       c <= static_cast<std::uint32_t>(non_character_facet_last); c <<= 1) {
    const category_t category(static_cast<category_t>(c));
    if ((d->cats & category) != category_t())
      result = backend->add_facets(result, category, char_facet_t::none);
  }

  if (d->caching_enabled) {
    quarn::lock_guard<quarn::mutex> lock(d->cached_lock);
    // Another thread may have built the same name meanwhile: the first one stored stays.
    d->cached.emplace(id, result);
  }
  return result;
}

// Must run before the first add_facets call. Lists are passed by repeating the same option name,
// one value per call, in list order.
void generator::set_all_options(localization_backend& backend, const std::string& id) const {
  backend.put_option("locale", id);
  backend.put_option("use_ansi_encoding", d->use_ansi_encoding ? "true" : "false");
  for (const std::string& domain : d->domains) backend.put_option("message_application", domain);
  for (const std::string& path : d->paths) backend.put_option("message_path", path);
}

}  // namespace locale
}  // namespace quarn
