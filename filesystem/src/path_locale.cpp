// The locale whose codecvt facet converts wide paths.
//
// Callers keep references to the facet that codecvt() returned, so a locale, once installed,
// stays alive until the library is unloaded: imbue retires the previous locale into a keep
// list instead of freeing it. Reads are a single atomic load; installation takes a mutex.
#include <quarn/filesystem/path.hpp>

#include <atomic>
#include <forward_list>
#include <mutex>
#include <stdexcept>

namespace quarn {
namespace filesystem {

namespace {

struct locale_registry {
  std::mutex mutex;
  std::forward_list<std::locale> kept;  // every locale ever installed; stable addresses
  std::atomic<const std::locale*> current{nullptr};
};

locale_registry& registry() {
  static locale_registry instance;
  return instance;
}

// The environment's locale; when the environment names one this system does not have, the
// classic locale, so that wide conversions still work.
std::locale environment_locale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

const std::locale* install(locale_registry& r, const std::locale& loc) {
  r.kept.push_front(loc);
  const std::locale* installed = &r.kept.front();
  r.current.store(installed, std::memory_order_release);
  return installed;
}

}  // namespace

const path::codecvt_type& path::codecvt() {
  locale_registry& r = registry();
  const std::locale* loc = r.current.load(std::memory_order_acquire);
  if (loc == nullptr) {
    const std::locale fresh = environment_locale();
    std::lock_guard<std::mutex> lock(r.mutex);
    loc = r.current.load(std::memory_order_acquire);
    if (loc == nullptr) loc = install(r, fresh);
  }
  return std::use_facet<codecvt_type>(*loc);
}

std::locale path::imbue(const std::locale& loc) {
  locale_registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const std::locale* previous = r.current.load(std::memory_order_acquire);
  std::locale result = previous ? *previous : environment_locale();
  install(r, loc);
  return result;
}

}  // namespace filesystem
}  // namespace quarn
