// The input engine: rebuilds the class and object tables and creates the objects behind
// pointers.
//
// Every number read from the archive is checked before it indexes anything: a class id must
// name a known class or be the next free one, an object id must name a loaded object of the
// expected class or be the next free one, and a class named in the archive must convert to
// the class the pointer was declared with before it is created.
#include "registries.hpp"
#include "serializer_cache.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/basic_iarchive.hpp>

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace quarn {
namespace archive {
namespace detail {
namespace {

[[noreturn]] void malformed(const char* what) {
  throw archive_exception(archive_exception::ex_input_stream_error, what);
}

// The lowest stack address a load may start an object at: the thread's stack bottom plus
// room for everything one object's loading does before it reaches the next object.
std::uintptr_t stack_floor() {
  thread_local const std::uintptr_t floor = [] {
    std::uintptr_t lowest = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* bottom = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attributes, &bottom, &size) == 0) {
        const std::size_t reserve = std::min<std::size_t>(size / 4, std::size_t(256) << 10);
        lowest = reinterpret_cast<std::uintptr_t>(bottom) + reserve;
      }
      pthread_attr_destroy(&attributes);
    }
    return lowest;
  }();
  return floor;
}

// Objects nested no deeper than this are loaded without looking at the stack: any program's
// own types nest this far, and the check costs more than loading a small object.
constexpr std::size_t unchecked_nesting = 16;

}  // namespace

class basic_iarchive_impl {
 public:
  explicit basic_iarchive_impl(unsigned int flags) : flags_(flags) {}

  void load_object(basic_iarchive& ar, void* t, const basic_iserializer& iser);
  const basic_pointer_iserializer* load_pointer(basic_iarchive& ar, void*& t,
                                                const basic_pointer_iserializer* declared,
                                                basic_iarchive::pointer_lookup lookup_fn);
  void next_object_pointer(void* t) noexcept { pending_.object = t; }
  void reset_object_address(const void* moved_to, const void* moved_from);
  std::size_t object_count() const noexcept { return objects_.size(); }
  void relocate_objects(std::size_t since, const void* from, std::size_t size, const void* to);
  std::size_t register_serializer(const basic_iserializer& iser) {
    const std::size_t id = find_or_insert(iser);
    classes_by_id_[id].pointer_serializer = iser.pointer_serializer();
    return id;
  }
  void delete_created_pointers();

  serialization::library_version_type library_version = QUARN_ARCHIVE_VERSION();
  unsigned int flags() const noexcept { return flags_; }

 private:
  struct loaded_object {
    void* address;
    bool loaded_as_pointer;
    class_id_type class_id;
    // A pointer loaded since holds this address.
    bool address_given;
  };
  struct moveable_objects {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t recent = 0;
    bool is_pointer = false;
  };
  struct known_class {
    const basic_iserializer* serializer;
    class_id_type class_id;
    bool operator<(const known_class& rhs) const { return *serializer < *rhs.serializer; }
  };
  struct class_entry {
    const basic_iserializer* serializer;
    const basic_pointer_iserializer* pointer_serializer;
    std::uint32_t file_version;
    bool tracking_level;
    bool initialized;
  };
  struct pending_object {
    void* object = nullptr;
    const basic_iserializer* serializer = nullptr;
    unsigned int version = 0;
  };

  // Counts the loads in progress. An archive can nest objects (through pointers, or a class
  // holding a container of itself) deeper than any stack; it is refused before the stack
  // runs out.
  class nesting_guard {
   public:
    explicit nesting_guard(basic_iarchive_impl& impl) : impl_(impl) {
      if (++impl.nesting_ > unchecked_nesting &&
          reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stack_floor()) {
        --impl.nesting_;
        malformed("objects nested too deeply");
      }
    }
    ~nesting_guard() { --impl_.nesting_; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;

   private:
    basic_iarchive_impl& impl_;
  };

  // Puts back what a load changed, however it ends.
  class load_guard {
   public:
    load_guard(basic_iarchive_impl& impl, bool pointer)
        : impl_(impl), pointer_(pointer), start_(impl.moveable_.start), end_(impl.moveable_.end),
          pending_(impl.pending_) {}
    ~load_guard() {
      impl_.moveable_.start = start_;
      if (pointer_) {
        impl_.moveable_.end = end_;
        impl_.pending_ = pending_;
      }
      impl_.moveable_.is_pointer = pointer_;
    }
    load_guard(const load_guard&) = delete;
    load_guard& operator=(const load_guard&) = delete;

   private:
    basic_iarchive_impl& impl_;
    bool pointer_;
    std::size_t start_;
    std::size_t end_;
    pending_object pending_;
  };

