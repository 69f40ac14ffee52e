// The classes an archive engine met last, by the address of their serializer: saving or
// loading many objects of a few classes finds each class without comparing type names.
#ifndef QUARN_SERIALIZATION_SRC_SERIALIZER_CACHE_HPP
#define QUARN_SERIALIZATION_SRC_SERIALIZER_CACHE_HPP

#include <array>
#include <cstddef>
#include <cstdint>

namespace quarn {
namespace archive {
namespace detail {

// A serializer keeps one slot, chosen by its address, until another one takes the slot.
template <class Serializer, class Value>
class serializer_cache {
 public:
  const Value* find(const Serializer& s) const noexcept {
    const slot& entry = slots_[index(s)];
    return entry.serializer == &s ? &entry.value : nullptr;
  }
  void put(const Serializer& s, const Value& value) noexcept { slots_[index(s)] = slot{&s, value}; }

 private:
  static constexpr std::size_t slot_count = 8;
  struct slot {
    const Serializer* serializer = nullptr;
    Value value{};
  };
  static std::size_t index(const Serializer& s) noexcept {
    return reinterpret_cast<std::uintptr_t>(&s) / alignof(Serializer) % slot_count;
  }

  std::array<slot, slot_count> slots_{};
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
