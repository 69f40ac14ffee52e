// The messages of a converted catalog: an open-addressing table keyed by (context, identifier)
// with the catalog hash, so that a lookup hashes the caller's strings in place and allocates
// nothing.
#ifndef QUARN_LOCALE_SRC_MESSAGES_MESSAGE_TABLE_HPP
#define QUARN_LOCALE_SRC_MESSAGES_MESSAGE_TABLE_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/mo_file.hpp"

namespace quarn {
namespace locale {
namespace gnu_gettext {

template <class CharType>
class message_table {
 public:
  using string_type = std::basic_string<CharType>;

  // Room for `count` messages without growing.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    rehash(count);
  }

  // `context` null: a message without context (an empty context is a context). A key inserted
  // again takes the new translation.
  void insert(const string_type* context, const string_type& id, string_type translation) {
    if ((entries_.size() + 1) * 2 > slots_.size()) rehash(entries_.size() + 1);
    const CharType* ctx = context != nullptr ? context->c_str() : nullptr;
    const std::size_t context_size = context != nullptr ? context->size() : 0;
    const std::uint32_t h = hash_key(ctx, context_size, id.c_str(), id.size());
    const std::size_t slot = probe(h, ctx, context_size, id.c_str(), id.size());
    if (slots_[slot] != 0) {
      entries_[slots_[slot] - 1].translation = std::move(translation);
      return;
    }
    entry e;
    e.hash = h;
    e.has_context = ctx != nullptr;
    e.context_size = context_size;
    e.key = ctx != nullptr ? *context + CharType(4) + id : id;
    e.translation = std::move(translation);
    entries_.push_back(std::move(e));
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
  }

  // The translation of (context, id), null when absent.
  const string_type* find(const CharType* context, const CharType* id) const {
    if (entries_.empty()) return nullptr;
    const std::size_t context_size =
        context != nullptr ? std::char_traits<CharType>::length(context) : 0;
    const std::size_t id_size = std::char_traits<CharType>::length(id);
    const std::uint32_t h = hash_key(context, context_size, id, id_size);
    const std::uint32_t index = slots_[probe(h, context, context_size, id, id_size)];
    return index == 0 ? nullptr : &entries_[index - 1].translation;
  }

 private:
  struct entry {
    std::uint32_t hash = 0;
    bool has_context = false;
    std::size_t context_size = 0;
    string_type key;  // context, 0x04, identifier; or the identifier alone
    string_type translation;
  };

  // The slot holding the key, or the empty slot where it belongs.
  std::size_t probe(std::uint32_t h, const CharType* context, std::size_t context_size,
                    const CharType* id, std::size_t id_size) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t index = slots_[slot];
      if (index == 0) return slot;
      const entry& e = entries_[index - 1];
      if (e.hash == h && matches(e, context, context_size, id, id_size)) return slot;
    }
  }

  static bool matches(const entry& e, const CharType* context, std::size_t context_size,
                      const CharType* id, std::size_t id_size) {
    using traits = std::char_traits<CharType>;
    if (context == nullptr)
      return !e.has_context && e.key.size() == id_size &&
             traits::compare(e.key.data(), id, id_size) == 0;
    return e.has_context && e.context_size == context_size &&
           e.key.size() == context_size + 1 + id_size &&
           traits::compare(e.key.data(), context, context_size) == 0 &&
           traits::compare(e.key.data() + context_size + 1, id, id_size) == 0;
  }

  // At most half the slots in use, so a probe always meets an empty one.
  void rehash(std::size_t count) {
    std::size_t size = 8;
    while (size < count * 2) size *= 2;
    if (size <= slots_.size()) return;
    slots_.assign(size, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const std::size_t mask = size - 1;
      std::size_t slot = entries_[i].hash & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }

  std::vector<entry> entries_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn

#endif
