// The objects an input archive has created behind pointers, and who owns each of them.
//
// A raw pointer hands its object to the application; a smart pointer takes it over. Keeping
// the owner here lets two shared_ptr that were saved as owners of one object load as owners
// of one object, and lets a hostile archive be refused when it makes one object the target of
// two unique_ptr, of a unique_ptr and a shared_ptr, makes a smart pointer own an object that
// is not a heap object of its own (a member loaded by value), or makes an object own itself
// through a unique_ptr.
//
// A failed load frees what it created. When the data of an object fails to load, that object
// and every object created after it (while it was loading) are referred to only by each other:
// the pointers to them that the application will see are assigned only once their loads
// return. So all of them go, those that shared owners keep alive through a cycle included:
// such an object is destroyed in place, and its storage is given back when its last owner
// lets go. Objects handed to raw pointers stay, as after a successful load, for
// delete_created_pointers.
#ifndef QUARN_SERIALIZATION_DETAIL_CREATED_OBJECTS_HPP
#define QUARN_SERIALIZATION_DETAIL_CREATED_OBJECTS_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/access.hpp>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quarn {
namespace serialization {
namespace detail {

class created_objects {
 public:
  static constexpr const char* key = "quarn::serialization::created_objects";

  // The type-specific operations on one object, made for its most derived class.
  struct handling {
    std::shared_ptr<void> (*make_owner)(void*);
    void (*destroy)(void*);
    // Destroys the object owned by `owner` in place; the owner then only frees its storage.
    void (*destroy_shared)(const std::shared_ptr<void>& owner, void*);
  };

  template <class T>
  static handling handling_of() {
    return handling{
        [](void* p) -> std::shared_ptr<void> {
          return std::shared_ptr<T>(static_cast<T*>(p), owner_deleter<T>());
        },
        [](void* p) { access::destroy(static_cast<T*>(p)); },
        [](const std::shared_ptr<void>& owner, void* p) {
          std::get_deleter<owner_deleter<T>>(owner)->storage_only = true;
          access::destroy_in_place(static_cast<T*>(p));
        }};
  }

  // Records a freshly constructed object (its most derived address) whose data is about to
  // be loaded.
  void add(void* object, const handling& how) {
    objects_.push_back(entry{object, how, state::none, true, nullptr});
    try {
      index_[object] = objects_.size() - 1;
    } catch (...) {
      objects_.pop_back();
      throw;
    }
  }

  // The data of `object` has loaded.
  void finished(void* object) noexcept {
    const auto it = index_.find(object);
    if (it != index_.end()) objects_[it->second].loading = false;
  }

  // The data of `object` failed to load: destroys it and everything created since, unless
  // a unique_ptr owns it (then its owner, destroyed here as well, takes it along) or it went
  // to a raw pointer whose load completed.
  void abandon(void* object) noexcept {
    const auto found = index_.find(object);
    if (found == index_.end()) return;
    const std::size_t first = found->second;
    // The entries hold the shared owners until every object is destroyed, so no owner frees
    // one in between; afterwards the owners give back only storage.
    for (std::size_t i = objects_.size(); i-- > first;) {
      entry& e = objects_[i];
      if (e.owner_state == state::shared) {
        e.how.destroy_shared(e.owner, e.object);
      } else if (e.owner_state == state::none && i == first) {
        e.how.destroy(e.object);
      }
      const auto indexed = index_.find(e.object);
      if (indexed != index_.end() && indexed->second == i) index_.erase(indexed);
    }
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(first), objects_.end());
  }

  // The shared owner of `object`, made on first request.
  std::shared_ptr<void> share(void* object) {
    entry& e = find(object);
    if (e.owner_state == state::unique) conflict();
    if (e.owner_state == state::none) {
      e.owner = e.how.make_owner(object);
      e.owner_state = state::shared;
    }
    return e.owner;
  }

  // Hands `object` to a unique_ptr; only a loaded object that nobody owns yet can be handed
  // over (one still loading would end up owning itself).
  void release_unique(void* object) {
    entry& e = find(object);
    if (e.owner_state != state::none || e.loading) conflict();
    e.owner_state = state::unique;
  }

 private:
  enum class state { none, shared, unique };
  struct entry {
    void* object;
    handling how;
    state owner_state;
    bool loading;
    std::shared_ptr<void> owner;
  };

  template <class T>
  struct owner_deleter {
    bool storage_only = false;
    void operator()(T* p) const {
      if (storage_only) {
        access::deallocate<T>(p);
      } else {
        access::destroy(p);
      }
    }
  };

  [[noreturn]] static void conflict() {
    throw archive::archive_exception(archive::archive_exception::ex_pointer_conflict);
  }
  entry& find(void* object) {
    const auto it = index_.find(object);
    if (it == index_.end()) conflict();
    return objects_[it->second];
  }

  // In the order of creation; index_ finds the latest entry of an address.
  std::vector<entry> objects_;
  std::unordered_map<void*, std::size_t> index_;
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
