// The tracked objects an output archive has saved, found by address and class: an open
// addressing table, since one lookup per saved object is most of what tracking costs.
#ifndef QUARN_SERIALIZATION_SRC_TRACKED_OBJECTS_HPP
#define QUARN_SERIALIZATION_SRC_TRACKED_OBJECTS_HPP

#include <quarn/archive/basic_archive.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quarn {
namespace archive {
namespace detail {

class tracked_objects {
 public:
  // The object id of the object of class `class_id` at `address`, and whether the object is
  // new: a new one gets the next id, the number of objects before it.
  std::pair<object_id_type, bool> insert(const void* address, class_id_type class_id) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    slot* s = find_slot(address, class_id);
    if (s->number != 0) return {object_id_type(s->number - 1), false};
    const auto id = static_cast<std::uint32_t>(size_);
    *s = slot{address, id + std::uint64_t(1), class_id};
    ++size_;
    return {object_id_type(id), true};
  }

 private:
  struct slot {
    const void* address;
    // The object id plus one; 0 marks a free slot.
    std::uint64_t number;
    std::int16_t class_id;
  };

  slot* find_slot(const void* address, std::int16_t class_id) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(address, class_id) & mask;
    while (slots_[i].number != 0 && (slots_[i].address != address || slots_[i].class_id != class_id)) {
      i = (i + 1) & mask;
    }
    return &slots_[i];
  }
  // Addresses are aligned and often evenly spaced: multiplying spreads them over the bits
  // the table uses, the high ones.
  std::size_t hash(const void* address, std::int16_t class_id) const noexcept {
    const std::uint64_t key =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)) ^
        (static_cast<std::uint64_t>(static_cast<std::uint16_t>(class_id)) << 48);
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32);
  }
  void grow() {
    std::vector<slot> old(slots_.empty() ? 64 : slots_.size() * 2, slot{nullptr, 0, 0});
    old.swap(slots_);
    for (const slot& s : old) {
      if (s.number != 0) *find_slot(s.address, s.class_id) = s;
    }
  }

  std::vector<slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
