// std::variant: the index of the alternative it holds, then that alternative.
#ifndef QUARN_SERIALIZATION_VARIANT_HPP
#define QUARN_SERIALIZATION_VARIANT_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

namespace quarn {
namespace serialization {
namespace detail {

template <class Archive, class Variant, std::size_t I>
void load_alternative(Archive& ar, Variant& v) {
  // The alternative is built inside the variant first and loaded in place, so it must be default
  // constructible. The old value is already gone if the load then throws.
  auto& value = v.template emplace<I>();
  ar >> make_nvp("value", value);
}

template <class Archive, class Variant, std::size_t... I>
void load_alternative_at(Archive& ar, Variant& v, std::size_t which, std::index_sequence<I...>) {
  using loader = void (*)(Archive&, Variant&);
  // One loader per alternative, in index order: for two alternatives, which = 1 picks
  // load_alternative with I = 1.
  static constexpr loader loaders[] = {&load_alternative<Archive, Variant, I>...};
  // Unchecked, so the caller must have tested the range.
  loaders[which](ar, v);
}

}  // namespace detail

// A variant that lost its value to an exception is stored as its first alternative.
template <class Archive, class... Ts>
void save(Archive& ar, const std::variant<Ts...>& v, const unsigned int) {
  // The test comes first because index() is variant_npos for a valueless variant.
  const std::uint32_t which = v.valueless_by_exception() ? 0 : static_cast<std::uint32_t>(v.index());
  ar << make_nvp("which", which);
  if (v.valueless_by_exception()) {
    const std::variant_alternative_t<0, std::variant<Ts...>> first{};
    ar << make_nvp("value", first);
    return;
  }
  // std::visit would throw on a valueless variant, hence the early return above.
  std::visit([&ar](const auto& value) { ar << make_nvp("value", value); }, v);
}

template <class Archive, class... Ts>
void load(Archive& ar, std::variant<Ts...>& v, const unsigned int) {
  std::uint32_t which = 0;
  ar >> make_nvp("which", which);
  // With two alternatives 0 and 1 pass and 2 throws, before v is touched.
  if (which >= sizeof...(Ts)) {
    throw archive::archive_exception(archive::archive_exception::ex_input_stream_error,
                                     "variant alternative out of range");
  }
  detail::load_alternative_at(ar, v, which, std::index_sequence_for<Ts...>());
}

}  // namespace serialization
}  // namespace quarn

#endif
