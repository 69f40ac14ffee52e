#include <quarn/locale/time_zone.hpp>
#include <quarn/thread/mutex.hpp>

namespace quarn {
namespace locale {
namespace time_zone {
namespace {

// Created on first use, so the zone is usable from other libraries' static initialisers.
struct global_zone {
  quarn::mutex lock;
  std::string name;
};

global_zone& zone() {
  static global_zone instance;
  return instance;
}

}  // namespace

std::string global() {
  global_zone& z = zone();
  quarn::lock_guard<quarn::mutex> guard(z.lock);
  return z.name;
}

std::string global(const std::string& new_tz) {
  global_zone& z = zone();
  std::string previous = new_tz;
  quarn::lock_guard<quarn::mutex> guard(z.lock);
  previous.swap(z.name);
  return previous;
}

}  // namespace time_zone
}  // namespace locale
}  // namespace quarn