  std::size_t find_or_insert(const basic_iserializer& iser) {
    if (const std::size_t* cached = recent_.find(iser)) return *cached;
    const auto result = classes_.insert(
        known_class{&iser, class_id_type(static_cast<std::int16_t>(classes_.size()))});
    if (result.second) classes_by_id_.push_back(class_entry{&iser, nullptr, 0, false, false});
    const auto id = static_cast<std::size_t>(result.first->class_id);
    recent_.put(iser, id);
    return id;
  }
  void read_class_preamble(basic_iarchive& ar, std::size_t class_id);
  // The id of the next object: either a loaded object of this class (true) or a new one.
  bool read_object_id(basic_iarchive& ar, std::size_t class_id, std::size_t& id);

  unsigned int flags_;
  std::vector<loaded_object> objects_;
  moveable_objects moveable_;
  std::set<known_class> classes_;
  std::vector<class_entry> classes_by_id_;
  serializer_cache<basic_iserializer, std::size_t> recent_;
  pending_object pending_;
  std::size_t nesting_ = 0;
};

void basic_iarchive_impl::read_class_preamble(basic_iarchive& ar, std::size_t class_id) {
  class_entry& entry = classes_by_id_[class_id];
  if (entry.initialized) return;
  if (entry.serializer->stores_class_info()) {
    class_id_optional_type optional_id;
    ar.vload(optional_id);
    tracking_type tracking;
    ar.vload(tracking);
    version_type version;
    ar.vload(version);
    entry.tracking_level = tracking;
    entry.file_version = version;
  } else {
    entry.tracking_level = entry.serializer->tracks_objects(flags_);
    entry.file_version = entry.serializer->class_version();
  }
  entry.initialized = true;
}

bool basic_iarchive_impl::read_object_id(basic_iarchive& ar, std::size_t class_id, std::size_t& id) {
  object_id_type object_id;
  ar.vload(object_id);
  id = object_id;
  if (id < objects_.size()) {
    if (static_cast<std::size_t>(objects_[id].class_id) != class_id) malformed("object of another class");
    return true;
  }
  if (id != objects_.size()) malformed("object id out of sequence");
  return false;
}

void basic_iarchive_impl::load_object(basic_iarchive& ar, void* t, const basic_iserializer& iser) {
  const nesting_guard nesting(*this);
  moveable_.is_pointer = false;
  // The object a pointer is being loaded for: its preamble has been read already.
  if (t == pending_.object && &iser == pending_.serializer) {
    iser.read_object_data(ar, t, pending_.version);
    return;
  }
  const std::size_t class_id = register_serializer(iser);
  read_class_preamble(ar, class_id);

  const load_guard guard(*this, false);
  const std::size_t this_id = objects_.size();
  moveable_.start = this_id;
  if (classes_by_id_[class_id].tracking_level) {
    std::size_t id = 0;
    // Loaded before: the archive holds only a reference, and the object stays as it is.
    if (read_object_id(ar, class_id, id)) return;
    objects_.push_back(
        loaded_object{t, false, class_id_type(static_cast<std::int16_t>(class_id)), false});
    moveable_.end = objects_.size();
  }
  iser.read_object_data(ar, t, classes_by_id_[class_id].file_version);
  moveable_.recent = this_id;
}

const basic_pointer_iserializer* basic_iarchive_impl::load_pointer(
    basic_iarchive& ar, void*& t, const basic_pointer_iserializer* declared,
    basic_iarchive::pointer_lookup lookup_fn) {
  const nesting_guard nesting(*this);
  const load_guard guard(*this, true);
  moveable_.is_pointer = true;
  class_id_type read_id;
  ar.vload(read_id);
  if (read_id == -1) {
    t = nullptr;
    return declared;
  }
  if (read_id < -1 || std::size_t(read_id) > classes_by_id_.size()) malformed("class id out of range");
  const std::size_t class_id = static_cast<std::size_t>(read_id);

  const basic_pointer_iserializer* piser = declared;
  if (class_id == classes_by_id_.size()) {
    if (piser == nullptr || piser->object_serializer().polymorphic_class()) {
      char name[class_name_type::max_length + 1] = {};
      class_name_type class_name(name);
      ar.vload(class_name);
      using missing = archive_exception::missing_registration;
      if (name[0] == '\0') {
        throw archive_exception(archive_exception::ex_unregistered_class, "the archive names no class");
      }
      const serialization::extended_type_info* type = serialization::extended_type_info::find(name);
      if (type == nullptr) throw archive_exception::unregistered_class(name, missing::key);
      piser = lookup_fn(*type);
      if (piser == nullptr) throw archive_exception::unregistered_class(name, missing::for_archive);
    }
    const basic_iserializer& iser = piser->object_serializer();
    // A class the reader knows already has its number; the writer would have used it.
    if (find_or_insert(iser) != class_id) malformed("class id out of sequence");
    classes_by_id_[class_id].pointer_serializer = piser;
  } else {
    piser = classes_by_id_[class_id].pointer_serializer;
    if (piser == nullptr) {
      const basic_iserializer& known = *classes_by_id_[class_id].serializer;
      throw archive_exception::unregistered_class(known.descriptor(),
                                                  archive_exception::missing_registration::to_load);
    }
  }
  // Only a class the declared one can point to may be created.
  if (declared != nullptr &&
      !serialization::detail::converts_to(piser->descriptor(), declared->descriptor())) {
    throw archive_exception::unregistered_void_cast(piser->descriptor(), declared->descriptor());
  }
  read_class_preamble(ar, class_id);
  const class_entry& entry = classes_by_id_[class_id];
  const unsigned int version = entry.file_version;
  const bool tracked = entry.tracking_level;

  std::size_t id = objects_.size();
  if (tracked && read_object_id(ar, class_id, id)) {
    t = objects_[id].address;
    objects_[id].address_given = true;
    return piser;
  }
  t = piser->allocate_object();
  pending_.serializer = &piser->object_serializer();
  pending_.version = version;
  if (tracked) {
    objects_.push_back(
        loaded_object{t, false, class_id_type(static_cast<std::int16_t>(class_id)), false});
    piser->read_pointee(ar, t, version);
    objects_[id].loaded_as_pointer = true;
  } else {
    piser->read_pointee(ar, t, version);
  }
  return piser;
}

void basic_iarchive_impl::reset_object_address(const void* moved_to, const void* moved_from) {
  if (moveable_.is_pointer) return;
  const std::size_t end = std::min(moveable_.end, objects_.size());
  std::size_t i = moveable_.recent;
  while (i < end && objects_[i].address != moved_from) ++i;
  const std::uintptr_t shift =
      reinterpret_cast<std::uintptr_t>(moved_to) - reinterpret_cast<std::uintptr_t>(moved_from);
  for (; i < end; ++i) {
    if (objects_[i].loaded_as_pointer) continue;
    objects_[i].address = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(objects_[i].address) + shift);
  }
}

