// The library version, the signature and the singleton module flag.
#include <quarn/archive/basic_archive.hpp>
#include <quarn/serialization/singleton.hpp>

namespace quarn {
namespace archive {

// Version 20 is the layout every writer of this library stamps; readers take 20 and older.
serialization::library_version_type QUARN_ARCHIVE_VERSION() {
  return serialization::library_version_type(20);
}

const char* QUARN_ARCHIVE_SIGNATURE() { return "serialization::archive"; }

}  // namespace archive

namespace serialization {

bool& singleton_module::get_lock() noexcept {
  static bool lock = false;
  return lock;
}

}  // namespace serialization
}  // namespace quarn
