// std::weak_ptr, stored as the shared_ptr it would lock to; it breaks cycles of shared
// owners as it does in memory.
#ifndef QUARN_SERIALIZATION_WEAK_PTR_HPP
#define QUARN_SERIALIZATION_WEAK_PTR_HPP

#include <quarn/serialization/shared_ptr.hpp>

#include <memory>

namespace quarn {
namespace serialization {

template <class Archive, class T>
void save(Archive& ar, const std::weak_ptr<T>& p, const unsigned int) {
  const std::shared_ptr<T> locked = p.lock();
  ar << make_nvp("sp", locked);
}

template <class Archive, class T>
void load(Archive& ar, std::weak_ptr<T>& p, const unsigned int) {
  std::shared_ptr<T> locked;
  ar >> make_nvp("sp", locked);
  p = locked;
}

}  // namespace serialization
}  // namespace quarn

#endif
