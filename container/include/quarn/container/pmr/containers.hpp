// The standard containers over polymorphic_allocator: each takes its resource at construction.
//
//   quarn::container::pmr::unsynchronized_pool_resource pools;
//   quarn::container::pmr::map<quarn::container::pmr::string, int> counts(&pools);
//   counts["word"] += 1;   // the node and the key's characters come from `pools`
#ifndef QUARN_CONTAINER_PMR_CONTAINERS_HPP
#define QUARN_CONTAINER_PMR_CONTAINERS_HPP

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <quarn/container/pmr/polymorphic_allocator.hpp>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quarn {
namespace container {
namespace pmr {

// Alias templates that fix the allocator parameter of the standard containers to
// polymorphic_allocator, so the resource is a constructor argument and not part of the type: two
// vectors drawing from different resources have the same type.
template <class T>
using vector = std::vector<T, polymorphic_allocator<T>>;
template <class T>
using deque = std::deque<T, polymorphic_allocator<T>>;
// The container rebinds the allocator to its node type; the converting constructor carries the
// resource pointer over, so nodes come from the resource given.
template <class T>
using list = std::list<T, polymorphic_allocator<T>>;
// A distinct type from std::basic_string with the default allocator, so neither converts
// implicitly to the other.
template <class CharT, class Traits = std::char_traits<CharT>>
using basic_string = std::basic_string<CharT, Traits, polymorphic_allocator<CharT>>;
using string = basic_string<char>;
using wstring = basic_string<wchar_t>;
// The allocator's value type must be the map's own, with a const key. Its construct overloads for
// pairs hand the resource to key and value alike.
template <class K, class V, class Compare = std::less<K>>
using map = std::map<K, V, Compare, polymorphic_allocator<std::pair<const K, V>>>;
template <class K, class V, class Compare = std::less<K>>
using multimap = std::multimap<K, V, Compare, polymorphic_allocator<std::pair<const K, V>>>;
template <class K, class Compare = std::less<K>>
using set = std::set<K, Compare, polymorphic_allocator<K>>;
template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
using unordered_map =
    std::unordered_map<K, V, Hash, Equal, polymorphic_allocator<std::pair<const K, V>>>;
// Keys that Equal treats as equal must get the same Hash, so replace the two together.
template <class K, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
using unordered_set = std::unordered_set<K, Hash, Equal, polymorphic_allocator<K>>;

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
