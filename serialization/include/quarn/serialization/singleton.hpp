// One instance per type and module, created at load time and destroyed at exit.
//
// The per-type descriptors, casters and serializers must exist before any archive runs and be
// found without locks afterwards. singleton<T> makes every T it is instantiated for exist
// from the module's static initialisation on (so a type exported in one translation unit is
// known to archives built in another), and remembers after exit-time destruction that T is
// gone, in a flag that is never destroyed itself.
#ifndef QUARN_SERIALIZATION_SINGLETON_HPP
#define QUARN_SERIALIZATION_SINGLETON_HPP

#include <quarn/serialization/visibility.hpp>

namespace quarn {
namespace serialization {

// The singleton module lock: one process-wide flag, exported by the library, false until
// someone sets it. It is there for applications, e.g. to lock() once their types are
// registered and to check is_locked() in their own code before changing registrations.
// Nothing in the library sets or reads it, so locking changes nothing that archives do.
// get_lock() returns the flag itself, the same object on every call.
class QUARN_SERIALIZATION_DECL singleton_module {
 public:
  static bool& get_lock() noexcept;
  static void lock() noexcept { get_lock() = true; }
  static void unlock() noexcept { get_lock() = false; }
  static bool is_locked() noexcept { return get_lock(); }
};

template <class T>
class singleton {
 public:
  singleton(const singleton&) = delete;
  singleton& operator=(const singleton&) = delete;

  static T& get_mutable_instance() { return get_instance(); }
  static const T& get_const_instance() { return get_instance(); }
  static bool is_destroyed() noexcept { return destroyed_flag(); }

 protected:
  singleton() = default;

 private:
  struct instance_holder : T {
    ~instance_holder() { destroyed_flag() = true; }
  };

  static T& get_instance() {
    static instance_holder instance;
    // Naming the load-time trigger instantiates it, which is what constructs the instance
    // during static initialisation rather than on first use.
    static_cast<void>(&created_at_load);
    return instance;
  }

  // Trivially destructible, so it still reads true after the instance is gone.
  static bool& destroyed_flag() noexcept {
    static bool destroyed = false;
    return destroyed;
  }

  static const bool created_at_load;
};

template <class T>
const bool singleton<T>::created_at_load = (singleton<T>::get_instance(), true);

}  // namespace serialization
}  // namespace quarn

#endif
