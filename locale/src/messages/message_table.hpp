// The messages of a converted catalog: all their text in one buffer, and an open-addressing
// table of (context, identifier) keys hashed with the catalog hash, so that a lookup hashes the
// caller's strings in place and allocates nothing. Messages refer to the text by position, so
// that messages sharing a text store it once.
#ifndef QUARN_LOCALE_SRC_MESSAGES_MESSAGE_TABLE_HPP
#define QUARN_LOCALE_SRC_MESSAGES_MESSAGE_TABLE_HPP

#include <cstddef>
#include <cstdint>
#include <quarn/core/string_view.hpp>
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
  using view_type = core::basic_string_view<CharType>;
  using traits = std::char_traits<CharType>;

  // A stretch of the table's text.
  struct piece {
    std::size_t offset = 0;
    std::size_t size = 0;
  };

  // Appends `text`, and a NUL that ends it, to the table's text.
  piece add_text(const string_type& text) {
    const piece added{text_.size(), text.size()};
    text_ += text;
    text_ += CharType();
    return added;
  }

  // Room for `count` messages without growing.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    rehash(count);
  }

  // A message with the key `key` (context, 0x04, identifier; or the identifier alone) and the
  // translation `translation`. A key that is in the table already keeps its translation: the
  // first of two equal keys wins, as in GNU gettext's lookup.
  void insert(piece key, piece translation) {
    if ((entries_.size() + 1) * 2 > slots_.size()) rehash(entries_.size() + 1);
    const CharType* const key_text = text_.data() + key.offset;
    const CharType* const separator = traits::find(key_text, key.size, CharType(4));
    entry e;
    e.key = key;
    e.translation = translation;
    e.has_context = separator != nullptr;
    e.context_size = e.has_context ? static_cast<std::size_t>(separator - key_text) : 0;
    const CharType* const id = e.has_context ? separator + 1 : key_text;
    const std::size_t id_size = key.size - (e.has_context ? e.context_size + 1 : 0);
    const CharType* const context = e.has_context ? key_text : nullptr;
    e.hash = hash_key(context, e.context_size, id, id_size);
    const std::size_t slot = probe(e.hash, context, e.context_size, id, id_size);
    if (slots_[slot] != 0) return;
    entries_.push_back(e);
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
  }

  // The translation of (context, id), data() null when absent. `context` null: a message
  // without context (an empty context is a context).
  view_type find(const CharType* context, const CharType* id) const {
    if (entries_.empty()) return view_type();
    const std::size_t context_size = context != nullptr ? traits::length(context) : 0;
    const std::size_t id_size = traits::length(id);
    const std::uint32_t h = hash_key(context, context_size, id, id_size);
    const std::uint32_t index = slots_[probe(h, context, context_size, id, id_size)];
    if (index == 0) return view_type();
    const piece& translation = entries_[index - 1].translation;
    return view_type(text_.data() + translation.offset, translation.size);
  }

 private:
  struct entry {
    std::uint32_t hash = 0;
    bool has_context = false;
    std::size_t context_size = 0;
    piece key;
    piece translation;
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

  bool matches(const entry& e, const CharType* context, std::size_t context_size,
               const CharType* id, std::size_t id_size) const {
    const CharType* const key = text_.data() + e.key.offset;
    if (context == nullptr)
      return !e.has_context && e.key.size == id_size && traits::compare(key, id, id_size) == 0;
    return e.has_context && e.context_size == context_size &&
           e.key.size == context_size + 1 + id_size &&
           traits::compare(key, context, context_size) == 0 &&
           traits::compare(key + context_size + 1, id, id_size) == 0;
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

  string_type text_;
  std::vector<entry> entries_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn

#endif
