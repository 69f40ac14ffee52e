// The objects an input archive has created behind pointers, and who owns each of them.
//
// A raw pointer hands its object to the application; a smart pointer takes it over. Keeping
// the owner here lets two shared_ptr that were saved as owners of one object load as owners
// of one object, and lets a hostile archive be refused when it makes one object the target of
// two unique_ptr, of a unique_ptr and a shared_ptr, or makes a smart pointer own an object
// that is not a heap object of its own (a member loaded by value). An object whose loading
// fails before any smart pointer took it over is destroyed again, so a failed load leaks
// nothing.
#ifndef QUARN_SERIALIZATION_DETAIL_CREATED_OBJECTS_HPP
#define QUARN_SERIALIZATION_DETAIL_CREATED_OBJECTS_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/access.hpp>

#include <memory>
#include <unordered_map>

namespace quarn {
namespace serialization {
namespace detail {

class created_objects {
 public:
  static constexpr const char* key = "quarn::serialization::created_objects";

  using owner_factory = std::shared_ptr<void> (*)(void*);
  using destroyer = void (*)(void*);

  template <class T>
  static std::shared_ptr<void> make_owner(void* p) {
    return std::shared_ptr<T>(static_cast<T*>(p), [](T* q) { access::destroy(q); });
  }
  template <class T>
  static void destroy(void* p) {
    access::destroy(static_cast<T*>(p));
  }

  // Records a freshly constructed object (its most derived address).
  void add(void* object, owner_factory make_owner, destroyer destroy) {
    objects_[object] = entry{make_owner, destroy, state::none, nullptr};
  }

  // Called when loading the data of `object` failed: destroys it unless a smart pointer
  // already owns it (a cycle can make one take it over while it is being loaded).
  void abandon(void* object) noexcept {
    const auto it = objects_.find(object);
    if (it == objects_.end() || it->second.owner_state != state::none) return;
    const destroyer destroy = it->second.destroy;
    objects_.erase(it);
    destroy(object);
  }

  // The shared owner of `object`, made on first request.
  std::shared_ptr<void> share(void* object) {
    entry& e = find(object);
    if (e.owner_state == state::unique) conflict();
    if (e.owner_state == state::none) {
      e.owner = e.make_owner(object);
      e.owner_state = state::shared;
    }
    return e.owner;
  }

  // Hands `object` to a unique_ptr; only an object nobody owns yet can be handed over.
  void release_unique(void* object) {
    entry& e = find(object);
    if (e.owner_state != state::none) conflict();
    e.owner_state = state::unique;
  }

 private:
  enum class state { none, shared, unique };
  struct entry {
    owner_factory make_owner;
    destroyer destroy;
    state owner_state;
    std::shared_ptr<void> owner;
  };

  [[noreturn]] static void conflict() {
    throw archive::archive_exception(archive::archive_exception::ex_pointer_conflict);
  }
  entry& find(void* object) {
    const auto it = objects_.find(object);
    if (it == objects_.end()) conflict();
    return it->second;
  }

  std::unordered_map<void*, entry> objects_;
};

// The archive's record of the objects it created.
template <class Archive>
created_objects& created_objects_of(Archive& ar) {
  return ar.get_helper_collection().template find_helper<created_objects>(created_objects::key);
}

}  // namespace detail
}  // namespace serialization
}  // namespace quarn

#endif