void basic_iarchive_impl::relocate_objects(std::size_t since, const void* from, std::size_t size,
                                           const void* to) {
  const auto begin = reinterpret_cast<std::uintptr_t>(from);
  const auto target = reinterpret_cast<std::uintptr_t>(to);
  for (std::size_t i = since; i < objects_.size(); ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(objects_[i].address);
    if (address - begin >= size) continue;
    // A pointer already loaded would keep the old address.
    if (objects_[i].address_given) throw archive_exception(archive_exception::ex_pointer_conflict);
    objects_[i].address = reinterpret_cast<void*>(target + (address - begin));
  }
}

void basic_iarchive_impl::delete_created_pointers() {
  for (loaded_object& object : objects_) {
    if (!object.loaded_as_pointer) continue;
    // Cleared first, so that a second call, or a destructor that calls it again, deletes
    // nothing twice.
    object.loaded_as_pointer = false;
    classes_by_id_[static_cast<std::size_t>(object.class_id)].serializer->delete_object(object.address);
  }
}

basic_iarchive::basic_iarchive(unsigned int flags) : pimpl_(new basic_iarchive_impl(flags)) {}

basic_iarchive::~basic_iarchive() = default;

void basic_iarchive::load_object(void* t, const basic_iserializer& iser) { pimpl_->load_object(*this, t, iser); }

const basic_pointer_iserializer* basic_iarchive::load_pointer(void*& t, const basic_pointer_iserializer* piser,
                                                              pointer_lookup lookup_fn) {
  return pimpl_->load_pointer(*this, t, piser, lookup_fn);
}

void basic_iarchive::next_object_pointer(void* t) { pimpl_->next_object_pointer(t); }

void basic_iarchive::reset_object_address(const void* moved_to, const void* moved_from) {
  pimpl_->reset_object_address(moved_to, moved_from);
}

std::size_t basic_iarchive::object_count() const { return pimpl_->object_count(); }

void basic_iarchive::relocate_objects(std::size_t since, const void* from, std::size_t size, const void* to) {
  pimpl_->relocate_objects(since, from, size, to);
}

void basic_iarchive::register_basic_serializer(const basic_iserializer& iser) {
  pimpl_->register_serializer(iser);
}

void basic_iarchive::delete_created_pointers() { pimpl_->delete_created_pointers(); }

void basic_iarchive::set_library_version(serialization::library_version_type version) {
  pimpl_->library_version = version;
}

serialization::library_version_type basic_iarchive::get_library_version() const {
  return pimpl_->library_version;
}

unsigned int basic_iarchive::get_flags() const { return pimpl_->flags(); }

}  // namespace detail
}  // namespace archive
}  // namespace quarn
