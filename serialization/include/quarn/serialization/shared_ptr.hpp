// std::shared_ptr. Owners that shared one object when saved share one object when loaded,
// through one control block, whatever class of the hierarchy each owner was declared with.
#ifndef QUARN_SERIALIZATION_SHARED_PTR_HPP
#define QUARN_SERIALIZATION_SHARED_PTR_HPP

#include <quarn/serialization/detail/smart_pointers.hpp>
#include <quarn/serialization/nvp.hpp>

#include <memory>
#include <type_traits>

namespace quarn {
namespace serialization {

template <class Archive, class T>
void save(Archive& ar, const std::shared_ptr<T>& p, const unsigned int) {
  const T* const raw = p.get();
  ar << make_nvp("px", raw);
}

template <class Archive, class T>
void load(Archive& ar, std::shared_ptr<T>& p, const unsigned int) {
  ar.load_start("px");
  const auto loaded = archive::detail::load_pointer_to<Archive, std::remove_const_t<T>>(ar);
  // Owned before the end tag is read, which may throw.
  if (loaded.object == nullptr) {
    p.reset();
  } else {
    p = std::shared_ptr<T>(detail::created_objects_of(ar).share(loaded.object), loaded.typed);
  }
  ar.load_end("px");
}

}  // namespace serialization
}  // namespace quarn

#endif
