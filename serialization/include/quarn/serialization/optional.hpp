// std::optional: whether it holds a value, then the value.
#ifndef QUARN_SERIALIZATION_OPTIONAL_HPP
#define QUARN_SERIALIZATION_OPTIONAL_HPP

#include <quarn/serialization/nvp.hpp>

#include <optional>

namespace quarn {
namespace serialization {

template <class Archive, class T>
void save(Archive& ar, const std::optional<T>& o, const unsigned int) {
  // Kept in a named variable because make_nvp takes a non-const reference, which cannot bind to
  // the temporary from has_value().
  const bool initialized = o.has_value();
  ar << make_nvp("initialized", initialized);
  if (initialized) ar << make_nvp("value", *o);
}

template <class Archive, class T>
void load(Archive& ar, std::optional<T>& o, const unsigned int) {
  bool initialized = false;
  ar >> make_nvp("initialized", initialized);
  if (!initialized) {
    o.reset();
    return;
  }
  // Requires a default-constructible T when empty; a value already held is kept and loaded into in
  // place.
  if (!o) o.emplace();
  ar >> make_nvp("value", *o);
}

}  // namespace serialization
}  // namespace quarn

#endif
