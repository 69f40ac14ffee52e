// std::unique_ptr. A loaded object goes to at most one unique_ptr and to no shared_ptr
// besides; an archive that says otherwise is refused with "pointer conflict".
#ifndef QUARN_SERIALIZATION_UNIQUE_PTR_HPP
#define QUARN_SERIALIZATION_UNIQUE_PTR_HPP

#include <quarn/serialization/detail/smart_pointers.hpp>
#include <quarn/serialization/nvp.hpp>

#include <memory>
#include <type_traits>

namespace quarn {
namespace serialization {

template <class Archive, class T, class D>
void save(Archive& ar, const std::unique_ptr<T, D>& p, const unsigned int) {
  static_assert(!std::is_array<T>::value, "unique_ptr to an array cannot be serialized");
  const T* const raw = p.get();
  ar << make_nvp("tx", raw);
}

template <class Archive, class T, class D>
void load(Archive& ar, std::unique_ptr<T, D>& p, const unsigned int) {
  ar.load_start("tx");
  const auto loaded = archive::detail::load_pointer_to<Archive, std::remove_const_t<T>>(ar);
  // Owned before the end tag is read, which may throw.
  if (loaded.object == nullptr) {
    p.reset();
  } else {
    detail::created_objects_of(ar).release_unique(loaded.object);
    p.reset(loaded.typed);
  }
  ar.load_end("tx");
}

}  // namespace serialization
}  // namespace quarn

#endif
