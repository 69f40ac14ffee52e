// The output engine: class numbering, class information, object tracking and pointers.
#include "serializer_cache.hpp"
#include "tracked_objects.hpp"

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/basic_oarchive.hpp>

#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace quarn {
namespace archive {
namespace detail {

class basic_oarchive_impl {
 public:
  explicit basic_oarchive_impl(unsigned int flags) : flags_(flags) {}

  void save_object(basic_oarchive& ar, const void* x, const basic_oserializer& oser);
  void save_pointer(basic_oarchive& ar, const void* t, const basic_pointer_oserializer* poser);
  void register_serializer(const basic_oserializer& oser) { find_or_insert(oser); }
  unsigned int flags() const noexcept { return flags_; }

 private:
  // A class's tracking and whether it stores its class information are taken once, when the
  // archive first meets it: the class information written then must hold for every object.
  struct known_class {
    const basic_oserializer* serializer;
    class_id_type class_id;
    bool tracked;
    bool stores_info;
    mutable bool initialized;
    bool operator<(const known_class& rhs) const { return *serializer < *rhs.serializer; }
  };
  // Restores the pending object however the pointer's save ends.
  class pending_guard {
   public:
    pending_guard(basic_oarchive_impl& impl, const void* object, const basic_oserializer* oser)
        : impl_(impl), object_(impl.pending_object_), oser_(impl.pending_serializer_) {
      impl.pending_object_ = object;
      impl.pending_serializer_ = oser;
    }
    ~pending_guard() {
      impl_.pending_object_ = object_;
      impl_.pending_serializer_ = oser_;
    }
    pending_guard(const pending_guard&) = delete;
    pending_guard& operator=(const pending_guard&) = delete;

   private:
    basic_oarchive_impl& impl_;
    const void* object_;
    const basic_oserializer* oser_;
  };

  // The class of `oser` and whether this call gave it its number.
  std::pair<const known_class*, bool> find_or_insert(const basic_oserializer& oser) {
    if (const known_class* const* cached = recent_.find(oser)) return {*cached, false};
    known_class wanted{&oser, class_id_type(static_cast<std::int16_t>(classes_.size())), false, false, false};
    auto it = classes_.find(wanted);
    const bool inserted = it == classes_.end();
    if (inserted) {
      if (classes_.size() >= std::size_t(std::numeric_limits<std::int16_t>::max())) {
        throw archive_exception(archive_exception::ex_output_stream_error, "too many classes");
      }
      wanted.tracked = oser.tracks_objects(flags_);
      wanted.stores_info = oser.stores_class_info();
      it = classes_.insert(wanted).first;
    }
    recent_.put(oser, &*it);
    return {&*it, inserted};
  }
  bool saved_through_pointer(object_id_type id) const {
    return id < stored_pointers_.size() && stored_pointers_[id];
  }
  void mark_saved_through_pointer(object_id_type id) {
    if (stored_pointers_.size() <= id) stored_pointers_.resize(std::size_t(id) + 1);
    stored_pointers_[id] = true;
  }

  unsigned int flags_;
  tracked_objects objects_;
  std::set<known_class> classes_;
  serializer_cache<basic_oserializer, const known_class*> recent_;
  // By object id: saved through a pointer.
  std::vector<bool> stored_pointers_;
  const void* pending_object_ = nullptr;
  const basic_oserializer* pending_serializer_ = nullptr;
};

void basic_oarchive_impl::save_object(basic_oarchive& ar, const void* x, const basic_oserializer& oser) {
  // The object a pointer is being saved for: its preamble has been written already.
  if (x == pending_object_ && &oser == pending_serializer_) {
    oser.write_object_data(ar, x);
    return;
  }
  const known_class& known = *find_or_insert(oser).first;
  if (known.stores_info && !known.initialized) {
    ar.vsave(class_id_optional_type(known.class_id));
    ar.vsave(tracking_type(known.tracked));
    ar.vsave(oser.class_version());
    known.initialized = true;
  }
  if (!known.tracked) {
    oser.write_object_data(ar, x);
    return;
  }
  const auto result = objects_.insert(x, known.class_id);
  const object_id_type id = result.first;
  if (result.second) {
    ar.vsave(id);
    oser.write_object_data(ar, x);
    return;
  }
  // Loading would create the object through the pointer and then again as this value.
  if (saved_through_pointer(id)) throw archive_exception(archive_exception::ex_pointer_conflict);
  ar.vsave(object_reference_type(id));
}

void basic_oarchive_impl::save_pointer(basic_oarchive& ar, const void* t,
                                       const basic_pointer_oserializer* poser) {
  const basic_oserializer& oser = poser->object_serializer();
  const auto found = find_or_insert(oser);
  const known_class& known = *found.first;
  const bool tracked = known.tracked;
  if (known.initialized) {
    ar.vsave(class_id_reference_type(known.class_id));
  } else {
    ar.vsave(known.class_id);
    // A class first met here through a pointer may be any class derived from the declared
    // one: name it, so that loading can create the right one.
    if (found.second && oser.polymorphic_class()) {
      const char* key = oser.descriptor().get_key();
      if (key == nullptr) {
        throw archive_exception::unregistered_class(
            oser.descriptor(), archive_exception::missing_registration::to_save);
      }
      if (std::strlen(key) > class_name_type::max_length) {
        throw archive_exception(archive_exception::ex_class_name_too_long);
      }
      ar.vsave(class_name_type(key));
    }
    if (known.stores_info) {
      ar.vsave(tracking_type(tracked));
      ar.vsave(oser.class_version());
    }
    known.initialized = true;
  }
  if (!tracked) {
    const pending_guard pending(*this, t, &oser);
    poser->write_pointee(ar, t);
    return;
  }
  const auto result = objects_.insert(t, known.class_id);
  const object_id_type id = result.first;
  if (!result.second) {
    ar.vsave(object_reference_type(id));
    return;
  }
  ar.vsave(id);
  {
    const pending_guard pending(*this, t, &oser);
    poser->write_pointee(ar, t);
  }
  mark_saved_through_pointer(id);
}

basic_oarchive::basic_oarchive(unsigned int flags) : pimpl_(new basic_oarchive_impl(flags)) {}

basic_oarchive::~basic_oarchive() = default;

void basic_oarchive::register_basic_serializer(const basic_oserializer& oser) {
  pimpl_->register_serializer(oser);
}

void basic_oarchive::save_object(const void* x, const basic_oserializer& oser) {
  pimpl_->save_object(*this, x, oser);
}

void basic_oarchive::save_pointer(const void* t, const basic_pointer_oserializer* poser) {
  pimpl_->save_pointer(*this, t, poser);
}

serialization::library_version_type basic_oarchive::get_library_version() const {
  return QUARN_ARCHIVE_VERSION();
}

unsigned int basic_oarchive::get_flags() const { return pimpl_->flags(); }

}  // namespace detail
}  // namespace archive
}  // namespace quarn
